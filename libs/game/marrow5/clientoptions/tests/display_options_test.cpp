// The audio, display and interface options in a store on the real core and
// the sound manager on SDL's dummy driver, and the store's two byte records.
#include <cstdlib>

#include "game/marrow5/clientoptions/tests/client_options_fixture.h"
#include "game/marrow5/display/fullscreen.h"
#include "graphics/marrow7/gui/debugoverlay/debug_overlay.h"
#include "hal/haptics/haptics.h"

namespace tvk::game::test {
namespace {

using namespace option;

// Runs the sound, window, language, scale, haptic and overlay options through a store, then the
// two packet formats the store writes. A test fills the stored settings where it needs them, loads
// the store, changes options by id or through their members, and reads the outcome from the
// option, from the object it drives or from the settings written back. Capability changes and
// stored values come before Loaded(), because loading already narrows values to what the device
// can do. The record tests feed a written packet back in, so writing and reading are checked
// against each other.
class DisplayOptionsTest : public ClientOptionsFixture {};

TEST_F(DisplayOptionsTest, WithoutVSyncControlAStoredModeLoadsOff) {
    struct Case {
        bool control, adaptive;
        int64_t stored;
        render::VSyncMode loaded;
        bool modifiable;
    };
    // Whether the mode can be changed follows v-sync control alone, while adaptive support decides
    // the fate of -1. Rows two and four differ just in that flag: the stored -1 loads as off
    // without it and as adaptive with it. A stored 2 is lost only where there is no control.
    const Case cases[] = {{false, false, 2, render::VSYNC_MODE_OFF, false},
                          {true, false, -1, render::VSYNC_MODE_OFF, true},
                          {true, false, 2, render::VSYNC_MODE_HALF, true},
                          {true, true, -1, render::VSYNC_MODE_ADAPTIVE, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        tvk::test::CapsOverride caps;
        caps.Get().m_VSyncControl = c.control;
        caps.Get().m_AdaptiveVSync = c.adaptive;
        Store({{"Version", 8}, {"VSync", c.stored}});
        ClientOptions& options = Loaded();
        // Keeps the store from writing itself back when it goes, so one case's corrected mode
        // cannot turn into the stored mode of the next.
        options.SetSaveOnDestroy(false);
        EXPECT_EQ(options.m_vsync.GetValue(), c.loaded);
        EXPECT_EQ(options.m_vsync.IsModifiable(m_core.get()), c.modifiable);
    }
}

TEST_F(DisplayOptionsTest, AVolumeWithoutTheSoundManagerIsKeptAndReachesItLater) {
    ClientOptions& options = Loaded();
    // The first change must find no sound manager, or the warning path below would not run.
    ASSERT_EQ(SoundManager::InstancePtr(), nullptr);
    tvk::test::LogCapture log;
    // Applying fails here, but the value is still taken: the option holds 40 and does not fall
    // back to its earlier volume.
    options.SetOptionValue(ClientOptionId::VolumeMainMusic, 40, m_core.get(), Effects());
    EXPECT_TRUE(log.Contains("Could not apply setting VolumeMainMusic because the sound manager is unavailable"));
    EXPECT_EQ(options.GetOptionValue(ClientOptionId::VolumeMainMusic), 40);
    {
        // The manager is never handed to the options; they find it through the global instance. It
        // lives for this block only.
        SoundManager sound(nullptr, {}, {}, {});
        options.SetOptionValue(ClientOptionId::VolumeMainMusic, 60, m_core.get(), Effects());
        EXPECT_EQ(sound.GetVolume(VOLUME_MUSIC), 60);
        options.SetOptionValue(ClientOptionId::VolumeMaster, 300, m_core.get(), Effects());  // clamped
        EXPECT_EQ(sound.GetVolume(VOLUME_MASTER), 255);
        // Each volume reaches its own sound class.
        struct Case {
            ClientOptionId id;
            SoundVolumeClass volumeClass;
        };
        const Case cases[] = {{ClientOptionId::VolumeMainEffects, VOLUME_EFFECTS},
                              {ClientOptionId::VolumeBackgroundEffects, VOLUME_AMBIENT},
                              {ClientOptionId::VolumeSpeech, VOLUME_VOICEOVER},
                              {ClientOptionId::VolumeMainMusic, VOLUME_MUSIC},
                              {ClientOptionId::VolumeLoginMusic, VOLUME_LOGIN_MUSIC},
                              {ClientOptionId::VolumeMaster, VOLUME_MASTER}};
        // The increment comes before use, so the six cases get 11 to 16. As no two share a number,
        // a volume that turns up in a second class shows a crossed route.
        int value = 10;
        for (const Case& c : cases) {
            options.SetOptionValue(c.id, ++value, m_core.get(), Effects());
            // Goes over the whole table after each change: the matching class must hold the new
            // value and the other five must not.
            for (const Case& other : cases) {
                if (other.id == c.id) EXPECT_EQ(sound.GetVolume(other.volumeClass), value) << int(c.id);
                else EXPECT_NE(sound.GetVolume(other.volumeClass), value) << int(c.id) << " " << int(other.id);
            }
        }
    }
    // The capture covers the whole test, so the single warning belongs to the change to 40; the
    // changes made while the manager existed added none.
    EXPECT_EQ(log.Count("because the sound manager is unavailable"), 1u);
}

TEST_F(DisplayOptionsTest, AWindowThatCannotGoFullScreenStopsAtResizable) {
    // The stored 3 asks for a mode this window cannot enter, and just the width is stored, so that
    // the missing height can be seen too.
    Store({{"Version", 8}, {"WindowMode", 3}, {"FullScreenWidth", 1920}});
    ClientOptions& options = Loaded();
    EXPECT_EQ(options.m_windowMode.GetValue(), WINDOW_MODE_RESIZABLE);
    EXPECT_FALSE(options.m_windowMode.IsModifiable(m_core.get()));
    EXPECT_FALSE(options.m_windowMode.ApplyFullscreenMode(m_core.get()));
    // The two start values differ from what is expected, so both outputs must really be written:
    // width goes from 0 to 1920 and height from -1 to 0.
    int32_t width = 0;
    int32_t height = -1;
    options.m_windowMode.GetFullscreenResolution(width, height);
    EXPECT_EQ(width, 1920);
    EXPECT_EQ(height, 0);  // absent: left as it was
    EXPECT_EQ(fullscreen::GetNumAvailableResolutions(graphics::MW7Core::GetRenderContext()), 0);
    EXPECT_FALSE(fullscreen::IsFullScreen(graphics::MW7Core::GetRenderContext()));
    // With no resolutions there is no valid index. Width still holds 1920 from above, so reading 0
    // shows that the outputs are cleared and not left alone.
    fullscreen::GetAvailableResolution(width, height, -1, graphics::MW7Core::GetRenderContext());
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    // Both sizes are written on every save, whatever the mode.
    options.m_windowMode.SetFullscreenResolution(1280, 720);
    // The save also makes the fallback permanent: the stored window mode 3 becomes 2. The sizes
    // are plain numbers with no _MaxLower entry beside them, unlike the language in the next test.
    options.SaveSettings();
    EXPECT_EQ(Stored("FullScreenWidth"), "1280");
    EXPECT_EQ(Stored("FullScreenHeight"), "720");
    EXPECT_EQ(Stored("FullScreenWidth_MaxLower"), "");
    EXPECT_EQ(Stored("WindowMode"), "2");
}

TEST_F(DisplayOptionsTest, ANewLanguageIsWrittenAtOnce) {
    ClientOptions& options = Loaded();
    // With saving on destruction off and no call to SaveSettings(), whatever is found stored below
    // was written by the option itself.
    options.SetSaveOnDestroy(false);
    options.SetOptionValue(ClientOptionId::Language, LANGUAGE_GERMAN, m_core.get(), Effects());
    // The option writes a pair: the value, and the top of its range under _MaxLower. Four
    // languages numbered from 0 give 3.
    EXPECT_EQ(Stored("Language"), "1");
    EXPECT_EQ(Stored("Language_MaxLower"), "3");
    EXPECT_EQ(Stored("Version"), "");  // the store itself was not saved
    // Spanish lies beyond the top of the range, so it is brought down to the last language offered
    // instead of being refused.
    options.SetOptionValue(ClientOptionId::Language, LANGUAGE_SPANISH, m_core.get(), Effects());
    EXPECT_EQ(options.m_language.GetValue(), LANGUAGE_PORTUGUESE_BR);  // four languages offered
}

TEST_F(DisplayOptionsTest, NegativeRawScalesTakeTheSmallestScale) {
    ClientOptions& options = Loaded();
    struct Case {
        ClientOptionId id;
        int raw;
        int expected;
    };
    // The rows go below, inside and above each range. The game scale runs from 30 to 200, so -5
    // becomes 30 and 900 becomes 200; the interface scale runs from 10 to 400, so -1 becomes 10
    // and 401 becomes 400.
    const Case cases[] = {{ClientOptionId::GameRenderScale, -5, 30},   {ClientOptionId::GameRenderScale, 150, 150},
                          {ClientOptionId::GameRenderScale, 900, 200}, {ClientOptionId::InterfaceScale, -1, 10},
                          {ClientOptionId::InterfaceScale, 250, 250},  {ClientOptionId::InterfaceScale, 401, 400}};
    for (const Case& c : cases) {
        options.SetOptionValue(c.id, c.raw, m_core.get(), Effects());
        EXPECT_EQ(options.GetOptionValue(c.id), c.expected) << c.raw;
    }
    // The question is put to the raw number, before any clamping. SetOptionValue() takes -5 and
    // stores 30, yet CanSetOptionValue() answers false for the same -5, so the two are not
    // interchangeable.
    EXPECT_FALSE(options.CanSetOptionValue(ClientOptionId::GameRenderScale, -5));
    EXPECT_TRUE(options.CanSetOptionValue(ClientOptionId::GameRenderScale, 30));
    // The option counts in percent and the scale manager in fractions: 50 arrives as 0.5.
    options.SetOptionValue(ClientOptionId::GameRenderScale, 50, m_core.get(), Effects());
    EXPECT_FLOAT_EQ(m_core->GetScaleManager().GetGameScale(), 0.5f);
}

TEST_F(DisplayOptionsTest, HapticsFollowTheSwitch) {
    ClientOptions& options = Loaded();
    // Switching on first and off second checks both directions, whatever state the shared haptics
    // instance was in before.
    options.SetOptionValue(ClientOptionId::HapticFeedback, OPTION_ON, m_core.get(), Effects());
    EXPECT_TRUE(hal::Haptics::Instance().GetEnabled());
    options.SetOptionValue(ClientOptionId::HapticFeedback, OPTION_OFF, m_core.get(), Effects());
    EXPECT_FALSE(hal::Haptics::Instance().GetEnabled());
}

TEST_F(DisplayOptionsTest, DiagnosticsShowTheAttachedOverlay) {
    ClientOptions& options = Loaded();
    // The changes that follow start from on; the off and on steps then bring the value back to
    // where it began.
    ASSERT_EQ(options.GetOptionValue(ClientOptionId::Diagnostics), OPTION_ON);
    // With no overlay attached only the value changes.
    options.SetOptionValue(ClientOptionId::Diagnostics, OPTION_OFF, m_core.get(), Effects());
    options.SetOptionValue(ClientOptionId::Diagnostics, OPTION_ON, m_core.get(), Effects());
    EXPECT_EQ(options.GetOptionValue(ClientOptionId::Diagnostics), OPTION_ON);

    input::Input input;
    graphics::FontHelpers helpers;
    // Assigning the member only attaches the overlay. Nothing is pushed to it until the option is
    // applied or UpdateDiagnosticsVisibility() runs.
    options.m_diagnostics.m_debugOverlay = make_shared<DebugOverlay>(input, *m_core, helpers, false);
    DebugOverlay& overlay = *options.m_diagnostics.m_debugOverlay;
    // Both graph flags start opposite to what is expected later: this one has to go from false to
    // true and the expanded state from true to false, so neither check can pass without the
    // update.
    DebugOverlayGraphSection::m_showGraphs = false;
    ASSERT_TRUE(overlay.GetExpandGraphs());
    // Attached after the change: nothing until the option is applied again.
    EXPECT_FALSE(overlay.GetShow());
    // Pushes the value the option already holds, on, to the overlay without a new change of value.
    options.m_diagnostics.UpdateDiagnosticsVisibility();
    EXPECT_TRUE(overlay.GetShow());
    EXPECT_FALSE(overlay.GetExpandGraphs());
    EXPECT_TRUE(DebugOverlayGraphSection::m_showGraphs);
    options.SetOptionValue(ClientOptionId::Diagnostics, OPTION_OFF, m_core.get(), Effects());
    EXPECT_FALSE(overlay.GetShow());
    // The overlay was built on the local input and font helpers, while the option belongs to the
    // store, which outlives this body. Letting go here destroys the overlay before they go.
    options.m_diagnostics.m_debugOverlay.reset();
}

// ---- Byte records ----

std::vector<uint8_t> Bytes(const Packet& packet) {
    // Returns a copy, so a caller may pass a packet that dies at the end of the expression, as the
    // one from SerialiseForServer() does.
    return std::vector<uint8_t>(packet.GetDataPtr(), packet.GetDataPtr() + packet.GetSize());
}

TEST_F(DisplayOptionsTest, TheServerRecordHoldsTheValuesBetweenItsFixedBytes) {
    tvk::test::CapsOverride caps;
    caps.Get().m_VSyncControl = caps.Get().m_AdaptiveVSync = true;
    ClientOptions& options = Loaded();
    // Counted through the id, 0 is the adaptive mode; in the settings the same mode is -1.
    options.SetOptionValue(ClientOptionId::VSync, 0, m_core.get(), Effects());  // Adaptive
    options.SetOptionValue(ClientOptionId::MaxForegroundFps, 258, m_core.get(), Effects());
    options.SetOptionValue(ClientOptionId::VolumeMainEffects, 11, m_core.get(), Effects());
    options.SetOptionValue(ClientOptionId::VolumeLoginMusic, 15, m_core.get(), Effects());
    options.SetOptionValue(ClientOptionId::VolumeMaster, 99, m_core.get(), Effects());
    const std::vector<uint8_t> record = Bytes(*options.SerialiseForServer());
    // Stops the test on a wrong length, since the checks below index up to byte 57 and would read
    // past the end of a shorter record.
    ASSERT_EQ(record.size(), 58u);
    EXPECT_EQ(std::vector<uint8_t>(record.begin(), record.begin() + 3), (std::vector<uint8_t>{38, 1, 0}));
    EXPECT_EQ(record[6], 5);
    EXPECT_EQ(record[9], 1);
    EXPECT_EQ(record[19], REMOVE_ROOF_SELECTIVE);
    EXPECT_EQ(record[27], WINDOW_MODE_RESIZABLE);
    EXPECT_EQ(record[33], 255);
    EXPECT_EQ(record[36], 1);  // 258 big-endian
    EXPECT_EQ(record[37], 2);
    EXPECT_EQ(record[38], 0);
    EXPECT_EQ(record[39], 15);
    // A two-byte number with the high byte first, as with the frame rate above: 258 is 1 * 256 +
    // 2, and 100 is 0 * 256 + 100.
    EXPECT_EQ(record[40] * 256 + record[41], 100);
    EXPECT_EQ(record[52], 11);
    EXPECT_EQ(record[56], 15);
    EXPECT_EQ(record[57], 1);
    EXPECT_EQ(std::vector<uint8_t>(record.begin() + 46, record.begin() + 52), (std::vector<uint8_t>{4, 0, 0, 0, 0, 1}));
    // Searches the whole record instead of one position, so 99 must not be the value of any other
    // byte.
    EXPECT_EQ(std::count(record.begin(), record.end(), 99), 0) << "the master volume is not sent";
}

TEST_F(DisplayOptionsTest, AProfileRecordReadsBackIntoASecondStore) {
    tvk::test::CapsOverride caps;
    caps.Get().m_VSyncControl = caps.Get().m_AdaptiveVSync = true;
    ClientOptions& first = Loaded();
    first.SetSaveOnDestroy(false);
    first.SetOptionValue(ClientOptionId::VSync, 0, m_core.get(), Effects());
    first.SetOptionValue(ClientOptionId::RemoveRoofStored, REMOVE_ROOF_NONE, m_core.get(), Effects());
    first.SetOptionValue(ClientOptionId::DrawDistance, 3, m_core.get(), Effects());
    first.SetOptionValue(ClientOptionId::Brightness, 4, m_core.get(), Effects());
    first.SetOptionValue(ClientOptionId::MaxBackgroundFps, 25, m_core.get(), Effects());
    // Goes round the range check, so that the record really carries 1000 and the reading side has
    // to do the clamping. It ends as 300 in the second store.
    first.m_maxForegroundFps.SetValueInternal(1000);  // beyond any range
    std::unique_ptr<Packet> named = first.GetGraphicsOptions("Evening");
    std::unique_ptr<Packet> unnamed = first.GetGraphicsOptions(nullptr);
    // A name adds its characters and one closing byte: the 7 letters of Evening make 8. A null
    // name adds nothing.
    EXPECT_EQ(named->GetSize(), 34u + 8u);
    EXPECT_EQ(unnamed->GetSize(), 34u);
    EXPECT_EQ(Bytes(*unnamed)[21], 0xFF) << "VSync as a signed byte";

    // From here on just the two packets are used, so what the second store takes over comes from
    // their bytes and not from shared settings.
    Store({{"Version", 8}});
    ClientOptions& second = Loaded();
    second.SetSaveOnDestroy(false);
    std::string name = "kept";
    // Writing has moved the packet's position on, so it must go back to the start before it is
    // read.
    named->SetPos(0);
    ASSERT_TRUE(second.SetGraphicsOptions(name, *named, m_core.get(), Effects()));
    EXPECT_EQ(name, "Evening");
    EXPECT_EQ(second.m_vsync.GetValue(), render::VSYNC_MODE_ADAPTIVE);
    EXPECT_EQ(second.m_removeRoofStored.GetValue(), REMOVE_ROOF_NONE);
    EXPECT_EQ(second.m_removeRoofInForce.GetValue(), REMOVE_ROOF_SELECTIVE) << "the roof in force does not follow";
    EXPECT_EQ(second.m_drawDistance.GetValue(), graphics::GRAPHICS_QUALITY_ULTRA);
    EXPECT_EQ(second.m_brightness.GetValue(), BRIGHTNESS_4);
    EXPECT_EQ(second.m_maxBackgroundFps.GetValue(), 25);
    EXPECT_EQ(second.m_maxForegroundFps.GetValue(), 300);

    name = "kept";
    unnamed->SetPos(0);
    // Moves brightness away from 4, so that finding 4 again proves the unnamed record was applied.
    second.SetOptionValue(ClientOptionId::Brightness, 0, m_core.get(), Effects());
    EXPECT_TRUE(second.SetGraphicsOptions(name, *unnamed, m_core.get(), Effects()));
    EXPECT_EQ(name, "kept");
    EXPECT_EQ(second.m_brightness.GetValue(), BRIGHTNESS_4);
}

TEST_F(DisplayOptionsTest, ARecordWithoutSettingsOrCutShortChangesNothing) {
    ClientOptions& options = Loaded();
    options.SetSaveOnDestroy(false);
    // Brightness is 1 in the record and 3 in the store. A bad record that was applied even in part
    // could show up as a 1 at the end.
    options.SetOptionValue(ClientOptionId::Brightness, 1, m_core.get(), Effects());
    std::unique_ptr<Packet> record = options.GetGraphicsOptions("Cut");
    const std::vector<uint8_t> bytes = Bytes(*record);
    options.SetOptionValue(ClientOptionId::Brightness, 3, m_core.get(), Effects());

    std::vector<uint8_t> empty = bytes;
    // A leading 0 marks a record without settings. The other bytes stay as they were, so the
    // refusal rests on this byte alone.
    empty[0] = 0;
    Packet noSettings(empty);
    std::string name = "kept";
    EXPECT_FALSE(options.SetGraphicsOptions(name, noSettings, m_core.get(), Effects()));
    // Cuts at nothing, after the first byte, inside the settings and one byte before the end. Even
    // the last must leave name and brightness alone, so the length has to be proved before
    // anything is changed.
    for (size_t cut : {size_t(0), size_t(1), size_t(5), bytes.size() - 1}) {
        Packet shortRecord(std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut));
        EXPECT_FALSE(options.SetGraphicsOptions(name, shortRecord, m_core.get(), Effects())) << cut;
    }
    EXPECT_EQ(name, "kept");
    EXPECT_EQ(options.m_brightness.GetValue(), BRIGHTNESS_3);
}

TEST_F(DisplayOptionsTest, ARecordWhoseEveryChangeIsRefusedAnswersFalse) {
    ClientOptions& options = Loaded();
    options.SetSaveOnDestroy(false);
    options.SetOptionValue(ClientOptionId::Brightness, 1, m_core.get(), Effects());
    // Two options will differ from the record, 1 against 3 and 20 against 30. Without a difference
    // nothing could be refused and the call would answer true, as the last check shows.
    options.SetOptionValue(ClientOptionId::MaxBackgroundFps, 20, m_core.get(), Effects());
    const std::vector<uint8_t> record = Bytes(*options.GetGraphicsOptions(nullptr));
    options.SetOptionValue(ClientOptionId::Brightness, 3, m_core.get(), Effects());
    options.SetOptionValue(ClientOptionId::MaxBackgroundFps, 30, m_core.get(), Effects());
    // As while the renderer cannot take changes: every option refuses.
    auto refuse = [](auto&... option) { ((option.m_safeToSetPredicate = [] { return false; }), ...); };
    // The two options that differ must be in this list. One left out would accept its change and
    // turn the expected false into true.
    refuse(options.m_antialiasingMode, options.m_antialiasingQuality, options.m_bloom, options.m_brightness,
           options.m_drawDistance, options.m_flickeringEffects, options.m_groundBlending, options.m_groundDecor,
           options.m_lightingQuality, options.m_shadows, options.m_shadowQuality, options.m_removeRoofStored,
           options.m_textures, options.m_windowMode, options.m_ambientOcclusion, options.m_reflections,
           options.m_vsync, options.m_anisotropicFiltering, options.m_volumetricLighting, options.m_customCursors,
           options.m_maxForegroundFps, options.m_maxBackgroundFps, options.m_gameRenderScale,
           options.m_interfaceScale);
    std::string name;
    Packet refused(record);
    EXPECT_FALSE(options.SetGraphicsOptions(name, refused, m_core.get(), Effects()));
    EXPECT_EQ(options.m_brightness.GetValue(), BRIGHTNESS_3);
    // One change that is taken makes it a success.
    options.m_brightness.m_safeToSetPredicate = nullptr;
    // Brightness goes back to 1 while the background rate still refuses and stays at 30, so a
    // record can be applied in part and still count as a success.
    Packet partly(record);
    EXPECT_TRUE(options.SetGraphicsOptions(name, partly, m_core.get(), Effects()));
    EXPECT_EQ(options.m_brightness.GetValue(), BRIGHTNESS_1);
    EXPECT_EQ(options.m_maxBackgroundFps.GetValue(), 30);
    // A record the store holds already needs no change.
    options.m_maxBackgroundFps.m_safeToSetPredicate = nullptr;
    // Taken from the store as it stands, with brightness 1 and rate 30. Most options still refuse
    // changes, yet the answer is true, because no change is asked of them.
    Packet same(Bytes(*options.GetGraphicsOptions(nullptr)));
    EXPECT_TRUE(options.SetGraphicsOptions(name, same, m_core.get(), Effects()));
}

}  // namespace
}  // namespace tvk::game::test
