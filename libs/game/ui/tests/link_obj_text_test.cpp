// Count and name texts of items: the long number form as a table over its
// tiers and languages, and the name and short count texts of items served
// through the config provider (a stackable and a single item, and one whose
// count variant the store has not).
#include "game/ui/link_obj_text.h"

#include <gtest/gtest.h>

#include "game/marrow5/config/tests/config_provider_fixture.h"
#include "game/marrow5/types/obj_type.h"

namespace tvk::game {
namespace {

// Up to 99,999 the text is the grouped digits alone. From 100,000 it starts with a space and gives
// a unit before the full number, with a second colour change at 10,000,000.
TEST(AppendFormattedNumber, GroupsDigitsAndNamesTheUnitPastTheTiers) {
    struct Case {
        uint64_t n;
        const Language* language;
        const char* text;
    };
    // The unit's count is cut, not rounded: 9,999,999 / 1000 gives 9,999K, and 2,147,483,647 gives
    // 2B. The largest count has no unit above Q, so it reads 18,446Q. German writes T both for
    // thousands and for 10^12.
    const Case cases[] = {
        {0, &Language::EN, "<col=ffff00>0</col>"},
        {999, &Language::EN, "<col=ffff00>999</col>"},
        {1000, &Language::EN, "<col=ffff00>1,000</col>"},
        {99999, &Language::EN, "<col=ffff00>99,999</col>"},
        {100000, &Language::EN, " <col=ffffff>100K (100,000)</col>"},
        {1234567, &Language::EN, " <col=ffffff>1,234K (1,234,567)</col>"},
        {9999999, &Language::EN, " <col=ffffff>9,999K (9,999,999)</col>"},
        {10000000, &Language::EN, " <col=00ff80>10M (10,000,000)</col>"},
        {2147483647, &Language::EN, " <col=00ff80>2B (2,147,483,647)</col>"},
        {1000000000000ull, &Language::EN, " <col=00ff80>1T (1,000,000,000,000)</col>"},
        {1000000000000000ull, &Language::EN, " <col=00ff80>1Q (1,000,000,000,000,000)</col>"},
        {UINT64_MAX, &Language::EN, " <col=00ff80>18,446Q (18,446,744,073,709,551,615)</col>"},
        {100000, &Language::DE, " <col=ffffff>100T (100,000)</col>"},
        {1000000000000ull, &Language::DE, " <col=00ff80>1T (1,000,000,000,000)</col>"},
        // Dutch and Spanish have no suffixes of their own.
        {100000, &Language::GetByID(4), " <col=ffffff>100K (100,000)</col>"},
        {10000000, &Language::GetByID(5), " <col=00ff80>10M (10,000,000)</col>"},
        {100000, nullptr, " <col=ffffff>100K (100,000)</col>"},
    };
    for (const Case& c : cases) {
        // The old text has to be gone afterwards: despite its name the call replaces the content.
        // The longest expected text has 55 characters and fits the 64.
        fixed_string<64> out("stale");
        AppendFormattedNumber(out, c.n, c.language);
        EXPECT_STREQ(out.c_str(), c.text) << c.n;
    }
}

// Item 0 "Coins" stacks; 1 "Sword" does not; 2 "Bolts" shows as item 256
// from 5 on, whose group never arrives.
class LinkObjTextTest : public test::ConfigProviderFixture {
protected:
    void SetUp() override {
        // Without a preload an item is fetched when it is first asked for, hence the polling at
        // the end of this function.
        m_strategies[CaskConfigGroup::OBJTYPE->GetGroupID()] = configtype::NO_PRELOAD;
        const uint32_t objs = CaskArchive::CASK_CONFIG_OBJ->GetArchiveID();
        // An item's id is split into group and file at 256: items 0 to 2 are files of group 0, and
        // 256 is file 0 of group 1. The index lists group 1 but no data is stored for it, so item
        // 256 is known and never arrives.
        m_store.layouts[objs].groups = {test::IndexGroup(0, {0, 1, 2}), test::IndexGroup(1, {0})};
        // The store's key has the archive id in its top 8 bits and the group below them.
        m_store.groups[objs << 24 | 0] = test::StoredGroup({
            {2, 'C', 'o', 'i', 'n', 's', 0, 11, 0},
            {2, 'S', 'w', 'o', 'r', 'd', 0, 0},
            {2, 'B', 'o', 'l', 't', 's', 0, 11, 100, 1, 0, 0, 5, 0},
        });
        Start();
        ASSERT_TRUE(RunUntilStage(ConfigProvider::STAGE_LOADED));
        // Waiting here lets the tests treat a null item as one that cannot be had. Item 256 is
        // left out, since waiting for it would run into the timeout.
        for (int32_t id : {0, 1, 2}) {
            ASSERT_TRUE(test::WaitFor([&] {
                Step();
                return m_config->GetConfig<ObjType>(id) != nullptr;
            })) << id;
        }
    }

    // Besides returning the text this sets m_lastOk, so it has to be called before that is read.
    // The stale content shows that a failing call empties its output too.
    std::string Text(int32_t id, uint64_t count) {
        fixed_string<256> out("stale");
        m_lastOk = GetLinkObjTextString(&out, id, count, *m_config, &Language::EN);
        return out.c_str();
    }
    // Works as Text does, including m_lastOk, but with the mode and the language open. The longest
    // text expected, a count of 99999 in its colour tag, has 25 characters and fits the 32.
    std::string Count(int32_t id, uint64_t count, ui::LinkObjCountDisplayMode mode, const Language* language) {
        fixed_string<32> out("stale");
        m_lastOk = GetLinkObjCountString(&out, id, count, mode, m_config.get(), language);
        return out.c_str();
    }

