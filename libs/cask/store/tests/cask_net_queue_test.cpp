#include "cask/store/cask_net_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <string>
#include <vector>

#include "cachegen/group_encoder.h"
#include "clientstream/client_stream.h"
#include "hal/time/system_timer.h"
#include "log_capture.h"
#include "testworld/assets/store_server.h"
#include "wait_for.h"

namespace tvk {
namespace {

using cachegen::Bytes;
using cachegen::Compression;
using testworld::StoreServer;

struct Reply {
    uint32_t archive;
    uint32_t group;
    Bytes data;
    Bytes extra;
    bool urgent;
};

// A connected stream past the server's handshake (5 bytes out, status 0 back).
shared_ptr<ClientStream> Connect(const StoreServer& server) {
    auto stream = make_shared<ClientStream>(server.Address().c_str(), 4194304, 10240, 1048576, 8192, true);
    const uint8_t hello[5] = {15, 0, 0, 3, 0xA2};
    stream->Write(hello, sizeof(hello));
    stream->Flush();
    uint8_t status = 0xFF;
    test::WaitFor([&] { return stream->Read(&status, 1) == 1; });
    EXPECT_EQ(status, 0);
    return stream;
}

class Collector {
public:
    CaskNetQueue::Callback Callback() {
        return [this](uint32_t archive, uint32_t group, Packet& data, Packet& extra, bool urgent) {
            replies.push_back({archive, group, Bytes(data.GetDataPtr(), data.GetDataPtr() + data.GetSize()),
                               Bytes(extra.GetDataPtr(), extra.GetDataPtr() + extra.GetSize()), urgent});
        };
    }
    // Services the queue until count replies arrived or it fails.
    bool ServiceUntil(CaskNetQueue& queue, size_t count) {
        return test::WaitFor([&] {
            queue.Service();
            return replies.size() >= count;
        });
    }
    std::vector<Reply> replies;
};

Bytes Container(size_t size, uint8_t seed) {
    Bytes data(size - 5);
    for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(seed + i * 13);
    return cachegen::EncodeContainer(Compression::NONE, data);
}

Bytes WithFooter(Bytes b, size_t footer) {
    b.insert(b.end(), footer, 0);
    return b;
}

TEST(CaskNetQueue, TheFirstMessagesAndARequestAreTheTenBytesTheServerExpects) {
    StoreServer server;
    {
        CaskNetQueue queue;
        queue.ProvideConnection(Connect(server), false);
        ASSERT_TRUE(queue.RequestData(2, 10, 0, true, nullptr, Packet(), &Priority::HIGHEST));
        queue.Service();
        ASSERT_TRUE(server.WaitForRequests(1));
        const std::vector<Bytes> messages = server.Messages();
        ASSERT_EQ(messages.size(), 3u);
        EXPECT_EQ(messages[0], (Bytes{0x06, 0, 0, 5, 0, 0, 0x03, 0xA2, 0, 0}));
        EXPECT_EQ(messages[1], (Bytes{0x03, 0, 0, 5, 0, 0, 0x03, 0xA2, 0, 0}));
        EXPECT_EQ(messages[2], (Bytes{0x01, 0x02, 0, 0, 0, 0x0A, 0x03, 0xA2, 0, 0}));
        EXPECT_EQ(server.Requests()[0], (StoreServer::Request{true, 0, 2, 10}));
    }
    ASSERT_TRUE(server.WaitForDisconnect());

    CaskNetQueue low;
    low.ProvideConnection(Connect(server), true);
    low.RequestData(7, 70000, 0, false, nullptr, Packet(), &Priority::LOW);
    low.Service();
    ASSERT_TRUE(server.WaitForRequests(2));
    EXPECT_EQ(server.Messages()[4], (Bytes{0x02, 0, 0, 5, 0, 0, 0x03, 0xA2, 0, 0}));  // logged in
    EXPECT_EQ(server.Requests()[1], (StoreServer::Request{false, 2, 7, 70000}));
}

TEST(CaskNetQueue, AReplyInThreeBlocksWithAnotherBetweenThemIsAssembled) {
    StoreServer server;
    const Bytes big = Container(250000, 1);
    const Bytes small = Container(600, 2);
    server.SetGroup(1, 5, big);
    server.SetGroup(1, 6, small);
    ASSERT_EQ(StoreServer::EncodeBlocks(1, 5, false, big).size(), 3u);
    server.SetAnswering(false);

    CaskNetQueue queue;
    queue.ProvideConnection(Connect(server), false);
    Collector got;
    Packet extra(3);
    extra.p1(9);
    extra.p2(0x1234);
    ASSERT_TRUE(queue.RequestData(1, 5, 2, true, got.Callback(), extra, &Priority::HIGH));
    ASSERT_TRUE(queue.RequestData(1, 6, 2, false, got.Callback(), Packet(), &Priority::LOW));
    queue.Service();
    ASSERT_TRUE(server.WaitForRequests(2));
    // Both replies are sent block by block in turn: big 1, small, big 2, big 3.
    server.SetAnswering(true);
    ASSERT_TRUE(got.ServiceUntil(queue, 2));
    EXPECT_EQ(got.replies[0].group, 6u);
    EXPECT_FALSE(got.replies[0].urgent);
    EXPECT_EQ(got.replies[0].data, WithFooter(small, 2));
    EXPECT_EQ(got.replies[1].group, 5u);
    EXPECT_TRUE(got.replies[1].urgent);
    EXPECT_EQ(got.replies[1].data, WithFooter(big, 2));
    EXPECT_EQ(got.replies[1].extra, (Bytes{9, 0x12, 0x34}));
    EXPECT_EQ(queue.GetUrgentQueueSize() + queue.GetPrefetchQueueSize(), 0u);
}

TEST(CaskNetQueue, ACompressedReplyKeepsItsUnpackedLengthAndAnEmptyOneCompletesAtItsHeader) {
    StoreServer server;
    const Bytes packed = cachegen::EncodeContainer(Compression::GZIP, Bytes(5000, 7));
    const Bytes empty = cachegen::EncodeContainer(Compression::NONE, {});
    server.SetGroup(4, 1, packed);
    server.SetGroup(4, 2, empty);
    CaskNetQueue queue;
    queue.ProvideConnection(Connect(server), false);
    Collector got;
    queue.RequestData(4, 1, 2, true, got.Callback());
    queue.RequestData(4, 2, 2, true, got.Callback());
    ASSERT_TRUE(got.ServiceUntil(queue, 2));
    for (const Reply& r : got.replies) {
        EXPECT_EQ(r.data, WithFooter(r.group == 1 ? packed : empty, 2)) << r.group;
    }
}

TEST(CaskNetQueue, RepliesOfEverySizeCompleteByteExact) {
    // Around the bound of a reply's first buffer (footer included) and its
    // doublings, within one block and over many: a reply up to the bound is
    // read into one buffer of its size, a longer one grows as blocks arrive,
    // in what pieces the socket hands over, and ends at the stated size.
    const size_t bound = CaskNetQueue::FIRST_REPLY_CAPACITY;
    const size_t sizes[] = {600, 250000, bound - 3, bound - 2, bound - 1, 2 * bound - 2, 2 * bound + 7, 3000000};
    StoreServer server;
    for (size_t i = 0; i < std::size(sizes); ++i) server.SetGroup(2, uint32_t(i), Container(sizes[i], uint8_t(i)));
    CaskNetQueue queue;
    queue.ProvideConnection(Connect(server), false);
    Collector got;
    for (size_t i = 0; i < std::size(sizes); ++i) queue.RequestData(2, uint32_t(i), 2, true, got.Callback());
    ASSERT_TRUE(got.ServiceUntil(queue, std::size(sizes)));
    for (const Reply& r : got.replies) {
        EXPECT_EQ(r.data, WithFooter(Container(sizes[r.group], uint8_t(r.group)), 2)) << sizes[r.group];
    }
}

TEST(CaskNetQueue, AReplyHoldsItsStatedSizeUpToTheBoundAndNeverWhatDoesNotComeAndFailsSoftWhenTheConnectionEnds) {
    const uint64_t bound = CaskNetQueue::FIRST_REPLY_CAPACITY;
    const struct {
        uint32_t stated;  // the container header's length
        size_t sent;      // container bytes that come, header included
        uint64_t held;    // the buffer once they came; 0: at most twice what came
    } cases[] = {
        {200000, 3000, 5 + 200000 + 2},  // under the bound: its full size at once
        {60u << 20, 3000, bound},        // far over it: the bound
        {CaskNetQueue::MAX_REPLY_BYTES - 7, 2500000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.stated) + " stated, " + std::to_string(c.sent) + " sent");
        StoreServer server;
        Bytes liar = {0, uint8_t(c.stated >> 24), uint8_t(c.stated >> 16), uint8_t(c.stated >> 8), uint8_t(c.stated)};
        for (size_t i = liar.size(); i < c.sent; ++i) liar.push_back(uint8_t(i * 7));
        server.SetGroup(1, 1, liar);
        CaskNetQueue queue;
        queue.ProvideConnection(Connect(server), false);
        Collector got;
        queue.RequestData(1, 1, 2, true, got.Callback());
        // What buffer the reply has when its first bytes are in, and whether
        // it is still that one once all of them are.
        const uint8_t* first = nullptr;
        ASSERT_TRUE(test::WaitFor([&] {
            queue.Service();
            const CaskNetQueueRequest* r = queue.Find(1, 1, true);
            if (r == nullptr || !r->data) return false;
            if (first == nullptr) first = r->data->GetDataPtr();
            return r->data->GetPos() == liar.size();
        }));
        const CaskNetQueueRequest* waiting = queue.Find(1, 1, true);
        EXPECT_EQ(waiting->size, 5 + uint64_t(c.stated) + 2);
        if (c.held != 0) {
            EXPECT_EQ(waiting->data->GetSize(), c.held);
            EXPECT_EQ(waiting->data->GetDataPtr(), first);
        } else {
            EXPECT_GT(waiting->data->GetSize(), bound);
            EXPECT_LE(waiting->data->GetSize(), 2 * liar.size());
        }
        EXPECT_TRUE(std::equal(liar.begin(), liar.end(), waiting->data->GetDataPtr()));

        server.DropConnection();
        bool ok = true;
        ASSERT_TRUE(test::WaitFor([&] { return !(ok = queue.Service()); }));
        EXPECT_FALSE(queue.HasConnection());
        EXPECT_TRUE(got.replies.empty());
        ASSERT_NE(queue.Find(1, 1, true), nullptr);  // asked again on the next connection
    }
}

TEST(CaskNetQueue, ProtocolErrorsCloseTheConnectionAndKeepTheRequestQueued) {
    const struct {
        StoreServer::Fault fault;
        const char* line;
    } cases[] = {
        {StoreServer::Fault::UNMATCHED, "CaskNetQueue: Couldn't find matching URGENT Cask request: 3, 77 : Buffer = 030000004D"},
        {StoreServer::Fault::BAD_HEADER, "CaskNetQueue: Bad decode asked for -16 bytes (compression 0). HeaderBuffer: 00FFFFFFF0"},
    };
    for (const auto& c : cases) {
        StoreServer server;
        server.SetGroup(1, 1, Container(100, 3));
        server.SetFault(c.fault);
        test::LogCapture log;
        CaskNetQueue queue;
        queue.ProvideConnection(Connect(server), false);
        Collector got;
        queue.RequestData(1, 1, 2, true, got.Callback());
        bool ok = true;
        test::WaitFor([&] { return !(ok = queue.Service()); });
        EXPECT_FALSE(ok) << StoreServer::FaultName(c.fault);
        EXPECT_TRUE(log.Contains(c.line)) << c.line;
        EXPECT_FALSE(queue.HasConnection());
        EXPECT_TRUE(server.WaitForDisconnect());
        EXPECT_TRUE(got.replies.empty());
        ASSERT_NE(queue.Find(1, 1, true), nullptr);

        // The next connection asks again.
        server.SetFault(StoreServer::Fault::NONE);
        queue.ProvideConnection(Connect(server), false);
        EXPECT_TRUE(got.ServiceUntil(queue, 1));
    }
}

// The server closes while a long reply is half in and the next one has
// just begun, at each point of the one begun: with its block header alone,
// inside its container header, inside its bytes. Nothing of either is kept,
// and every request is asked again and completed on the next connection.
TEST(CaskNetQueue, APeerClosingMidReplyFreesWhatCameAndTheNextConnectionAsksEverythingAgain) {
    const Bytes longOne = Container(250000, 1);  // three blocks: the first is in when the close comes
    const Bytes after = Container(600, 3);
    for (const size_t cutSize : {size_t(5), size_t(7), size_t(1000), size_t(150000)}) {
        SCOPED_TRACE("cut reply of " + std::to_string(cutSize) + " bytes");
        const Bytes cut = Container(cutSize, 2);
        StoreServer server;
        server.SetGroup(1, 1, longOne);
        server.SetGroup(1, 2, cut);
        server.SetGroup(1, 3, after);
        server.SetFault(StoreServer::Fault::CLOSE_MID_REPLY, 1, 1);  // the second reply
        CaskNetQueue queue;
        queue.ProvideConnection(Connect(server), false);
        Collector got;
        for (uint32_t g = 1; g <= 3; ++g) queue.RequestData(1, g, 2, true, got.Callback());
        bool ok = true;
        ASSERT_TRUE(test::WaitFor([&] { return !(ok = queue.Service()); }));
        EXPECT_EQ(server.MidReplyCloses(), 1u);
        EXPECT_FALSE(queue.HasConnection());
        EXPECT_TRUE(got.replies.empty());
        EXPECT_EQ(queue.GetHeldReplyBytes(), 0u);
        for (uint32_t g = 1; g <= 3; ++g) {
            const CaskNetQueueRequest* waiting = queue.Find(1, g, true);
            ASSERT_NE(waiting, nullptr) << g;
            EXPECT_FALSE(waiting->data) << g;
            EXPECT_FALSE(waiting->requested) << g;
        }
        EXPECT_FALSE(queue.Service());  // still waiting, no connection

        queue.ProvideConnection(Connect(server), false);
        ASSERT_TRUE(got.ServiceUntil(queue, 3));
        for (const Reply& r : got.replies) {
            const Bytes& sent = r.group == 1 ? longOne : r.group == 2 ? cut : after;
            EXPECT_EQ(r.data, WithFooter(sent, 2)) << r.group;
        }
        EXPECT_EQ(server.Requests().size(), 6u);  // each asked once on each connection
        EXPECT_EQ(queue.GetHeldReplyBytes(), 0u);
        EXPECT_TRUE(queue.Service());
    }
}

// What the server sent in full before it closed is taken: only the reply it
// cut is asked again.
TEST(CaskNetQueue, RepliesCompleteBeforeThePeerClosedAreTaken) {
    StoreServer server;
    server.SetGroup(1, 1, Container(600, 1));
    server.SetGroup(1, 2, Container(900, 2));
    server.SetFault(StoreServer::Fault::CLOSE_MID_REPLY, 1, 1);
    CaskNetQueue queue;
    queue.ProvideConnection(Connect(server), false);
    Collector got;
    queue.RequestData(1, 1, 2, true, got.Callback());
    queue.RequestData(1, 2, 2, true, got.Callback());
    // Nothing is read until the server has closed, so the whole first reply
    // waits in the stream behind the end.
    queue.Service();
    ASSERT_TRUE(server.WaitForRequests(2));
    ASSERT_TRUE(test::WaitFor([&] { return server.MidReplyCloses() == 1; }));
    ASSERT_TRUE(server.WaitForDisconnect());
    bool ok = true;
    ASSERT_TRUE(test::WaitFor([&] { return !(ok = queue.Service()); }));
    ASSERT_EQ(got.replies.size(), 1u);
    EXPECT_EQ(got.replies[0].group, 1u);
    EXPECT_EQ(got.replies[0].data, WithFooter(Container(600, 1), 2));
    EXPECT_EQ(queue.Find(1, 1, true), nullptr);
    ASSERT_NE(queue.Find(1, 2, true), nullptr);
    EXPECT_EQ(queue.GetHeldReplyBytes(), 0u);
}

std::atomic<uint64_t> g_fakeNs{0};
uint64_t FakeNs() { return g_fakeNs.load(); }

TEST(CaskNetQueue, ThirtySecondsOfSilenceCloseTheConnection) {
    StoreServer server;
    server.SetGroup(1, 1, Container(100, 3));
    server.SetFault(StoreServer::Fault::STALL);
    g_fakeNs = SystemTimer::ConvertMStoNS(100000);
    SystemTimer::SetTimeSourceForTesting(&FakeNs);
    test::LogCapture log;
    CaskNetQueue queue;
    queue.ProvideConnection(Connect(server), false);
    queue.RequestData(1, 1, 2, true, nullptr);
    queue.Service();
    ASSERT_TRUE(server.WaitForRequests(1));
    g_fakeNs = SystemTimer::ConvertMStoNS(100000 + 30000);
    EXPECT_TRUE(queue.Service());
    EXPECT_TRUE(queue.HasConnection());
    g_fakeNs = SystemTimer::ConvertMStoNS(100000 + 30001);
    EXPECT_FALSE(queue.Service());  // closed, and a request still waits
    EXPECT_FALSE(queue.HasConnection());
    SystemTimer::SetTimeSourceForTesting(nullptr);
    EXPECT_TRUE(server.WaitForDisconnect());
    // A request that gets no answer is a fault of the server's.
    const std::vector<std::string> lines = log.Lines();
    const auto said = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("CaskNetQueue: nothing received for 30001 ms; closing the connection") != std::string::npos;
    });
    ASSERT_NE(said, lines.end());
    EXPECT_NE(said->find("[WARN]"), std::string::npos) << *said;
}

