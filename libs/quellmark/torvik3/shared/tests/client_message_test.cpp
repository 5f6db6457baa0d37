// Client messages: the masked header byte, the size table's length rules, the
// buffer classes and the pools' lending limits.
#include "quellmark/torvik3/shared/client_message.h"

#include <gtest/gtest.h>

#include <vector>

#include "quellmark/torvik3/shared/packet_pool.h"

namespace tvk::quellmark::shared {
namespace {

// Ciphers built from the same seed give the same values, which lets a test work out the masks in
// advance.
const std::array<int, 4> SEED = {1, 2, 3, 4};

// The reference cipher runs two values ahead to supply the expected masks. The second message has
// to match the second value, which shows that making a message takes exactly one.
TEST(ClientMessage, HeaderIsTheTypeMaskedWithTheNextOutgoingValue) {
    Isaac cipher(SEED);
    Isaac reference(SEED);
    const uint32_t first = reference.TakeNextValue();
    const uint32_t second = reference.TakeNextValue();
    {
        ClientMessage keepAlive = ClientMessage::MakeClientMessage(ClientProt::NO_TIMEOUT, cipher);
        EXPECT_EQ(keepAlive.GetSize(), 0);
        ASSERT_EQ(keepAlive.p.GetPos(), 1u);  // one byte on the wire
        // The sum is cut to eight bits: 40 plus a value ending in 0xF0 gives 0x18.
        EXPECT_EQ(keepAlive.p.GetDataPtr()[0], uint8_t(40 + first));
    }
    ClientMessage chat = ClientMessage::MakeClientMessage(ClientProt::MESSAGE_PUBLIC, cipher);
    EXPECT_EQ(chat.GetType(), ClientProt::MESSAGE_PUBLIC);
    // For a message of variable length this is the table's rule, not a count of bytes.
    EXPECT_EQ(chat.GetSize(), -1);
    EXPECT_EQ(chat.p.GetDataPtr()[0], uint8_t(37 + second));
}

// Fixed entries count the payload alone, without the header byte; -1 and -2 stand for a length
// sent in one or two bytes.
TEST(ClientMessage, SizeTableHasTheGameLoopsLengthRules) {
    struct Case {
        int type;
        int size;
    };
    const Case cases[] = {{ClientProt::EVENT_MOUSE_CLICK, 6},     {ClientProt::EVENT_NATIVE_MOUSE_CLICK, 7},
                          {ClientProt::EVENT_MOUSE_SCROLL, 2},    {ClientProt::EVENT_CAMERA_POSITION, 4},
                          {ClientProt::IDLE_NOTICE, 0},           {ClientProt::NO_TIMEOUT, 0},
                          {ClientProt::CONNECTION_TELEMETRY, -1}, {ClientProt::EVENT_MOUSE_MOVE, -1},
                          {ClientProt::MOVE_GAMECLICK, -1},           {ClientProt::EVENT_KEYBOARD, -2},
                          {ClientProt::MESSAGE_PUBLIC, -1},       {ClientProt::MAP_BUILD_COMPLETE, 0},
                          {ClientProt::IF_CRMVIEW_OP, 22},        {ClientProt::CLANSETTINGS_FULL_REQUEST, 1}};
    for (const Case& c : cases) EXPECT_EQ(ClientProt::SIZES[c.type], c.size) << c.type;
}

TEST(ClientMessage, BufferClassFollowsTheSizeEntry) {
    struct Case {
        int32_t size;
        uint64_t bytes;
    };
    // The limits lie two bytes under each buffer size: 98 still gets 100 bytes, while 99 moves up
    // to 5000. A variable length gets a class by its rule, 5000 for -1 and 30000 for -2.
    const Case cases[] = {{0, 100}, {98, 100}, {99, 5000}, {4998, 5000}, {4999, 30000}, {-1, 5000}, {-2, 30000}};
    for (const Case& c : cases) {
        core::SuperPacket packet;
        ClientMessage::GetOrCreatePacketMemory(packet, c.size);
        EXPECT_EQ(packet.GetSize(), c.bytes) << c.size;
        EXPECT_EQ(packet.GetPos(), 0u);
        // A bare packet has no message around it to give the buffer back, so without this call the
        // lent counts below would not be 0.
        ClientMessage::ReturnToPool(std::move(packet));
    }
    EXPECT_EQ(PacketPool::g_pools[0].GetLentCount(), 0);
    EXPECT_EQ(PacketPool::g_pools[1].GetLentCount(), 0);
    ClientMessage login = ClientMessage::MakeClientMessage();
    // A message made without a type starts with nothing written, not even a header byte.
    EXPECT_EQ(login.p.GetSize(), 5000u);
    EXPECT_EQ(login.p.GetPos(), 0u);
}

// The pools are shared by all tests in the program, so the counts hold only if each test starts
// with nothing lent and leaves it that way.
TEST(ClientMessage, TheEleventhSmallMessageGetsANewBuffer) {
    Isaac cipher(SEED);
    std::vector<ClientMessage> inFlight;
    for (int i = 0; i < 10; ++i)
        inFlight.push_back(ClientMessage::MakeClientMessage(ClientProt::EVENT_MOUSE_CLICK, cipher));
    EXPECT_EQ(PacketPool::g_pools[0].GetLentCount(), 10);
    {
        ClientMessage eleventh = ClientMessage::MakeClientMessage(ClientProt::EVENT_MOUSE_CLICK, cipher);
        // The new buffer has the same size as a pooled one, but the count stays at 10 because the
        // pool did not lend it.
        EXPECT_EQ(eleventh.p.GetSize(), 100u);
        EXPECT_EQ(PacketPool::g_pools[0].GetLentCount(), 10);
    }
    // A buffer of the right size counts as one of the pool's own; the last
    // of the ten coming back then finds nothing lent and is released.
    EXPECT_EQ(PacketPool::g_pools[0].GetLentCount(), 9);
    inFlight.clear();
    EXPECT_EQ(PacketPool::g_pools[0].GetLentCount(), 0);
    core::SuperPacket again;
    // The pool must still hand out a full-size buffer after taking in one that it did not
    // allocate.
    EXPECT_TRUE(PacketPool::g_pools[0].Fetch(again));
    EXPECT_EQ(again.GetSize(), 100u);
    PacketPool::g_pools[0].Return(std::move(again));
}

// A count of 1 after two moves shows that moving neither borrows a second buffer nor gives the
// first one back early; the type travels along with it.
TEST(ClientMessage, MovedMessagesReturnTheirBufferOnce) {
    Isaac cipher(SEED);
    {
        ClientMessage a = ClientMessage::MakeClientMessage(ClientProt::EVENT_MOUSE_SCROLL, cipher);
        ClientMessage b = std::move(a);
        ClientMessage c;
        c = std::move(b);
        EXPECT_EQ(c.GetType(), 62);
        EXPECT_EQ(PacketPool::g_pools[0].GetLentCount(), 1);
    }
    EXPECT_EQ(PacketPool::g_pools[0].GetLentCount(), 0);
}

// A pool of the test's own leaves the shared ones untouched.
TEST(PacketPool, TakesBackOnlyItsOwnSizeWhileLent) {
    PacketPool pool(100);
    core::SuperPacket stranger(static_cast<uint64_t>(64));
    // Nothing is lent and the size is wrong, so the buffer is released and the count does not fall
    // below 0.
    pool.Return(std::move(stranger));
    EXPECT_EQ(pool.GetLentCount(), 0);
    core::SuperPacket lent;
    ASSERT_TRUE(pool.Fetch(lent));
    EXPECT_EQ(lent.GetSize(), 100u);
    core::SuperPacket other(static_cast<uint64_t>(5000));
    // With one buffer out, the size alone decides: the 5000-byte one is released, and the count
    // stays at 1 for the buffer still owed.
    pool.Return(std::move(other));
    EXPECT_EQ(pool.GetLentCount(), 1);
    pool.Return(std::move(lent));
    EXPECT_EQ(pool.GetLentCount(), 0);
}

}  // namespace
}  // namespace tvk::quellmark::shared
