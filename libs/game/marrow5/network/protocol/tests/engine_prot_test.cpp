/*
 * Checks the descriptor tables that static initialisation has filled before the tests run. Two
 * templates serve the client, server and zone tables: one walks a whole lookup for density and
 * unique names, the other compares chosen rows with expected names and sizes. Login stages get
 * their own loop, since their ids have gaps and they carry no name. The remaining cases cover
 * refused registrations and the static packet errors.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "assert_capture.h"
#include "game/marrow5/network/protocol/client_prot.h"
#include "game/marrow5/network/protocol/login_prot.h"
#include "game/marrow5/network/protocol/packet_error.h"
#include "game/marrow5/network/protocol/server_prot.h"
#include "game/marrow5/network/protocol/zone_prot.h"

namespace tvk {
namespace {

// The order is id, name, size, as in the list macros; the descriptor constructors take size before
// name.
struct Row {
    int32_t id;
    const char* name;
    int32_t size;
};

// Each built table is dense from 0, finds every descriptor by its id and
// gives every row a name of its own.
template <class Prot>
void ExpectDenseLookup(size_t count) {
    const auto& lookup = Prot::GetLookup();
    // A failed ASSERT returns from this helper only, so the calling test goes on to the next
    // table.
    ASSERT_EQ(lookup.size(), count);
    std::set<std::string> names;
    for (size_t i = 0; i < lookup.size(); ++i) {
        // This one has to stop the helper, because the lines below dereference the entry.
        ASSERT_NE(lookup[i], nullptr) << i;
        EXPECT_EQ(lookup[i]->GetID(), int32_t(i));
        EXPECT_EQ(Prot::GetByID(int32_t(i)), lookup[i]);
        // -2, the two-byte length prefix, is the lowest size in use.
        EXPECT_GE(lookup[i]->GetSize(), -2) << i;
        names.insert(lookup[i]->GetName());
    }
    // The set drops repeats, so two rows sharing a name would leave it smaller than the table.
    EXPECT_EQ(names.size(), count);
    // These are the ids just outside either end: with 130 rows, 129 is the last one found and 130
    // gives null.
    EXPECT_EQ(Prot::GetByID(-1), nullptr);
    EXPECT_EQ(Prot::GetByID(int32_t(count)), nullptr);
}

template <class Prot>
void ExpectRows(std::initializer_list<Row> rows) {
    for (const Row& r : rows) {
        const Prot* prot = Prot::GetByID(r.id);
        ASSERT_NE(prot, nullptr) << r.id;
        EXPECT_STREQ(prot->GetName(), r.name) << r.id;
        EXPECT_EQ(prot->GetSize(), r.size) << r.name;
    }
}

TEST(EngineProtTables, LookupsHoldEveryDescriptorAtItsId) {
    ExpectDenseLookup<ClientProt>(130);
    ExpectDenseLookup<ServerProt>(200);
    ExpectDenseLookup<ZoneProt>(15);
    // Only the count is compared here, because this lookup is a map with gaps and does not fit the
    // dense check.
    EXPECT_EQ(LoginProt::GetLookup().size(), 12u);
}

TEST(EngineProtTables, ServerMessages) {
    ExpectRows<ServerProt>({{0, "UPDATE_RUNWEIGHT", 2},
                            {9, "PLAYER_INFO", -2},
                            {13, "UPDATE_RUNENERGY", 1},
                            {89, "UPDATE_STOCKMARKET_SLOT", 35},
                            {134, "NO_TIMEOUT", 0},
                            {144, "LOGOUT_TRANSFER", -1},
                            {198, "VARP_LONG", 10},
                            {199, "CLIENT_SETVARC_LONG", 10}});
    // Comparing addresses shows that the lookup points at the static member itself and not at a
    // copy.
    EXPECT_EQ(&ServerProt::UPDATE_RUNWEIGHT, ServerProt::GetByID(0));
    // An empty std::function converts to false, which is how a descriptor without a handler reads.
    EXPECT_FALSE(ServerProt::UPDATE_RUNWEIGHT.GetHandler());
}

TEST(EngineProtTables, ClientMessages) {
    ExpectRows<ClientProt>({{0, "EVENT_NATIVE_MOUSE_CLICK", 7},
                            {9, "MESSAGE_PRIVATE", -2},
                            {63, "MESSAGE_PUBLIC", -1},
                            {98, "AUTO_SETUP_RESULT", 18},
                            {126, "NO_TIMEOUT", 0},
                            {129, "RESUME_P_LONGDIALOG", 8}});
    EXPECT_EQ(&ClientProt::RESUME_P_LONGDIALOG, ClientProt::GetByID(129));
    // The integrity-check rows keep their ids taken.
    for (const int32_t id : {77, 103}) EXPECT_NE(ClientProt::GetByID(id), nullptr) << id;
    EXPECT_NE(ServerProt::GetByID(11), nullptr);
}

TEST(EngineProtTables, ZoneMessages) {
    ExpectRows<ZoneProt>({{0, "TEXT_COORD", -1}, {3, "SOUND_VORBIS_AREA", 11}, {14, "MAP_ANIM", 11}});
}

TEST(EngineProtTables, LoginStagesByTheirOpeningByte) {
    const Row rows[] = {{14, "INIT_GAME_CONNECTION", 0},    {15, "INIT_CASKREMOTE_CONNECTION", -1},
                        {16, "GAMELOGIN", -2},              {19, "LOBBYLOGIN", -2},
                        {23, "REQUEST_WORLDLIST", 4},       {24, "CHECK_WORLD_SUITABILITY", -1},
                        {26, "GAMELOGIN_CONTINUE", 0},      {27, "SSL_WEBCONNECTION", 0},
                        {28, "CREATE_ACCOUNT_CONNECT", -2}, {29, "INIT_SOCIAL_NETWORK_CONNECTION", -2},
                        {30, "SOCIAL_NETWORK_LOGIN", -2},   {31, "INIT_DEBUG_CONNECTION", 4}};
    for (const Row& r : rows) {
        const LoginProt* stage = LoginProt::GetByID(r.id);
        ASSERT_NE(stage, nullptr) << r.name;
        EXPECT_EQ(stage->GetID(), r.id);
        EXPECT_EQ(stage->GetSize(), r.size) << r.name;
    }
    EXPECT_EQ(LoginProt::GetByID(16), &LoginProt::GAMELOGIN);
    // 17, 18 and 25 are gaps between stages; 0 and 32 lie outside the range of 14 to 31.
    for (const int32_t id : {0, 17, 18, 25, 32}) EXPECT_EQ(LoginProt::GetByID(id), nullptr) << id;
}

TEST(EngineProtTables, ADescriptorOutOfOrderIsRefusedAndLeavesTheLookup) {
    // The capture comes first so that it is in place when the constructors below assert.
    test::AssertCapture capture;
    // An id is accepted only when it equals the current lookup size: 5 is not 130, 250 is not 200,
    // and 0 is not 15. These descriptors are locals, so registering one would leave a dangling
    // pointer in a table that lives on after the test.
    const ClientProt late(5, 0, "LATE");
    const ServerProt gap(250, 0, "GAP");
    const ZoneProt again(0, 0, "AGAIN");
    ASSERT_EQ(capture.Count(), 3u);
    EXPECT_EQ(capture.Asserts()[0].message, "ClientProt creation error");
    EXPECT_EQ(capture.Asserts()[1].message, "ServerProt creation error");
    EXPECT_EQ(capture.Asserts()[2].message, "ZoneProt creation error");
    EXPECT_EQ(ClientProt::GetLookup().size(), 130u);
    // Id 5 still leads to the static descriptor, so the refused one neither replaced it nor was
    // appended.
    EXPECT_EQ(ClientProt::GetByID(5), &ClientProt::SEND_SNAPSHOT);
    EXPECT_EQ(ServerProt::GetLookup().size(), 200u);
    EXPECT_STREQ(ZoneProt::GetByID(0)->GetName(), "TEXT_COORD");
}

TEST(EngineProtTables, PacketErrorsOfEachKind) {
    // The member is a reference, so each row examines the shared static error rather than a copy.
    const struct {
        const PacketError& error;
        PacketErrorType type;
    } cases[] = {{PacketError::NONE, PacketErrorType::NONE},
                 {PacketError::NOTLOADED, PacketErrorType::NOTLOADED},
                 {PacketError::UNIMPLEMENTED, PacketErrorType::UNIMPLEMENTED},
                 {PacketError::MESSAGE, PacketErrorType::MESSAGE}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.error.GetType(), c.type);
        EXPECT_TRUE(c.error.GetMessage().empty());
    }
    // Pins the last kind's number, which would shift if a kind were inserted before it without
    // explicit values.
    EXPECT_EQ(int(PacketErrorType::MESSAGE), 3);
}

}  // namespace
}  // namespace tvk