// With nothing asked the close is routine: said once, not as a warning, and
// not again for every later connection that idles the same way; a request
// that is queued but not yet sent is nothing asked either.
TEST(CaskNetQueue, AnIdleConnectionWithNothingAskedIsClosedAndSaidOnce) {
    StoreServer server;
    uint64_t now = 100000;
    g_fakeNs = SystemTimer::ConvertMStoNS(now);
    SystemTimer::SetTimeSourceForTesting(&FakeNs);
    test::LogCapture log;
    CaskNetQueue queue;
    for (int round = 0; round < 3; ++round) {
        queue.ProvideConnection(Connect(server), false);
        EXPECT_TRUE(queue.Service());
        g_fakeNs = SystemTimer::ConvertMStoNS(now += 30001);
        EXPECT_TRUE(queue.Service());  // nothing waits
        EXPECT_FALSE(queue.HasConnection()) << round;
        EXPECT_TRUE(server.WaitForDisconnect());
    }
    // Queued while the connection sat idle: it is closed before the request
    // goes out, and the request waits for the next one.
    queue.ProvideConnection(Connect(server), false);
    g_fakeNs = SystemTimer::ConvertMStoNS(now += 30001);
    queue.RequestData(1, 1, 2, true, nullptr);
    EXPECT_FALSE(queue.Service());
    EXPECT_FALSE(queue.HasConnection());
    SystemTimer::SetTimeSourceForTesting(nullptr);
    EXPECT_NE(queue.Find(1, 1, true), nullptr);
    std::vector<std::string> said;
    for (const std::string& line : log.Lines()) {
        if (line.find("CaskNetQueue") != std::string::npos) said.push_back(line);
    }
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("[INFO]"), std::string::npos) << said[0];
    EXPECT_NE(said[0].find("CaskNetQueue: nothing asked for 30001 ms; closing the idle connection"), std::string::npos);
}

