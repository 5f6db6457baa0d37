/*
 * Checks the crown table row by row, then the image tag, the login result names and the chat mode
 * wrapper. The crown tests go through FromId, so they cover the lookup and the data together. A
 * new crown row has to fit the id rules spelled out here or these tests fail.
 */
#include "quellmark/vd2lib/constants/chat_crown_type.h"

#include <gtest/gtest.h>

#include "quellmark/vd2lib/constants/login_protocol.h"
#include "quellmark/vd2lib/constants/public_chat_mode.h"
#include "quellmark/vd2lib/constants/string_constants.h"

namespace tvk::quellmark::constants {
namespace {

TEST(ChatCrownType, RowsMatchTheirIdsAndNamedMembers) {
    for (int id = 0; id < ChatCrownType::ENUM_SIZE; ++id) EXPECT_EQ(ChatCrownType::FromId(id)->m_id, id);
    // Compares addresses, not contents: a named member that was a copy of its row would fail.
    EXPECT_EQ(&ChatCrownType::NONE, ChatCrownType::FromId(0));
    EXPECT_EQ(&ChatCrownType::STAFF_MOD, ChatCrownType::FromId(2));
    EXPECT_EQ(&ChatCrownType::SEASONAL, ChatCrownType::FromId(6));
    EXPECT_EQ(&ChatCrownType::SPEEDRUN, ChatCrownType::FromId(16));
    EXPECT_EQ(ChatCrownType::SPEEDRUN.m_iconId, 52);
    EXPECT_EQ(ChatCrownType::HARDCORE_VUDIVAD.m_iconId, 10);
}

TEST(ChatCrownType, GroupAndSkillerRowsCarryIcons41To49) {
    // Ids 7 to 15 map to icons 41 to 49 in step, so one offset checks both columns.
    for (int i = 0; i <= 8; ++i) {
        const ChatCrownType* crown = ChatCrownType::FromId(7 + i);
        EXPECT_EQ(crown->m_iconId, 41 + i);
        EXPECT_FALSE(crown->m_isStandardAccount);
        EXPECT_FALSE(crown->m_isModerator);
    }
}

TEST(ChatCrownType, OnlyStaffEscapesTheFilterAndOnlyNoneLacksAnIcon) {
    for (int id = 0; id < ChatCrownType::ENUM_SIZE; ++id) {
        const ChatCrownType* crown = ChatCrownType::FromId(id);
        // The streamed id shows which row broke when a check inside the loop fails.
        EXPECT_EQ(crown->m_isFilterable, id != 2) << id;
        EXPECT_EQ(crown->m_iconId == -1, id == 0) << id;
        EXPECT_EQ(crown->m_isModerator, id == 1 || id == 2) << id;
        EXPECT_EQ(crown->m_isStandardAccount, id <= 2) << id;
    }
}

TEST(StringConstants, ImageTagWrapsTheIconNumber) {
    EXPECT_EQ(StringConstants::TAG_IMG(41), "<img=41>");
    EXPECT_EQ(StringConstants::TAG_IMG(0), "<img=0>");
    // Icon 0 is a real icon, distinct from the -1 that means none.
    EXPECT_EQ(StringConstants::TAG_IMG(ChatCrownType::PLAYER_MOD.m_iconId), "<img=0>");
}

TEST(LoginProtocol, NamesKnownCodesAndNumbersTheRest) {
    struct Case {
        int code;
        const char* text;
    };
    // Mixes named and unnamed codes on both sides of zero, with neighbours such as 27 and 28 or 70
    // and 71. INT32_MIN covers the longest number that can be printed.
    const Case cases[] = {{2, "LOGINRESULT_LOGINOK"},
                          {-5, "LOGINRESULT_TIMEOUT"},
                          {27, "LOGINRESULT_COUNTRYBLOCKED"},
                          {28, "LOGINRESULT_28"},
                          {-6, "LOGINRESULT_-6"},
                          {70, "LOGINRESULT_70"},
                          {71, "LOGINRESULT_DATE_OF_BIRTH_UPDATE_FAILED"},
                          {INT32_MIN, "LOGINRESULT_-2147483648"}};
    for (const Case& c : cases) EXPECT_EQ(LoginProtocol::ToString(c.code), c.text) << c.code;
}

// A negative id shows that the wrapper neither clamps nor checks its value.
TEST(PublicChatMode, KeepsItsId) { EXPECT_EQ(PublicChatMode(-3).GetId(), -3); }

}  // namespace
}  // namespace tvk::quellmark::constants
