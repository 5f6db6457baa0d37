/*
 * Checks the named enumerations from the caller's side: that ids and references lead to the same
 * object, what a bad id returns, and what it reports. Tests that provoke a report first create an
 * AssertCapture and then read the condition and message from it. Entries are compared by address,
 * since identity is what callers rely on.
 */
#include "constants/constants.h"

#include <gtest/gtest.h>

#include <string>

#include "assert_capture.h"

namespace {

using tvk::Language;
using tvk::ModeWhere;

TEST(NamedEnum, EntriesAreInIdOrderAndReferencedByIdentity) {
    EXPECT_EQ(&tvk::Priority::GetByID(3), &tvk::Priority::NONE);
    EXPECT_STREQ(tvk::Priority::NONE.name, "none");
    EXPECT_EQ(&tvk::DataStatus::GetByID(1), &tvk::DataStatus::NOTLOADED);
    EXPECT_STREQ(tvk::EncodeType::PNG_MIPPED.name, "png mipped");
    EXPECT_EQ(tvk::ModeWhere::DEMO.id, 10u);
    EXPECT_EQ(tvk::ModeGame::QUELLMARK.id, 5u);
    EXPECT_STREQ(tvk::ModeGame::QUELLMARK.displayName, "Quellmark");
}

// Id 8 is inside the table, so this lookup takes the normal path and needs no capture.
TEST(NamedEnum, ModeWherePlaceholderHasEmptyNameAndIdMinusOne) {
    const ModeWhere& placeholder = ModeWhere::GetByID(8);
    EXPECT_STREQ(placeholder.name, "");
    EXPECT_EQ(placeholder.id, static_cast<uint32_t>(-1));
}

// Covers the five classes that answer a bad id with an empty entry. Language falls back to a real
// entry and has its own test.
TEST(NamedEnum, OutOfRangeIdIsReportedWithTheClassText) {
    struct Case {
        const char* condition;
        const char* message;
        // Lambdas without captures convert to this pointer type, which lets one loop handle
        // lookups that return different classes.
        const char* (*lookup)();
    };
    // Apart from Priority's 99, each id equals its class's ENUM_SIZE, the first value that must be
    // refused.
    const Case cases[] = {
        {"id>=0 && id <DataStatus::ENUM_SIZE", "DataStatus: Invalid DataStatus ID requested",
         [] { return tvk::DataStatus::GetByID(3).name; }},
        {"id >= 0 && id <EncodeType::ENUM_SIZE", "EncodeType: Invalid EncodeType ID requested",
         [] { return tvk::EncodeType::GetByID(5).name; }},
        {"id>=0 && id <Priority::ENUM_SIZE", "Priority: Invalid Priority ID requested",
         [] { return tvk::Priority::GetByID(99).name; }},
        {"id>=0 && id <ModeWhere::ENUM_SIZE", "ModeWhere: Invalid ModeWhere ID requested",
         [] { return tvk::ModeWhere::GetByID(11).name; }},
        {"id>=0 && id <ModeGame::ENUM_SIZE", "ModeGame: Invalid ModeGame ID requested",
         [] { return tvk::ModeGame::GetByID(6).name; }},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case, so the count of one below belongs to this lookup alone.
        tvk::test::AssertCapture capture;
        EXPECT_STREQ(c.lookup(), "") << c.condition;
        ASSERT_EQ(capture.Count(), 1u) << c.condition;
        EXPECT_EQ(capture.Asserts()[0].expression, c.condition);
        EXPECT_EQ(capture.LastMessage(), c.message);
    }
}

TEST(Language, GetByIdOutOfRangeFallsBackToEnglish) {
    tvk::test::AssertCapture capture;
    EXPECT_EQ(&Language::GetByID(7), &Language::EN);
    EXPECT_EQ(capture.LastMessage(), "Language: Invalid Language ID requested, falling back to English");
    // The last valid id, which together with 7 above pins both sides of the limit.
    EXPECT_EQ(&Language::GetByID(6), &Language::ES_MX);
}

// Falling back gives the same object as a real match for English, so the "nl" and "EN" lines show
// only that no other language was returned.
TEST(Language, GetByCodeMatchesOnlyLiveLanguagesExactly) {
    EXPECT_EQ(&Language::GetByCode("de"), &Language::DE);
    EXPECT_EQ(&Language::GetByCode("nl"), &Language::EN);  // Dutch is offered only in WTWIP
    EXPECT_EQ(&Language::GetByCode("EN"), &Language::EN);  // no exact match
    EXPECT_EQ(&Language::GetByCode("pt"), &Language::PT);
    EXPECT_EQ(Language::ES_MX.environment, &ModeWhere::WTWIP);
}

}  // namespace