TEST(CaskNetQueue, DuplicatesFollowUrgencyAndWhatWasAlreadySent) {
    StoreServer server;
    server.SetAnswering(false);
    CaskNetQueue queue;
    Collector got;
    // Unsent prefetch replaced by an urgent request for the same group.
    queue.RequestData(1, 1, 0, false, got.Callback(), Packet(), &Priority::LOW);
    EXPECT_TRUE(queue.RequestData(1, 1, 0, true, got.Callback(), Packet(), &Priority::LOW));
    EXPECT_EQ(queue.Find(1, 1, false), nullptr);
    ASSERT_NE(queue.Find(1, 1, true), nullptr);
    // A prefetch request for a group asked urgently changes nothing.
    EXPECT_TRUE(queue.RequestData(1, 1, 0, false, got.Callback(), Packet(), &Priority::HIGHEST));
    EXPECT_EQ(queue.Find(1, 1, false), nullptr);
    // A waiting urgent request is replaced only by a more important one.
    queue.RequestData(1, 1, 0, true, got.Callback(), Packet(), &Priority::HIGH);
    EXPECT_EQ(queue.Find(1, 1, true)->priority, &Priority::HIGH);
    queue.RequestData(1, 1, 0, true, got.Callback(), Packet(), &Priority::LOW);
    EXPECT_EQ(queue.Find(1, 1, true)->priority, &Priority::HIGH);

    // A prefetch request already sent answers a later urgent one.
    queue.RequestData(1, 2, 0, false, got.Callback(), Packet(), &Priority::LOW);
    queue.ProvideConnection(Connect(server), false);
    queue.Service();
    ASSERT_TRUE(server.WaitForRequests(2));
    EXPECT_TRUE(queue.RequestData(1, 2, 0, true, got.Callback(), Packet(), &Priority::HIGHEST));
    EXPECT_EQ(queue.Find(1, 2, true), nullptr);
    EXPECT_TRUE(queue.Find(1, 2, false)->requested);

    // Groups of 2^24 and above keep keys of their own.
    queue.RequestData(0, 1u << 24, 0, false, got.Callback());
    queue.RequestData(0, 0, 0, false, got.Callback());
    EXPECT_NE(queue.Find(0, 1u << 24, false), queue.Find(0, 0, false));
    EXPECT_EQ(queue.GetPrefetchQueueSize(), 3u);
}

TEST(CaskNetQueue, AFullMapRefusesItsKindOnly) {
    CaskNetQueue queue;
    for (uint32_t g = 0; g < CaskNetQueue::MAX_REQUESTS; ++g) ASSERT_TRUE(queue.RequestData(1, g, 0, false, nullptr));
    EXPECT_TRUE(queue.IsPrefetchQueueFull());
    EXPECT_FALSE(queue.RequestData(1, 9999, 0, false, nullptr));
    EXPECT_TRUE(queue.RequestData(1, 9999, 0, true, nullptr));
    EXPECT_FALSE(queue.Service());  // no connection, requests waiting
}

TEST(CaskNetQueue, TheDropMessageIsSixBytes) {
    StoreServer server;
    CaskNetQueue queue;
    queue.ProvideConnection(Connect(server), false);
    queue.RequestServerDrop();
    ASSERT_TRUE(test::WaitFor([&] { return server.Drops() == 1; }));
    EXPECT_EQ(server.Messages().back(), (Bytes{0x07, 0, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace tvk
