/*
 * Checks the constant tables that GetByID searches: chat crowns, quick chat commands, account
 * modes and move speeds. Lookups return references to the static entries, so several checks
 * compare addresses rather than contents. A bad ID is reported and the call still returns: the
 * first three tables raise an assert, which AssertCapture records, and MoveSpeed writes a log
 * line.
 */
#include "game/shared/game_constants.h"

#include <gtest/gtest.h>

#include "assert_capture.h"
#include "log_capture.h"

namespace {

using tvk::ChatCrownType;
using tvk::ModeAccountType;
using tvk::MoveSpeed;
using tvk::QuickChatDynamicCommand;

TEST(ChatCrownType, EntriesCarryTheirIconAndFlags) {
    EXPECT_EQ(&ChatCrownType::GetByID(2), &ChatCrownType::STAFF_MOD);
    // The icon is a number of its own, not the ID: crown 2 has icon 1 and crown 8 has icon 13.
    EXPECT_EQ(ChatCrownType::STAFF_MOD.icon, 1);
    EXPECT_TRUE(ChatCrownType::STAFF_MOD.firstFlag);
    EXPECT_FALSE(ChatCrownType::STAFF_MOD.secondFlag);
    EXPECT_EQ(ChatCrownType::NONE.icon, -1);
    EXPECT_STREQ(ChatCrownType::GetByID(8).name, "HARDCORE_VUDIVAD");
    EXPECT_EQ(ChatCrownType::GetByID(8).icon, 13);
}

TEST(ChatCrownType, InvalidIdIsReported) {
    // Must be alive before the lookups to record their asserts. 9 and -1 lie just past the two
    // ends of the table.
    tvk::test::AssertCapture capture;
    ChatCrownType::GetByID(9);
    ChatCrownType::GetByID(-1);
    ASSERT_EQ(capture.Count(), 2u);
    // This is the source text of the asserted condition, so even a change of spacing there breaks
    // the check.
    EXPECT_EQ(capture.Asserts()[0].expression, "id >= 0 && id < ChatCrownType::ENUM_SIZE");
    EXPECT_EQ(capture.LastMessage(), "ChatCrownType: Invalid ChatCrownType ID requested");
}

TEST(QuickChatDynamicCommand, CountsOfTheTable) {
    struct Case {
        int id;
        const char* name;
        int sent, received, parameters;
    };
    // Sent and received sizes are independent: ENUM_STRING sends 0 bytes and receives 4.
    const Case cases[] = {{0, "LISTDIALOG", 2, 2, 1},        {2, "COUNTDIALOG", 4, 4, 0},
                          {4, "STAT_BASE", 1, 1, 1},         {6, "ENUM_STRING", 0, 4, 2},
                          {11, "ENUM_STRING_STATBASE", 0, 1, 2}, {16, "ENUM_STRING_VARBIT", 0, 4, 2}};
    for (const Case& c : cases) {
        const QuickChatDynamicCommand& e = QuickChatDynamicCommand::GetByID(c.id);
        EXPECT_EQ(e.id, c.id);
        EXPECT_STREQ(e.name, c.name);
        EXPECT_EQ(e.bytesSent, c.sent);
        EXPECT_EQ(e.bytesReceived, c.received);
        EXPECT_EQ(e.parameters, c.parameters);
    }
}

TEST(QuickChatDynamicCommand, UnusedAndOutOfRangeIdsAreReported) {
    tvk::test::AssertCapture capture;
    // ID 3 lies within the range but its slot is unused, so the second condition fires and the
    // entry returned has id -1. ID 17 fails the range check itself and gives an entry with zero
    // bytes sent.
    EXPECT_EQ(QuickChatDynamicCommand::GetByID(3).id, -1);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Asserts()[0].expression, "enumArray[id].id != -1");
    EXPECT_EQ(QuickChatDynamicCommand::GetByID(17).bytesSent, 0);
    ASSERT_EQ(capture.Count(), 2u);
    EXPECT_EQ(capture.Asserts()[1].expression, "id >= 0 && id < QuickChatDynamicCommand::ENUM_SIZE");
    EXPECT_EQ(capture.LastMessage(), "QuickChatDynamicCommand: Invalid QuickChatDynamicCommand ID requested: 17");
}

TEST(ModeAccountType, LooksUpFreeAndMembers) {
    EXPECT_STREQ(ModeAccountType::GetByID(0).name, "free");
    EXPECT_STREQ(ModeAccountType::GetByID(1).name, "members");
    tvk::test::AssertCapture capture;
    // An unknown account mode falls back to the FREE entry itself, as the addresses show.
    EXPECT_EQ(&ModeAccountType::GetByID(2), &ModeAccountType::FREE);
    EXPECT_EQ(capture.Asserts()[0].expression, "id>=0 && id <ModeAccountType::ENUM_SIZE");
    EXPECT_EQ(capture.LastMessage(), "ModeAccountType: Invalid ModeAccountType ID requested");
}

TEST(MoveSpeed, IdsFromStationaryToInstant) {
    struct Case {
        int id;
        const char* name;
    };
    const Case cases[] = {{-1, "stationary"}, {0, "crawl"}, {1, "walk"}, {2, "run"}, {3, "instant"}};
    // Unlike in the other tables, -1 is a valid ID here, so these lookups must log nothing.
    tvk::test::LogCapture log;
    for (const Case& c : cases) {
        const MoveSpeed& speed = MoveSpeed::GetByID(c.id);
        EXPECT_EQ(speed.id, c.id);
        EXPECT_STREQ(speed.name, c.name);
    }
    EXPECT_EQ(&MoveSpeed::GetByID(-1), &MoveSpeed::STATIONARY);
    EXPECT_EQ(&MoveSpeed::GetByID(3), &MoveSpeed::INSTANT);
    EXPECT_EQ(log.Count("Invalid MoveSpeed"), 0u);
}

TEST(MoveSpeed, AnIdOutsideTheTableIsLoggedAndWalks) {
    // Config data can carry any byte: none of these may read past the table.
    for (const int id : {-2, 4, 5, 255, -100000}) {
        // A new capture for each ID keeps the expected count at exactly one.
        tvk::test::LogCapture log;
        EXPECT_EQ(&MoveSpeed::GetByID(id), &MoveSpeed::WALK) << id;
        EXPECT_EQ(log.Count("MoveSpeed: Invalid MoveSpeed ID requested"), 1u) << id;
    }
}

}  // namespace
