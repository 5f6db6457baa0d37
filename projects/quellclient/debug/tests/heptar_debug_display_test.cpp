// "Heptar Settings" on the real debug UI manager and client, its controls
// worked with the mouse and keys the way a developer works them: the effect
// switches and the map rebuild, the sun angle in degrees, the presets
// combo, its buttons and the dependency's own clipboard, and the settings
// read from and applied to the live owners.
#include <SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "clipboard_lock.h"
#include "dummy_video.h"
#include "debug/debug_ui_manager.h"
#include "file_test_folder.h"
#include "hal/clipboard/clipboard.h"
#include "in_game_client.h"
#include "quellclient/client/client.h"
#include "quellclient/debug/heptar_debug_display.h"
#include "quellclient/debug/quell_client_console.h"
#include "quellclient/login/login_attempt.h"
#include "quellclient/scene/build_area.h"
#include "quellclient/scene/scene_draw.h"
#include "quellmark/quellrendercore/logic_thread_heptar.h"
#include "quellmark/torvik3/dash3d/terrain/map_rebuild_handler.h"

namespace tvk::quellmark {
namespace {

// The display size that Frame reports at the start of the frame and again when drawing, so the two
// agree.
constexpr int kWidth = 1280;
constexpr int kHeight = 1024;

// Runs the settings window inside a real debug UI manager beside an in-game client. Input is
// written into the ImGui state and takes effect when Frame runs, so the helpers alternate between
// the two: Open unfolds a group and makes it current, Find sweeps the mouse for an item in it,
// Click presses what Find located, and Type fills the field a click activated.
class HeptarDebugDisplayTest : public ::tvk::test::InGameClientTest {
protected:
    void SetUp() override {
        InGameClientTest::SetUp();
        // The folder is new for each test, so the provider begins with its default presets and
        // nothing saved by another test.
        m_provider = std::make_shared<FileHeptarDebugPresetProvider>(Filename(m_folder / "gfx_presets"));
        auto display = std::make_unique<HeptarDebugDisplay>(m_provider);
        // Taken before the move below empties the unique_ptr. The manager owns the display from
        // then on, and this pointer is valid until TearDown destroys the manager.
        m_display = display.get();
        manager().TransferOwnership(std::move(display));
        HeptarDebugDisplay::SetVisible(true);
        // ImGui knows a window only once it has been submitted in a frame; before this, Window()
        // would find nothing.
        Frame();
    }
    void TearDown() override {
        ::tvk::debug::DebugUIManager::Destroy();
        // The client goes after the manager, so the window is destroyed while the client whose
        // settings it works on still exists.
        InGameClientTest::TearDown();
    }
    static ::tvk::debug::DebugUIManager& manager() { return ::tvk::debug::DebugUIManager::Instance(); }
    static QuellRenderCore_LogicThread_Heptar& renderer() { return QuellRenderCore_LogicThread_Heptar::Instance(); }
    // One whole frame at a fixed step of a sixtieth of a second, so nothing here depends on the
    // real clock.
    void Frame() {
        manager().NotifyFrameStart(1.0f / 60.0f, kWidth, kHeight, math::Rect<int>());
        manager().MainDraw(nullptr, kWidth, kHeight);
    }
    static ImGuiWindow* Window(const char* name = "Heptar Settings") { return ImGui::FindWindowByName(name); }
    // Opens one collapsing header for the next frames; its items are
    // found in its id scope from then on.
    void Open(const char* header) {
        ImGuiWindow* window = Window();
        // A fatal assertion leaves this helper but not the test that called it; the test would go
        // on with the previous group.
        ASSERT_NE(window, nullptr);
        // Writes the header's open state straight into ImGui's storage under the header's own id,
        // so no click is needed to unfold it.
        window->StateStorage.SetInt(window->GetID(header), 1);
        // The most recent call decides where labels are looked up. Groups opened earlier stay
        // unfolded, but their items are no longer found by label alone.
        m_group = window->GetID(header);
        Frame();
    }
    // Where the item of that label is under the mouse: the window swept
    // until the dependency reports it hovered.
    ImVec2 Find(const char* label, ImGuiWindow* window = nullptr) {
        // Decided before the default window is filled in below; afterwards the two cases could not
        // be told apart.
        const bool inGroup = window == nullptr;
        if (window == nullptr) window = Window();
        if (window == nullptr) return ImVec2(-1, -1);
        // ImGui derives an item's id from its label and the scope around it. Labels in the
        // settings window are hashed with the open group's id as the seed; for a window passed in,
        // its own top scope is used.
        const ImGuiID id = inGroup ? ImHashStr(label, 0, m_group) : window->GetID(label);
        ImGuiIO& io = ImGui::GetIO();
        const ImVec2 origin = window->Pos;
        const ImVec2 size = window->Size;
        // The grid is 6 pixels by 24, so an item must be at least about that large to be sure of
        // being hit. The sweep stops at the first hit.
        for (float y = 2; y < size.y; y += 6) {
            for (float x = 8; x < size.x; x += 24) {
                io.MousePos = ImVec2(origin.x + x, origin.y + y);
                // Hovering is worked out while the items are submitted, so every mouse position
                // needs a frame of its own.
                Frame();
                if (GImGui->HoveredId == id) return io.MousePos;
            }
        }
        // A negative x means not found, which Click checks for before pressing. The mouse is left
        // at the last place swept.
        return ImVec2(-1, -1);
    }
    bool Click(const char* label, ImGuiWindow* window = nullptr, bool ctrl = false) {
        const ImVec2 at = Find(label, window);
        if (at.x < 0) return false;
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = at;
        // Ctrl is held for the press frame, where ImGui decides whether a drag control turns into
        // a text field, and let go together with the button.
        io.KeyCtrl = ctrl;
        io.MouseDown[0] = true;
        Frame();
        // An ordinary ImGui button acts on release over the same item, so press and release need
        // separate frames. With both in one frame no press would be seen.
        io.MouseDown[0] = false;
        io.KeyCtrl = false;
        Frame();
        return true;
    }
    // Needs a text field made active by an earlier Click, since the characters go to whichever
    // field has the keyboard.
    void Type(const std::string& text) {
        ImGuiIO& io = ImGui::GetIO();
        for (char c : text) io.AddInputCharacter(unsigned(c));
        Frame();
        // Enter goes down one frame after the characters, so they are in the field before it is
        // confirmed. The release gets a frame too, or a later Enter would not count as a new
        // press.
        io.KeysDown[io.KeyMap[ImGuiKey_Enter]] = true;
        Frame();
        io.KeysDown[io.KeyMap[ImGuiKey_Enter]] = false;
        Frame();
    }
    bool RebuildRequested() { return client().GetBuildArea().IsMapRebuildRequested(); }

