// The two message tables: every type's length rule, written out here as the
// server and the client frame them, so that reshaping the lists cannot move
// a size; and the names standing for the types the framing and the
// dispatcher single out.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>

#include "quellmark/torvik3/shared/client_prot.h"
#include "quellmark/torvik3/shared/server_prot.h"

namespace tvk::quellmark::shared {
namespace {

// Indexed by message type. Zero or more is a fixed payload size, -1 means a one-byte length comes
// before the payload and -2 a two-byte length. Type 3 is thus 17 bytes long, type 14 has a
// one-byte length and type 10 a two-byte one. A new type needs its entry here as well.
constexpr int32_t SERVER_SIZES[] = {
    5,  6,  1,  17, 2,  10, 6,  0,  4,  7,   // 0-9
    -2, 2,  8,  1,  -1, 6,  -2, -2, 2,  10,  // 10-19
    0,  2,  16, -1, -2, 6,  12, 9,  0,  4,   // 20-29
    8,  -2, 6,  8,  -2, 5,  2,  -1, -2, 6,   // 30-39
    2,  0,  -2, 3,  7,  2,  10, 6,  -1, 2,   // 40-49
    -2, -2, 10, 8,  -2, 5,  -2, -2, 4,  6,   // 50-59
    6,  1,  0,  5,  0,  1,  6,  -2, -2, 1,   // 60-69
    -2, 6,  0,  7,  2,  2,  6,  -2, 4,  -2,  // 70-79
    -1, 8,  9,  28, 8,  -2, 0,  0,  6,  7,   // 80-89
    -2, -2, 6,  5,  14, 4,  4,  -2, 20, 4,   // 90-99
    8,  -1, -1, 2,  11, -2, 4,  -1, -1, 5,   // 100-109
    12, 8,  14, 4,  5,  9,  3,  5,  -2, 0,   // 110-119
    7,  -2, 19,                              // 120-122
};

// The same rules for the client's types, 0 to 97: type 12 is 15 bytes long, type 2 has a one-byte
// length and type 22 a two-byte one.
constexpr int32_t CLIENT_SIZES[] = {
    2,  8,  -1, 7,  -1, 8,  8,  4,  0,  -1,  // 0-9
    3,  -1, 15, 3,  16, -1, 8,  0,  15, -1,  // 10-19
    3,  -1, -2, 4,  0,  7,  8,  9,  7,  -2,  // 20-29
    2,  3,  8,  6,  3,  3,  7,  -1, -1, 7,   // 30-39
    0,  -1, -1, -1, 7,  7,  6,  1,  3,  -1,  // 40-49
    7,  11, 4,  3,  15, 8,  6,  -1, 11, 3,   // 50-59
    13, 3,  2,  3,  2,  2,  3,  -1, 8,  11,  // 60-69
    -1, 7,  -1, 7,  -1, 0,  8,  15, 11, 7,   // 70-79
    3,  3,  10, -1, -1, -2, -1, -1, 4,  8,   // 80-89
    5,  2,  4,  16, 4,  22, 1,  1,           // 90-97
};

TEST(ProtTables, EveryServerTypeKeepsItsLengthRule) {
    // Stops the test when the counts differ, since the loop would otherwise read past the shorter
    // table. Both have to hold 123 entries.
    ASSERT_EQ(ServerProt::NUM_PROT_IDS, int32_t(std::size(SERVER_SIZES)));
    for (int32_t type = 0; type < ServerProt::NUM_PROT_IDS; ++type) {
        // Does not stop at a mismatch, so one run lists each type whose size moved.
        EXPECT_EQ(ServerProt::SIZES[type], SERVER_SIZES[type]) << "server type " << type;
    }
}

TEST(ProtTables, EveryClientTypeKeepsItsLengthRule) {
    // The same guard for the client's 98 entries.
    ASSERT_EQ(ClientProt::NUM_PROT_IDS, int32_t(std::size(CLIENT_SIZES)));
    for (int32_t type = 0; type < ClientProt::NUM_PROT_IDS; ++type) {
        EXPECT_EQ(ClientProt::SIZES[type], CLIENT_SIZES[type]) << "client type " << type;
    }
}

// The trace line prints these; they stay empty as the tables always were.
TEST(ProtTables, NameTablesHoldOnlyEmptyTexts) {
    for (int32_t type = 0; type < ServerProt::NUM_PROT_IDS; ++type) {
        // An entry has to be an empty text and not a null pointer, so that it can be printed for
        // any type; a null ends the test at once.
        ASSERT_NE(ServerProt::NAMES[type], nullptr) << type;
        EXPECT_STREQ(ServerProt::NAMES[type], "") << "server type " << type;
    }
    for (int32_t type = 0; type < ClientProt::NUM_PROT_IDS; ++type) {
        ASSERT_NE(ClientProt::NAMES[type], nullptr) << type;
        EXPECT_STREQ(ClientProt::NAMES[type], "") << "client type " << type;
    }
}

// The size tables are indexed by number, so a name that slipped to another number would silently
// take on that type's length rule. URL_OPEN, for example, has to stay 51 to keep its two-byte
// length.
TEST(ProtTables, NamesStandForTheirTypes) {
    struct Case {
        int32_t named;
        int32_t type;
    };
    // UNRECOGNISED is 122, the last index of the server table.
    const Case server[] = {
        {ServerProt::MIDI_JINGLE, 0},       {ServerProt::LOGOUT_WITHREASON, 2},
        {ServerProt::LOGOUT, 28},           {ServerProt::UPDATE_FRIENDCHAT_CHANNEL_FULL_V2, 34},
        {ServerProt::UPDATE_STAT, 47},      {ServerProt::UPDATE_FRIENDCHAT_CHANNEL_FULL_V1, 50},
        {ServerProt::URL_OPEN, 51},         {ServerProt::REBUILD_NORMAL, 70},
        {ServerProt::LOGOUT_TRANSFER, 80},  {ServerProt::REBUILD_REGION, 121},
        {ServerProt::UNRECOGNISED, 122},
    };
    for (const Case& c : server) EXPECT_EQ(c.named, c.type);
    // CLANSETTINGS_FULL_REQUEST is 97, the last index of the client table.
    const Case client[] = {
        {ClientProt::MAP_BUILD_COMPLETE, 17}, {ClientProt::MESSAGE_PUBLIC, 37},
        {ClientProt::NO_TIMEOUT, 40},         {ClientProt::SEND_PING_REPLY, 82},
        {ClientProt::CLANSETTINGS_FULL_REQUEST, 97},
    };
    for (const Case& c : client) EXPECT_EQ(c.named, c.type);
}

}  // namespace
}  // namespace tvk::quellmark::shared
