/*
 * Checks one option at a time through a subclass that counts its apply steps: setting, clamping,
 * lowering, saving, loading and raw access. A change can be refused by the predicate, clamped to
 * the range and told to the handlers around ApplySettingImpl; the tests read the counts, the log
 * and the settings store to see which of this happened. Each option gets a pointer to a Settings
 * store made before it, and all tests but the last need a ready render device.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/marrow5/clientoptions/options/option.h"
#include "hal/render/device/tests/render_test_fixture.h"
#include "log_capture.h"
#include "hal/filesystem/tests/filesystem_sqlfs_test_support.h"

namespace tvk::game::option {
namespace {

// A counting option: how often and with what previous value it applied.
template <class T>
class CountingOption : public Option<T> {
public:
    using Option<T>::Option;
    int m_applied = 0;
    T m_lastPrevious = T(0);
    // Read inside the apply step, to show that the option already holds its new value by then and
    // not the previous one.
    T m_valueSeenByApply = T(0);

protected:
    void ApplySettingImpl(graphics::MW7Core*, graphics::EffectManager*, T previous) override {
        ++m_applied;
        m_lastPrevious = previous;
        m_valueSeenByApply = this->GetValue();
    }
};

// The options on a ready render device (Xvfb with Mesa) and a settings store
// in the temporary home; a second store over the same file reads what the
// first wrote.
class OptionTest : public test::RenderDeviceFixture {
protected:
    void SetUp() override {
        RenderDeviceFixture::SetUp();
        // A skip in the base set-up returns only from that function, so this one has to stop by
        // itself before it asks for contexts.
        if (IsSkipped()) return;
        ASSERT_TRUE(CreateContexts());
        ASSERT_TRUE(IsRenderDeviceReady());
    }
    // Each test keeps its store in a folder of its own.
    static std::unique_ptr<Settings> Store(const char* folder) {
        return std::make_unique<Settings>("Quellmark", folder, "", Settings::USER, "Config", false);
    }
};

TEST_F(OptionTest, AnUnchangedValueAppliesOnlyWhenForced) {
    auto settings = Store("unchanged");
    CountingOption<EnumBloom> bloom(nullptr, settings.get(), "Bloom", {BLOOM_OFF, BLOOM_HIGH});
    bloom.SetValue(BLOOM_MEDIUM, nullptr, nullptr, false);
    ASSERT_EQ(bloom.m_applied, 1);
    test::LogCapture log;
    bloom.SetValue(BLOOM_MEDIUM, nullptr, nullptr, false);
    EXPECT_EQ(bloom.m_applied, 1);
    EXPECT_FALSE(log.Contains("[OPTIONS]"));
    bloom.SetValue(BLOOM_MEDIUM, nullptr, nullptr, true);
    EXPECT_EQ(bloom.m_applied, 2);
    EXPECT_TRUE(log.Contains("[OPTIONS] Changing setting 'Bloom' to 2 (from 2) (FORCED)"));
    bloom.SetValue(EnumBloom(9), nullptr, nullptr, false);  // clamped to High
    EXPECT_EQ(bloom.GetValue(), BLOOM_HIGH);
    EXPECT_EQ(bloom.m_lastPrevious, BLOOM_MEDIUM);
    EXPECT_EQ(bloom.m_valueSeenByApply, BLOOM_HIGH);
    EXPECT_TRUE(log.Contains("[OPTIONS] Changing setting 'Bloom' to 3 (from 2) "));
    // The capture still holds the FORCED line of the set from 2 to 2, so the check names the
    // numbers of this change as well.
    EXPECT_FALSE(log.Contains("to 3 (from 2) (FORCED)"));
}

TEST_F(OptionTest, SavedValuesAndCeilingsComeBackInASecondStore) {
    {
        auto settings = Store("round-trip");
        CountingOption<int> fps(nullptr, settings.get(), "MaxForegroundFps", {5, 300});
        fps.SetValue(-40, nullptr, nullptr, false);  // signed: clamps to the min
        EXPECT_EQ(fps.GetValue(), 5);
        fps.SetValue(144, nullptr, nullptr, false);
        fps.SetMaxLowestValue(120);
        fps.SaveSetting();
        // A one-byte type could be written as a character; the text 255 shows that it is saved as
        // a number, and the load below brings the same 255 back.
        CountingOption<unsigned char> byte(nullptr, settings.get(), "Byte", {0, 255});
        byte.SetValue(255, nullptr, nullptr, false);
        byte.SaveSetting();
        std::string text;
        EXPECT_TRUE(settings->GetValue(text, "Byte"));
        EXPECT_EQ(text, "255");
        EXPECT_TRUE(settings->GetValue(text, "MaxForegroundFps_MaxLower"));
        EXPECT_EQ(text, "120");
        // The first store's writes are synced, and the store itself goes at the end of this block,
        // before the second one opens the same file.
        ASSERT_TRUE(test::Sync(*settings->GetFileSystem()));
    }
    auto again = Store("round-trip");
    CountingOption<int> fps(nullptr, again.get(), "MaxForegroundFps", {5, 300});
    fps.LoadSetting(nullptr, nullptr, false);
    EXPECT_EQ(fps.GetValue(), 144);
    EXPECT_EQ(fps.GetMaxLowestValue(), 120);
    EXPECT_EQ(fps.m_applied, 1);
    CountingOption<unsigned char> byte(nullptr, again.get(), "Byte", {0, 255});
    byte.LoadSetting(nullptr, nullptr, false);
    EXPECT_EQ(byte.GetValue(), 255);

    // useDefault ignores the stored value but still reads the ceiling.
    CountingOption<int> fresh(nullptr, again.get(), "MaxForegroundFps", {5, 300});
    fresh.LoadSetting(nullptr, nullptr, true);
    // The default of this option is the max of its range, 300, although 144 is stored; the ceiling
    // of 120 does not pull it down on loading.
    EXPECT_EQ(fresh.GetValue(), 300);
    EXPECT_EQ(fresh.GetMaxLowestValue(), 120);
}

TEST_F(OptionTest, AOneValueRangeIsNotModifiableAndLoadsItsMax) {
    auto settings = Store("narrowed");
    // The stored 3 is MSAA + FXAA, outside the range of Off alone, so the load has to end at Off
    // instead.
    ASSERT_TRUE(settings->SetValue("Antialiasing", 3));
    CountingOption<EnumAntialiasingMode> aa(nullptr, settings.get(), "Antialiasing", {AA_OFF, AA_OFF});
    EXPECT_FALSE(aa.IsModifiable(nullptr));
    aa.LoadSetting(nullptr, nullptr, false);
    EXPECT_EQ(aa.GetValue(), AA_OFF);
    CountingOption<EnumAntialiasingMode> wide(nullptr, settings.get(), "Antialiasing", {AA_OFF, AA_MSAA_FXAA});
    EXPECT_TRUE(wide.IsModifiable(nullptr));
    EXPECT_FALSE(wide.IsToggle());
    EXPECT_TRUE(CountingOption<EnumOptionToggle>(nullptr, settings.get(), "T", {OPTION_OFF, OPTION_ON}).IsToggle());
}

TEST_F(OptionTest, HandlersAreToldOrThePreviousValueIsKept) {
    auto settings = Store("handlers");
    CountingOption<int> scale(nullptr, settings.get(), "RenderScale", {30, 200});
    scale.SetValue(100, nullptr, nullptr, false);
    // No handler was set for the change from 0 to 100, so the option keeps the 0; the next change
    // has handlers, tells them 100 as previous and leaves nothing kept.
    ASSERT_TRUE(scale.GetUnreportedPrevious().has_value());
    EXPECT_EQ(*scale.GetUnreportedPrevious(), 0);
    std::vector<std::string> calls;
    scale.m_beforeApplyHandler = [&](int v, int p) { calls.push_back("before " + std::to_string(v) + " " + std::to_string(p)); };
    scale.m_afterApplyHandler = [&](int v, int p) { calls.push_back("after " + std::to_string(v) + " " + std::to_string(p)); };
    scale.SetValue(150, nullptr, nullptr, false);
    EXPECT_EQ(calls, (std::vector<std::string>{"before 150 100", "after 150 100"}));
    EXPECT_FALSE(scale.GetUnreportedPrevious().has_value());
    // The predicate refuses: nothing changes, nothing is told.
    scale.m_safeToSetPredicate = [] { return false; };
    // Forcing does not get past the predicate, although 60 lies within 30 to 200.
    scale.SetValue(60, nullptr, nullptr, true);
    EXPECT_EQ(scale.GetValue(), 150);
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(OptionTest, LoweringNeverRaisesTheValue) {
    auto settings = Store("lowering");
    CountingOption<EnumVolumetricLighting> fog(nullptr, settings.get(), "VolumetricLighting",
                                               {VOLUMETRIC_OFF, VOLUMETRIC_ULTRA});
    fog.SetValue(VOLUMETRIC_MEDIUM, nullptr, nullptr, false);
    const int applied = fog.m_applied;
    test::LogCapture log;
    // Ultra is 4 and the value is 2, so the lower of the two is what is already set: no apply
    // step, no log line.
    fog.SetValueIfLower(VOLUMETRIC_ULTRA, nullptr, nullptr);
    EXPECT_EQ(fog.GetValue(), VOLUMETRIC_MEDIUM);
    EXPECT_EQ(fog.m_applied, applied);
    EXPECT_FALSE(log.Contains("[OPTIONS]"));
    fog.SetMaxLowestValue(VOLUMETRIC_LOW);
    // Three numbers compete here, the asked 3, the current 2 and the ceiling 1, and the lowest is
    // taken.
    fog.SetValueIfLower(VOLUMETRIC_HIGH, nullptr, nullptr);  // the ceiling wins
    EXPECT_EQ(fog.GetValue(), VOLUMETRIC_LOW);
    fog.SetValueIfLower(VOLUMETRIC_OFF, nullptr, nullptr);
    EXPECT_EQ(fog.GetValue(), VOLUMETRIC_OFF);
}

TEST_F(OptionTest, AStoredCeilingBelowTheRangeBecomesItsFloor) {
    auto settings = Store("damaged-ceiling");
    ASSERT_TRUE(settings->SetValue("MaxForegroundFps", 100));
    ASSERT_TRUE(settings->SetValue("MaxForegroundFps_MaxLower", -7));
    CountingOption<int> fps(nullptr, settings.get(), "MaxForegroundFps", {5, 300});
    fps.LoadSetting(nullptr, nullptr, false);
    EXPECT_EQ(fps.GetMaxLowestValue(), 5);
    // The lowest of 100, 60 and the raised ceiling 5 is 5; with -7 left as it was, the ceiling
    // would lie below the range's min.
    fps.SetValueIfLower(60, nullptr, nullptr);  // no broken invariant: lowered to the floor
    EXPECT_EQ(fps.GetValue(), 5);
    // Above the range it is kept as stored; lowering still stops at the range.
    ASSERT_TRUE(settings->SetValue("MaxForegroundFps_MaxLower", 900));
    fps.LoadSetting(nullptr, nullptr, false);
    EXPECT_EQ(fps.GetMaxLowestValue(), 900);
}

TEST_F(OptionTest, LabelsAndRawAccess) {
    auto settings = Store("labels");
    CountingOption<render::VSyncMode> vsync(nullptr, settings.get(), "VSync",
                                            {render::VSYNC_MODE_ADAPTIVE, render::VSYNC_MODE_QUARTER});
    // The first value is -1, so a label's index is the value plus 1: -1 finds Adaptive at 0 and 3
    // finds Quarter at 4.
    const ValueLabels labels = vsync.GetValueLabels();
    ASSERT_EQ(labels.size(), 5u);
    EXPECT_STREQ(labels[0], "Adaptive");
    EXPECT_STREQ(labels[4], "Quarter");
    EXPECT_EQ(vsync.GetRawValueRange(), (std::pair<int, int>{-1, 3}));
    EXPECT_TRUE(vsync.CanSetRawValue(-1));
    EXPECT_FALSE(vsync.CanSetRawValue(4));
    vsync.SetRawValue(-1, nullptr, nullptr);
    EXPECT_EQ(vsync.GetRawValue(), -1);
    EXPECT_STREQ(vsync.GetName(), "VSync");
    CountingOption<int> numeric(nullptr, settings.get(), "N", {0, 10});
    EXPECT_EQ(numeric.GetValueLabels().size(), 0u);
    EXPECT_TRUE(numeric.IsAvailable(OPTION_CLIENT_DEFAULT));
    struct Labelled {
        ValueLabels labels;
        const char* last;
    };
    for (const Labelled& l : {Labelled{GetEnumValueNames<EnumAutoSetup>(), "Powersave"},
                              {GetEnumValueNames<EnumAntialiasingMode>(), "MSAA + FXAA"},
                              {GetEnumValueNames<graphics::SSAOPass::Mode>(), "HBAO+"},
                              {GetEnumValueNames<EnumRemoveRoof>(), "All"}}) {
        EXPECT_STREQ(l.labels[l.labels.size() - 1], l.last);
    }
}

// Without a ready device a change is dropped, and a forced load leaves 0.
TEST(OptionWithoutDevice, ChangesAreDroppedUntilTheRendererIsReady) {
    // A plain TEST has no fixture to make a device, and the assertion stops the test if one is
    // there after all.
    ASSERT_FALSE(IsRenderDeviceReady());
    Settings settings("Quellmark", "no-device", "", Settings::USER, "Config", false);
    CountingOption<int> fps(nullptr, &settings, "MaxBackgroundFps", {5, 300});
    fps.LoadSetting(nullptr, nullptr, true);
    // With a device this load would give the max, 300. The 0 is below the min of 5, so the
    // starting value has not been clamped either.
    EXPECT_EQ(fps.GetValue(), 0);
    fps.SetValue(30, nullptr, nullptr, false);
    EXPECT_EQ(fps.GetValue(), 0);
    EXPECT_EQ(fps.m_applied, 0);
}

}  // namespace
}  // namespace tvk::game::option