    // Declared before the provider and so destroyed after it: the folder outlives this fixture's
    // hold on the provider that uses it.
    tvk::test::TempFolder m_folder;
    std::shared_ptr<FileHeptarDebugPresetProvider> m_provider;
    HeptarDebugDisplay* m_display = nullptr;
    ImGuiID m_group = 0;
};

TEST_F(HeptarDebugDisplayTest, TheOneInstanceIsTheWindowTheCommandShows) {
    EXPECT_EQ(HeptarDebugDisplay::GetInstance(), m_display);
    EXPECT_EQ(m_display->GetTitle(), "Heptar Settings");
    ASSERT_NE(Window(), nullptr);
    EXPECT_EQ(Window()->SizeFull.x, HeptarDebugDisplay::WIDTH);
    EXPECT_EQ(Window()->SizeFull.y, HeptarDebugDisplay::HEIGHT);
    // The volumetrics start thinned out, whatever the renderer holds.
    EXPECT_EQ(m_display->GetVolumetricScatteringParams().m_density, 0.0f);
    EXPECT_EQ(m_display->GetVolumetricScatteringParams().m_edgeSharpness, 40.0f);

    // The close button hides it; it lives on with the manager.
    HeptarDebugDisplay::SetVisible(false);
    // Visibility reaches ImGui with the next frame; until then the window would still count as
    // active.
    Frame();
    EXPECT_FALSE(m_display->IsVisible());
    EXPECT_EQ(HeptarDebugDisplay::GetInstance(), m_display);
    // ImGui keeps its window record after the window stops being submitted, so it can still be
    // found and merely turns inactive.
    EXPECT_FALSE(Window()->Active);

    // "tweak_mw7" is a staff command: a player's line goes to the server.
    QuellClientConsole& console = client().GetOwnConsole();
    console.ExecuteCommand("tweak_mw7", false, "test", 0, false);
    EXPECT_FALSE(m_display->IsVisible());
    // The same line is run again below; the raised staff level is what lets it open the window.
    client().GetLoginAttempt().SetStaffModLevel(Client::ADMIN_STAFF_LEVEL);
    console.Reset();
    console.ExecuteCommand("tweak_mw7", false, "test", 0, false);
    EXPECT_TRUE(m_display->IsVisible());
    EXPECT_EQ(HeptarDebugDisplay::GetInstance(), m_display) << "no second instance";
}

TEST_F(HeptarDebugDisplayTest, SampleLevelsRunFromOffBelowTheMaximum) {
    struct Case {
        int32_t maxLevel;
        std::vector<std::string> names;
    };
    // The list has as many names as the maximum level, but at least "Off", which is why 0 and 1
    // give the same result. Level n above 0 means 2 to the power n samples, so a maximum of 4 ends
    // with level 3, MSAAx8.
    const Case cases[] = {{0, {"Off"}}, {1, {"Off"}}, {3, {"Off", "MSAAx2", "MSAAx4"}},
                          {4, {"Off", "MSAAx2", "MSAAx4", "MSAAx8"}}};
    for (const Case& c : cases) EXPECT_EQ(HeptarDebugDisplay::SampleLevelNamesFor(c.maxLevel), c.names) << c.maxLevel;
}

// The label serves twice: it finds the checkbox on the window and is the key in the display's map
// of active effects.
struct ToggleCase {
    const char* label;
    ::tvk::graphics::EffectType type;
    bool rebuilds;
};
// GoogleTest finds this overload by argument lookup and prints the label for a case instead of its
// raw bytes.
void PrintTo(const ToggleCase& c, std::ostream* out) { *out << c.label; }

class HeptarEffectToggle : public HeptarDebugDisplayTest, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(HeptarEffectToggle, FlipsItsEffectAndOnlyPerModelLightingRebuildsTheMap) {
    const ToggleCase& c = GetParam();
    Open("Effects");
    // The test compares with the state it finds, so it holds whether the effect starts on or off.
    const bool before = renderer().GetEffectList().Contains(c.type);
    ASSERT_FALSE(RebuildRequested());
    ASSERT_TRUE(Click(c.label)) << "the checkbox is on the window";
    EXPECT_EQ(renderer().GetEffectList().Contains(c.type), !before);
    // The window keeps its own map beside the renderer's list, and one click has to change both.
    EXPECT_EQ(m_display->GetActiveEffectsList().at(c.label), !before);
    EXPECT_EQ(RebuildRequested(), c.rebuilds);
}

// Each entry becomes a test with its own fixture, so a rebuild requested by one toggle cannot show
// up in another. "Per-model lighting" is the label for UNLIT_SHADING and the one entry expected to
// rebuild.
INSTANTIATE_TEST_SUITE_P(Toggles, HeptarEffectToggle,
                         ::testing::Values(ToggleCase {"Discretized luminance", ::tvk::graphics::DISCRETIZED_LUMINANCE, false},
                                           ToggleCase {"Light scattering", ::tvk::graphics::LIGHT_SCATTERING, false},
                                           ToggleCase {"Per-model lighting", ::tvk::graphics::UNLIT_SHADING, true},
                                           ToggleCase {"SSAO", ::tvk::graphics::SSAO, false},
                                           ToggleCase {"Sun shadows", ::tvk::graphics::SUNLIGHT_SHADOWS, false},
                                           ToggleCase {"Transitions", ::tvk::graphics::TRANSITIONS, false}));

TEST_F(HeptarDebugDisplayTest, TheSunAngleIsTypedInDegreesAndStoredInRadians) {
    Open("Lighting");
    ::tvk::graphics::SunlightOptions& sun = renderer().GetSunlightOptions();
    sun.SetSunAngle(3.14159265f / 2.0f);
    // The control reads and writes the angle on every frame it is drawn, so converting to degrees
    // and back must not let the value drift.
    Frame();
    EXPECT_NEAR(sun.m_sunAngle, 3.14159265f / 2.0f, 1e-5f) << "shown as 90 and written back unchanged";
    // A copy, not a reference: setting the angle changes the direction in place, and the
    // comparison below needs the old one.
    const math::Vector3T<float> before = sun.m_sunDirection;
    ASSERT_TRUE(Click("Sun Angle", nullptr, true)) << "ctrl and click: the drag becomes a text field";
    Type("180");
    EXPECT_NEAR(sun.m_sunAngle, 3.14159265f, 1e-5f);
    EXPECT_NE(sun.m_sunDirection.x, before.x) << "the direction follows the angle";
}

TEST_F(HeptarDebugDisplayTest, WithoutPresetsApplyAndDeleteDoNothing) {
    while (m_provider->PresetCount() > 0) m_provider->DeletePreset(0);
    Open("Presets");
    EXPECT_EQ(Find("No presets").x, -1.0f) << "the preview is no item of its own";
    // The buttons are still there and take the click with an empty list; what is tested is that
    // they then have no effect.
    ASSERT_TRUE(Click("Apply"));
    ASSERT_TRUE(Click("Delete"));
    EXPECT_FALSE(RebuildRequested()) << "nothing was applied";
    EXPECT_EQ(m_provider->PresetCount(), 0u);
    // "Reset to default" brings the two back, and then Apply applies one.
    ASSERT_TRUE(Click("Reset to default"));
    ASSERT_EQ(m_provider->PresetCount(), 2u);
    ASSERT_TRUE(Click("Apply"));
    // The same flag was false after the first Apply, so this shows that applying a real preset is
    // what sets it.
    EXPECT_TRUE(RebuildRequested());
}

TEST_F(HeptarDebugDisplayTest, DeletingTheLastPresetMovesTheSelectionToTheNewLast) {
    HeptarDebugConfiguration configuration;
    m_provider->SavePreset("Third", configuration);
    ASSERT_EQ(m_provider->PresetCount(), 3u);
    const std::string last = m_provider->PresetName(2);
    Open("Presets");
    // Opens the combo's list, which ImGui makes as a popup window of its own.
    ASSERT_TRUE(Click("Preset"));
    Frame();  // a new list is measured, hidden, for a frame
    Frame();
    // The popup opened last is at the back of the stack; an empty stack gives null, which the next
    // check reports as a list that did not open.
    ImGuiWindow* popup = GImGui->OpenPopupStack.empty() ? nullptr : GImGui->OpenPopupStack.back().Window;
    ASSERT_NE(popup, nullptr) << "the combo's list is open";
    // The list's rows, one a line from the top of the list.
    const ImGuiStyle& style = ImGui::GetStyle();
    ImGuiIO& io = ImGui::GetIO();
    // Aims at the middle of the third row: down past the padding, then two rows of font height
    // plus spacing, then half a line. The fixed 20 pixels keep the mouse in from the left edge.
    io.MousePos = ImVec2(popup->Pos.x + 20.0f, popup->Pos.y + style.WindowPadding.y +
                                                   2.0f * (ImGui::GetFontSize() + style.ItemSpacing.y) +
                                                   ImGui::GetFontSize() / 2.0f);
    io.MouseDown[0] = true;
    Frame();
    io.MouseDown[0] = false;
    Frame();
    EXPECT_EQ(m_display->GetSelectedPreset(), 2u);
    ASSERT_TRUE(Click("Delete"));
    EXPECT_EQ(m_provider->PresetCount(), 2u);
    Frame();
    // With two presets left the valid indices are 0 and 1, so the selected index 2 must come down
    // to 1.
    EXPECT_EQ(m_display->GetSelectedPreset(), 1u);
}

TEST_F(HeptarDebugDisplayTest, SaveWritesTheLiveSettingsUnderTheTypedName) {
    renderer().GetSunlightOptions().SetSunIntensity(0.4f);
    // Changed in the renderer alone. The sun intensity above is read live when saving, but the
    // volumetrics come from the display's copy, so this 3 must not reach the preset.
    renderer().GetVolumetricScatteringParamsMutable().m_density = 3.0f;
    Open("Presets");
    ASSERT_TRUE(Click("Preset name"));
    Type("../Mine");
    ASSERT_TRUE(Click("Save"));
    ASSERT_EQ(m_provider->PresetCount(), 3u);
    EXPECT_EQ(m_provider->PresetName(0), "..-Mine") << "the typed name stays in the folder";
    // The preset is read back through the provider at index 0, where the one just saved is listed.
    const HeptarDebugConfiguration saved = m_provider->PresetConfiguration(0);
    EXPECT_FLOAT_EQ(saved.m_sunlight.m_sunIntensity, 0.4f);
    EXPECT_EQ(saved.m_volumetrics.m_density, 0.0f) << "the window's own copy, not the renderer's";
}

// The clipboard needs the video layer; the dummy driver keeps its text in
// memory.
TEST_F(HeptarDebugDisplayTest, CopyPresetPathFillsOnlyTheDependencysClipboard) {
    const ::tvk::test::ClipboardLock clipboardLock;
    // Held by pointer so that the video layer can be shut down in the middle of the test.
    auto video = std::make_unique<::tvk::test::DummyVideo>();
    if (!video->Start()) GTEST_SKIP() << "no video layer: " << SDL_GetError();
    // A known text in the system clipboard, so that any write to it by the button would show.
    Clipboard::SetText("before", 6);
    Open("Presets");
    const bool clicked = Click("Copy preset path");
    // Read while the video layer is still up, since the dummy driver's text is out of reach once
    // it has been shut down.
    const std::string system = ::tvk::test::DummyVideo::ClipboardText();
    video.reset();
    ASSERT_TRUE(clicked);
    EXPECT_STREQ(ImGui::GetClipboardText(), m_provider->PresetLocation().c_str());
    EXPECT_EQ(system, "before");
}

TEST_F(HeptarDebugDisplayTest, AConfigurationAppliedIsReadBackAndAbsentTogglesStay) {
    HeptarDebugConfiguration wanted = FileHeptarDebugPresetProvider::FullHDPreset();
    // Removing the key is not the same as setting it to false: an effect missing from the map
    // keeps its state in the renderer.
    wanted.m_effects.erase("Light scattering");
    wanted.m_effects["SSAO"] = true;
    wanted.m_fog = {true, 0.25f, 12.0f};
    wanted.m_sunlight.SetSunAngle(1.0f);
    wanted.m_tonemapping = {true, 0.5f, 0.9f, 0.1f};
    wanted.m_volumetrics.m_density = 2.5f;
    // The opposite of the current setting, so the value read back later can match only if applying
    // it really changed something.
    wanted.m_terrainBlend = !heptar::MapRebuildHandler_LogicThread::GetBlendTerrain();
    wanted.m_debugPointLight = true;
    // Switched on beforehand so that "left alone" can be told from "switched off" after the
    // configuration is applied.
    renderer().GetEffectListMutable().Set(::tvk::graphics::LIGHT_SCATTERING, true);
    m_display->SetConfiguration(wanted);
    EXPECT_TRUE(RebuildRequested());
    EXPECT_TRUE(renderer().GetEffectList().Contains(::tvk::graphics::LIGHT_SCATTERING)) << "absent from the map";
    // Applying a configuration hands the volumetrics to the renderer too, whereas merely opening
    // the window does not.
    EXPECT_EQ(renderer().GetVolumetricScatteringParams().m_density, 2.5f);
    // The tone-mapping values land at once, without a transition.
    EXPECT_EQ(renderer().GetPostProcessConfig().m_settings.m_params.m_exposureKey.GetValue(0), 0.5f);

    HeptarDebugConfiguration read;
    // An arbitrary marker: GetConfiguration does not fill in this field, so the number must
    // survive the call.
    read.m_effectTransitionTimeMilliseconds = 77;
    m_display->GetConfiguration(read);
    EXPECT_EQ(read.m_effectTransitionTimeMilliseconds, 77) << "left as passed";
    EXPECT_TRUE(read.m_effects.at("SSAO"));
    // The map read back covers this effect although the applied one had no entry for it, because
    // the values come from the live state.
    EXPECT_TRUE(read.m_effects.at("Light scattering"));
    EXPECT_TRUE(read.m_fog.m_enabled);
    EXPECT_FLOAT_EQ(read.m_fog.m_intensity, 0.25f);
    EXPECT_FLOAT_EQ(read.m_fog.m_startDistance, 12.0f);
    EXPECT_FLOAT_EQ(read.m_sunlight.m_sunAngle, 1.0f);
    EXPECT_EQ(read.m_tonemapping.m_enabled, true);
    EXPECT_FLOAT_EQ(read.m_tonemapping.m_maxWhiteLum, 0.9f);
    EXPECT_FLOAT_EQ(read.m_tonemapping.m_minBlackLum, 0.1f);
    EXPECT_EQ(read.m_terrainBlend, wanted.m_terrainBlend);
    EXPECT_TRUE(read.m_debugPointLight);
    EXPECT_EQ(read.m_volumetrics.m_density, 2.5f);
    // The blend flag is static and would outlive this test. The wanted value was the inverse of
    // the old one, so inverting it again restores the old one.
    heptar::MapRebuildHandler_LogicThread::SetBlendTerrain(!wanted.m_terrainBlend);
}

// Both groups have an "Enabled": each switches its own owner.
TEST_F(HeptarDebugDisplayTest, TheTwoEnabledBoxesSwitchTheirOwnGroups) {
    // A reference to the live flag, so the last check sees its current value; the bool below keeps
    // the earlier one.
    bool& toneMapping = renderer().GetPostProcessConfig().m_colourGradingBloom.m_toneMappingEnabled;
    const bool toneBefore = toneMapping;
    const bool fogBefore = client().GetSceneDraw().GetFog().IsEnabled();
    Open("Tonemapping");
    // Opened second, so the label "Enabled" is looked up in this group. Both boxes are on the
    // window at once, and only the group's id tells them apart.
    Open("Distance fog");
    ASSERT_TRUE(Click("Enabled"));
    EXPECT_NE(client().GetSceneDraw().GetFog().IsEnabled(), fogBefore);
    EXPECT_EQ(toneMapping, toneBefore);
}

TEST_F(HeptarDebugDisplayTest, ChangingOneToneMappingValueMovesAllThreeFromWhereTheyStand) {
    postprocess::PostProcessParams& values = renderer().GetPostProcessConfig().m_settings.m_params;
    // Assigned directly, so the values start at these numbers with no transition under way.
    values.m_exposureKey = 0.2f;
    values.m_minBlackLum = 0.0f;
    values.m_maxWhiteLum = 0.8f;
    Open("Tonemapping");
    ASSERT_TRUE(Click("Exposure", nullptr, true));
    Type("0.6");
    // The target is checked, not the current value, which is still on its way from 0.2.
    EXPECT_FLOAT_EQ(values.m_exposureKey.GetTarget(), 0.6f);
    EXPECT_GT(values.m_exposureKey.GetEndTime(), 0u) << "a transition, not a jump";
    // The two untouched values get the same end time, so all three arrive together even though
    // only the exposure was typed.
    EXPECT_EQ(values.m_minBlackLum.GetEndTime(), values.m_exposureKey.GetEndTime());
    EXPECT_EQ(values.m_maxWhiteLum.GetEndTime(), values.m_exposureKey.GetEndTime());
    // An untouched value is given its own present value as the target, so the shared transition
    // does not change it.
    EXPECT_FLOAT_EQ(values.m_maxWhiteLum.GetTarget(), 0.8f);
}

}  // namespace
}  // namespace tvk::quellmark