    bool m_lastOk = false;
};

TEST_F(LinkObjTextTest, TheNameTextShowsACountUnlessThereIsOneOfAnUnstackableItem) {
    struct Case {
        int32_t id;
        uint64_t count;
        bool ok;
        const char* text;
    };
    // One Sword is the bare name because it does not stack, while one of the stacking Coins still
    // shows its 1. The two spaces after the x at 100,000 are the separator and the long form's own
    // leading space. A count with all bits set gives the name alone and succeeds.
    const Case cases[] = {
        {1, 1, true, "Sword"},
        {1, 2, true, "<col=ff9040>Sword</col> x <col=ffff00>2</col>"},
        {0, 1, true, "<col=ff9040>Coins</col> x <col=ffff00>1</col>"},
        {0, 100000, true, "<col=ff9040>Coins</col> x  <col=ffffff>100K (100,000)</col>"},
        {0, UINT64_MAX, true, "Coins"},
        {-1, 5, false, ""},
        {256, 5, false, ""},  // not had yet
    };
    for (const Case& c : cases) {
        // Text runs first because it sets the m_lastOk that the next line compares.
        EXPECT_EQ(Text(c.id, c.count), c.text) << c.id << " x " << c.count;
        EXPECT_EQ(m_lastOk, c.ok) << c.id << " x " << c.count;
    }
}

TEST_F(LinkObjTextTest, TheShortCountTakesTheUnitAndColourOfItsTier) {
    using Mode = ui::LinkObjCountDisplayMode;
    struct Case {
        int32_t id;
        uint64_t count;
        Mode mode;
        const Language* language;
        bool ok;
        const char* text;
    };
    // Here a new unit starts at ten of it, not at one: 10^7 is 10M, 10^10 is 10B, 10^13 is 10T and
    // 10^16 is 10Q, and there are no commas. A mode that hides the count, or a mode value with no
    // name, is a success with empty text. A count of 2^63, an unknown item or an item not loaded
    // is a failure with empty text.
    const Case cases[] = {
        {0, 1, Mode::ALWAYS, &Language::EN, true, "<col=FFFF00FF>1</col>"},
        {0, 99999, Mode::ALWAYS, &Language::EN, true, "<col=FFFF00FF>99999</col>"},
        {0, 100000, Mode::ALWAYS, &Language::EN, true, "<col=FFFFFFFF>100K</col>"},
        {0, 9999999, Mode::ALWAYS, &Language::EN, true, "<col=FFFFFFFF>9999K</col>"},
        {0, 10000000, Mode::ALWAYS, &Language::EN, true, "<col=00FF80FF>10M</col>"},
        {0, 10000000000ull, Mode::ALWAYS, &Language::EN, true, "<col=00FF80FF>10B</col>"},
        {0, 10000000000000ull, Mode::ALWAYS, &Language::EN, true, "<col=00FF80FF>10T</col>"},
        {0, 10000000000000000ull, Mode::ALWAYS, &Language::EN, true, "<col=00FF80FF>10Q</col>"},
        {0, 100000, Mode::ALWAYS, &Language::DE, true, "<col=FFFFFFFF>100T</col>"},
        {0, 100000, Mode::ALWAYS, &Language::GetByID(4), true, "<col=FFFFFFFF>100K</col>"},
        {1, 1, Mode::UNLESS_SINGLE_UNSTACKABLE, &Language::EN, true, ""},
        {1, 2, Mode::UNLESS_SINGLE_UNSTACKABLE, &Language::EN, true, "<col=FFFF00FF>2</col>"},
        {0, 1, Mode::UNLESS_SINGLE_UNSTACKABLE, &Language::EN, true, "<col=FFFF00FF>1</col>"},
        {1, 1, Mode::ALWAYS, &Language::EN, true, "<col=FFFF00FF>1</col>"},
        {0, 5, Mode::NEVER, &Language::EN, true, ""},
        {0, 5, Mode(7), &Language::EN, true, ""},
        {0, uint64_t(1) << 63, Mode::ALWAYS, &Language::EN, false, ""},
        {-1, 5, Mode::ALWAYS, &Language::EN, false, ""},
        {256, 5, Mode::ALWAYS, &Language::EN, false, ""},
        // Below its variant's threshold the item stands for itself; past it
        // the variant is not had yet, and there is no text rather than a guess.
        {2, 4, Mode::ALWAYS, &Language::EN, true, "<col=FFFF00FF>4</col>"},
        {2, 5, Mode::ALWAYS, &Language::EN, false, ""},
    };
    for (const Case& c : cases) {
        // Some expected texts are empty in both outcomes, so only the flag checked next tells a
        // hidden count from a failure.
        EXPECT_EQ(Count(c.id, c.count, c.mode, c.language), c.text) << c.id << " x " << c.count;
        EXPECT_EQ(m_lastOk, c.ok) << c.id << " x " << c.count;
    }
}

}  // namespace
}  // namespace tvk::game
