// The option objects in a small store of their own: each value type's text
// forms, ranges and their descriptions, deferred values on a test clock, and
// the script view of each type.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hal/time/system_timer.h"
#include "quellclient/options/option.h"
#include "quellclient/options/script_option.h"
#include "quellmark/torvik3/core/utils/safe_time.h"

namespace tvk::quellmark::option {
namespace {

// Tests the option classes on a small store that holds one option for each value type and writes
// no file. The store notes the name of an option whenever it reports a set, which lets the tests
// tell a stored value from one still waiting. Deferred values land when MainLogic finds their time
// reached on a clock that the tests move by hand. The script options wrap the store's own options,
// so a set through either is seen by both.
int64_t g_nowMs = 1000;
uint64_t TestClock() { return static_cast<uint64_t>(g_nowMs) * 1000000ull; }

// The base store is built before the members, so the options can register with it from their
// initialisers. The script options come after the options they hold references to, and their ids
// must differ within the store. The list of names comes first, so it outlives the options that
// report to it.
class TestStore : public OptionStore {
public:
    void OnOptionValueChanged(IOption* option) override { changed.push_back(option->GetName()); }
    void ValidateOptionLoaded(const IOption*) const override {}

    std::vector<std::string> changed;
    Option<bool> flag {*this, "Flag", false};
    Option<int32_t> number {*this, "Number", 7};
    Option<float> factor {*this, "Factor", 2.0f};
    Option<std::string> text {*this, "Text", "x"};
    Option<ClientWindowMode> windowMode {*this, "WindowMode", CLIENT_WINDOW_MODE_RESIZABLE};
    Option<ScaledUIQuality> quality {*this, "UIQuality", ScaledUIQuality::LANCZOS2};
    Option<WindowSavedPosition> position {*this, "Position", WindowSavedPosition {}};
    RangeOption<int32_t> percent {*this, "Brightness", 0, 100, 55};
    RangeOption<float> scale {*this, "Scale", 0.1f, 4.0f, 2.0f};
    ScriptOption<bool, int32_t> scriptFlag {1, flag};
    ScriptOption<int32_t, int32_t> scriptNumber {2, number};
    ScriptOption<float, int32_t> scriptFactor {3, factor};
    ScriptOption<ScaledUIQuality, int32_t> scriptQuality {4, quality};
    ScriptOption<int32_t, int32_t> scriptPercent {5, percent};
};

class OptionTest : public ::testing::Test {
protected:
    // The store is a member and is built before this runs. Its options hold no deferred values by
    // then, so the times used in the tests all come from the test clock.
    void SetUp() override {
        core::SafeTime::ResetForTesting();
        g_nowMs = 1000;
        SystemTimer::SetTimeSourceForTesting(TestClock);
    }
    void TearDown() override {
        SystemTimer::SetTimeSourceForTesting(nullptr);
        core::SafeTime::ResetForTesting();
    }
    TestStore m_store;
};

TEST_F(OptionTest, TextIsReadByEachTypesRules) {
    struct Case {
        const char* option;
        const char* text;
        bool accepted;
        const char* stored;  // the option's text form afterwards
    };
    // Numbers are read as far as they go: '  42abc' gives 42, and a value too large for the type
    // stops at 2147483647. A flag takes the word 'true' in lower case or a number, of which 1
    // alone means true, so '2' is accepted and stores 0. Ranges clamp, while enumerations refuse.
    // In the position text '*' is read like '+', and written back as '+'.
    const Case cases[] = {
        {"Flag", "true", true, "1"},
        {"Flag", "1", true, "1"},
        {"Flag", "TRUE", false, "0"},
        {"Flag", "2", true, "0"},
        {"Flag", "", false, "0"},
        {"Number", "  42abc", true, "42"},
        {"Number", "-3", true, "-3"},
        {"Number", "abc", false, "7"},
        {"Number", "", false, "7"},
        {"Number", "99999999999", true, "2147483647"},
        {"Factor", "0.25", true, "0.25"},
        {"Factor", "abc", false, "2"},
        {"Text", "  any text ", true, "  any text "},
        {"WindowMode", "1", true, "1"},
        {"WindowMode", "0", false, "2"},
        {"WindowMode", "3", false, "2"},
        {"UIQuality", "0", true, "0"},
        {"UIQuality", "3", false, "2"},
        {"Brightness", "250", true, "100"},
        {"Brightness", "-5", true, "0"},
        {"Position", "AAECAw==", true, "AAECAw=="},
        {"Position", "*AAA", true, "+AAA"},
        {"Position", "!AAA", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.option) + " '" + c.text + "'");
        // A new store for each row, so a refused text must show the option's default and not a
        // value from an earlier row.
        TestStore store;
        IOption* option = store.GetOptionByName(c.option);
        ASSERT_NE(option, nullptr);
        EXPECT_EQ(option->SetValueFromString(c.text), c.accepted);
        EXPECT_EQ(option->GetValueAsString(), c.stored);
    }
}

TEST_F(OptionTest, NamesAreFoundWhateverTheirCaseAndListedInLowerCaseOrder) {
    EXPECT_EQ(m_store.GetOptionByName("WINDOWMODE"), &m_store.windowMode);
    EXPECT_EQ(m_store.GetOptionByName("windowmode"), &m_store.windowMode);
    EXPECT_EQ(m_store.GetOptionByName("WindowMode"), &m_store.windowMode);
    EXPECT_EQ(m_store.GetOptionByName("Nothing"), nullptr);
    std::vector<std::string> names;
    m_store.ForEachOption([&names](IOption& option) { names.push_back(option.GetName()); });
    // The order comes from the names and not from the declarations: Flag is declared first and
    // listed third.
    EXPECT_EQ(names, (std::vector<std::string> {"Brightness", "Factor", "Flag", "Number", "Position", "Scale", "Text",
                                                "UIQuality", "WindowMode"}));
}

TEST_F(OptionTest, FloatsWriteWithoutTrailingZeros) {
    // 0.1 has no exact float, yet it is written as '0.1' and not with the digits of its nearest
    // value.
    const std::pair<float, const char*> cases[] = {{2.0f, "2"}, {0.25f, "0.25"}, {0.1f, "0.1"}, {-1.5f, "-1.5"}};
    for (const auto& [value, text] : cases) {
        m_store.factor.SetValue(value, false);
        EXPECT_EQ(m_store.factor.GetValueAsString(), text);
    }
}

TEST_F(OptionTest, RangesClampWhenSetAndRefuseWhenDeferred) {
    EXPECT_TRUE(m_store.percent.SetValue(250, false));
    EXPECT_EQ(m_store.percent.GetValue(), 100);
    // Unlike SetValue, a deferred set out of range is refused when it is made, and nothing is left
    // waiting, even with a delay of 0.
    EXPECT_FALSE(m_store.percent.SetValueDeferred(250, 0, false));
    EXPECT_FALSE(m_store.percent.HasDeferredValue());
    m_store.percent.SetValue(70, false);
    EXPECT_EQ(m_store.percent.GetDescription(0xff0000),
              "Brightness <col=ff0000>70</col> [min: <col=ff0000>0</col>, max: <col=ff0000>100</col>]");
    // The colour is written with six digits, so the leading zeros of 00ff00 stay. An option
    // without a range has no bracketed part.
    EXPECT_EQ(m_store.number.GetDescription(0x00ff00), "Number <col=00ff00>7</col>");
}

TEST_F(OptionTest, RangesReported) {
    // Both start as the opposite of what is expected, so the checks fail if GetRange leaves them
    // alone.
    bool low = true, high = false;
    EXPECT_TRUE(m_store.flag.GetRange(low, high));
    EXPECT_FALSE(low);
    EXPECT_TRUE(high);
    ClientWindowMode first {}, last {};
    EXPECT_TRUE(m_store.windowMode.GetRange(first, last));
    EXPECT_EQ(first, CLIENT_WINDOW_MODE_FIXED);
    EXPECT_EQ(last, CLIENT_WINDOW_MODE_RESIZABLE);
    int32_t min = 0, max = 0;
    // A plain integer has no limits to report, unlike the flag and the enumeration, whose types
    // give them.
    EXPECT_FALSE(m_store.number.GetRange(min, max));
    std::string a, b;
    EXPECT_FALSE(m_store.text.GetRange(a, b));
}

TEST_F(OptionTest, ADeferredValueLandsOnceWithTheLastValueAndSetValueCancelsIt) {
    int handled = 0;
    int32_t seen = -1;
    m_store.number.Bind([&](const int32_t& value) {
        ++handled;
        seen = value;
    });
    ASSERT_TRUE(m_store.number.SetValueDeferred(10, 500, true));
    // The first value was due at 1500. This call replaces it and counts again from 1200, so 20 is
    // due at 1700 and nothing lands at 1600.
    g_nowMs = 1200;
    ASSERT_TRUE(m_store.number.SetValueDeferred(20, 500, true));
    g_nowMs = 1600;
    m_store.MainLogic();
    EXPECT_EQ(m_store.number.GetValue(), 7) << "the second call moved the time on";
    EXPECT_TRUE(m_store.changed.empty());
    g_nowMs = 1700;
    m_store.MainLogic();
    // The second tick at the same time must find nothing waiting, or the handler would be counted
    // twice.
    m_store.MainLogic();
    EXPECT_EQ(m_store.number.GetValue(), 20);
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(seen, 20);
    EXPECT_EQ(m_store.changed, std::vector<std::string> {"Number"});

    ASSERT_TRUE(m_store.number.SetValueDeferred(30, 100, false));
    // Setting a value directly drops the waiting 30. The clock then goes far past its due time,
    // and the 40 stays.
    m_store.number.SetValue(40, false);
    g_nowMs = 5000;
    m_store.MainLogic();
    EXPECT_EQ(m_store.number.GetValue(), 40);
}

TEST_F(OptionTest, HandlersRunOnlyWhenAsked) {
    int handled = 0;
    m_store.flag.Bind([&](const bool&) { ++handled; });
    m_store.flag.SetValue(true, false);
    EXPECT_EQ(handled, 0);
    // The value is already true, but the handler runs all the same: the flag passed in decides,
    // not whether the value changed.
    m_store.flag.SetValue(true, true);
    EXPECT_EQ(handled, 1);
    // The store hears of every set, changed or not.
    EXPECT_EQ(m_store.changed.size(), 2u);
}

TEST_F(OptionTest, ScriptOptionsTransformEachType) {
    EXPECT_EQ(m_store.GetScriptOption(99), nullptr);
    ASSERT_EQ(m_store.GetScriptOption(3), &m_store.scriptFactor);

    m_store.factor.SetValue(1.5f, false);
    EXPECT_EQ(m_store.scriptFactor.GetValue(), 150);
    // 35 is multiplied by 0.01 on the way in; the comparison allows for float rounding.
    EXPECT_TRUE(m_store.scriptFactor.SetValue(35));
    EXPECT_FLOAT_EQ(m_store.factor.GetValue(), 0.35f);
    m_store.factor.SetValue(0.005f, false);
    EXPECT_EQ(m_store.scriptFactor.GetValue(), 1) << "halves away from zero";
    m_store.factor.SetValue(-0.005f, false);
    EXPECT_EQ(m_store.scriptFactor.GetValue(), -1);

    EXPECT_TRUE(m_store.scriptFlag.SetValue(1));
    EXPECT_EQ(m_store.scriptFlag.GetValue(), 1);
    // Any integer is accepted for a flag, but only 1 means true, so 2 turns it off.
    EXPECT_TRUE(m_store.scriptFlag.SetValue(2));
    EXPECT_FALSE(m_store.flag.GetValue());

    // The enumeration is checked before the set, so the refused 3 leaves LANCZOS2 in place.
    EXPECT_FALSE(m_store.scriptQuality.SetValue(3));
    EXPECT_EQ(m_store.quality.GetValue(), ScaledUIQuality::LANCZOS2);
    EXPECT_TRUE(m_store.scriptQuality.SetValue(1));
    EXPECT_EQ(m_store.scriptQuality.GetValue(), 1);

    int32_t min = 0, max = 0;
    m_store.scriptNumber.GetRange(min, max);
    // With no range to report both ends are -1, so a script cannot tell this from a real range of
    // -1 to -1.
    EXPECT_EQ(min, -1);
    EXPECT_EQ(max, -1);
    // The script option holds the percentage as a plain integer option, and its range of 0 to 100
    // still comes through.
    m_store.scriptPercent.GetRange(min, max);
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 100);
    m_store.scriptFlag.GetRange(min, max);
    EXPECT_EQ(max, 1);
    m_store.scriptQuality.GetRange(min, max);
    EXPECT_EQ(max, 2);
}

using IntScriptOption = ScriptOption<int32_t, int32_t>;

// Each body runs in a child process, so the parent goes on after the abort. The cases cover a null
// name, a default outside its own range and a script id used twice.
TEST_F(OptionTest, MisuseIsAnAssertion) {
    EXPECT_DEATH({ TestStore store; Option<int32_t> bad(store, nullptr, 0); }, "pName");
    EXPECT_DEATH(
        {
            TestStore store;
            RangeOption<int32_t> bad(store, "Bad", 0, 10, 11);
        },
                 "defaultValue >= m_range.GetMin\\(\\) && defaultValue <= m_range.GetMax\\(\\)");
    // Id 2 is already taken by the store's scriptNumber. The type has an alias because the comma
    // between its template arguments would split the macro's argument.
    EXPECT_DEATH(
        {
            TestStore store;
            IntScriptOption again(2, store.number);
        },
                 "m_scriptOptions.find\\(scriptOption->GetId\\(\\)\\) == m_scriptOptions.end\\(\\)");
}

}  // namespace
}  // namespace tvk::quellmark::option
