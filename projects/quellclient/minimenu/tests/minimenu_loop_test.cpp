// The minimenu's tick inside a real client, with pointer input through the
// game shell's input queue: a right press opens the menu (trigger 82), a
// click on a row hands that entry to Client::DoAction and closes it
// (trigger 83), a click on the header or a pointer wandering off closes it
// without an action, a click with the menu closed runs the default entry.
// Haptics reach a recording preset sink.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "hal/haptics/haptics.h"
#include "quellclient/actions/action_dispatch.h"
#include "quellclient/client/client.h"
#include "quellclient/minimenu/minimenu.h"
#include "quellclient/options/game_options.h"
#include "quellclient/script/script_runner.h"
#include "quellmark/torvik3/dash3d/picking/mouse_picking_helper.h"
#include "quellmark/torvik3/jstring/tests/test_font.h"
#include "recording_client.h"

namespace tvk::quellmark::minimenu {
namespace {

using H = ClientInputHandler;
using vd2lib::ClientTriggerType;

// Drives the menu through whole ticks and compares what comes out: script triggers, chosen actions
// and haptic presets. Pointer events go into the client's queue, Tick dispatches them to the input
// handler and then runs the menu's loop, and the recorders collect the results. A recording script
// engine, an action watcher and a preset sink are installed in SetUp and taken out again in
// TearDown. Presets arrive only once the main-thread events are executed, so tests pump those
// before looking at them.
struct TriggerRun {
    int32_t trigger, subject, category, maxOps;
    bool operator==(const TriggerRun&) const = default;
};

class RecordingEngine : public ScriptEngine {
public:
    // Stores the call and reports success without running a script, so the list holds the triggers
    // in the order they were raised.
    bool RunTrigger(ClientTriggerType::ID trigger, int32_t subject, int32_t category, int32_t maxOps) override {
        runs.push_back({trigger, subject, category, maxOps});
        return true;
    }
    void RunHook(const HookReq&, int32_t) override {}
    std::vector<TriggerRun> runs;
};

// Starts each test with a closed menu holding Cancel, Walk here, Talk-to and Attack. The sinks
// capture this fixture, so they must be detached before it is destroyed.
class MinimenuLoop : public tvk::test::RecordingClientTest {
protected:
    void SetUp() override {
        RecordingClientTest::SetUp();
        // The screen size is static state that outlives the test, which is why TearDown sets it
        // back to 0.
        javapal::RadiZeved::m_sWid = 800;
        javapal::RadiZeved::m_sHei = 600;
        client().SetSafeArea(20, 0, 0, 0);  // the top 20 rows are not safe
        font = jstring::test::MakeTestFont();
        menu().SetFont(font.get());
        client().GetInputHandler().Init();
        // DispatchInput delivers to registered handlers, so without this the queued events would
        // not reach the menu's input.
        client().RegisterInputHandler(&client().GetInputHandler(), ClientInputHandler::INPUT_SLOT);
        // The engine pointer is global. The previous one is kept so that TearDown can restore it
        // before the recording engine, a member here, is destroyed.
        previousEngine = g_SRStatics.GetEngine();
        g_SRStatics.SetEngine(&engine);
        actions::ActionDispatch::SetWatcher([this](const actions::ActionRequest& r) { chosen.push_back(r); });
        hal::Haptics::Instance().SetPresetSink([this](hal::Haptics::Preset p) { presets.push_back(p); });
        menu().ResetMinimenu();
        const MinimenuSubject ground = MinimenuSubject::CreateSubject("", MinimenuSubjType::GROUND, -1, 0, -1);
        const MinimenuSubject guard =
            MinimenuSubject::CreateSubject("<col=ffff00>Guard", MinimenuSubjType::NPC, 4242, 0, -1);
        menu().AddEntry("Walk here", ground, MinimenuOps::OP_WALK, false, 0, 400, 300, 0);
        menu().AddEntry("Talk-to", guard, MinimenuOps::OP_NPC1, false, 101, 52, 53, 0);
        // The true argument deprioritises the entry: its code 10 is stored as 2010, and the sort
        // in the tick moves it below the plain ops.
        menu().AddEntry("Attack", guard, MinimenuOps::OP_NPC2, true, 101, 52, 53, 0);
    }
    // Everything that uses client() is undone before the base class tears down.
    void TearDown() override {
        hal::Haptics::Instance().SetPresetSink({});
        client().UnregisterInputHandler(ClientInputHandler::INPUT_SLOT);
        actions::ActionDispatch::SetWatcher({});
        g_SRStatics.SetEngine(previousEngine);
        javapal::RadiZeved::m_sWid = 0;
        javapal::RadiZeved::m_sHei = 0;
        RecordingClientTest::TearDown();
    }
    Minimenu& menu() { return client().GetMinimenu(); }
    H& input() { return client().GetInputHandler(); }
    input::InputEventQueue& events() { return client().GetInputEventQueue(); }
    // One tick's worth: the queued events, then the menu's tick.
    void Tick() {
        // Input goes first so that the menu's loop sees a press in the same tick in which it was
        // queued.
        client().DispatchInput();
        menu().GameLoop();
    }
    void EnableHaptics() {
        option::GameOptions& options = client().GetGameOptions();
        options.SetHapticsEnabled(true);
        // The general switch alone is not the whole setup: opening, hovering an entry and running
        // an op each have their own option.
        for (const char* name : {"HapticOnOp", "HapticOnMinimenuOpen", "HapticOnMinimenuEntryHover"})
            ASSERT_TRUE(options.GetOptionByName(name)->SetValueFromString("1")) << name;
    }
    void Open(int32_t x, int32_t y) {
        // The move comes before the press so that the pointer is already at the point when the
        // button goes down. Press and release fall into one tick.
        events().MouseMove(x, y, 0);
        events().PointerPress(0, H::BUTTON_RIGHT, x, y, 0);
        events().PointerRelease(0, H::BUTTON_RIGHT, x, y, 0);
        Tick();
    }
    void LeftClick(int32_t x, int32_t y) {
        events().MouseMove(x, y, 0);
        events().PointerPress(0, H::BUTTON_LEFT, x, y, 0);
        events().PointerRelease(0, H::BUTTON_LEFT, x, y, 0);
        Tick();
    }
    // Depends on the menu's current rectangle, so call it after Open. Half a line down keeps the
    // click clear of the row's borders.
    int32_t RowMiddle(int32_t index) { return menu().RowTop(index) + menu().GetLineHeight() / 2; }

    shared_ptr<jstring::PixfontGeneric> font;
    RecordingEngine engine;
    ScriptEngine* previousEngine = nullptr;
    std::vector<actions::ActionRequest> chosen;
    std::vector<hal::Haptics::Preset> presets;
};

// Runs are compared as whole structs and whole lists, so an extra trigger or a different argument
// fails the test as surely as a missing one.
const TriggerRun kOpened {ClientTriggerType::MINIMENU_OPENED, -1, -1, 500000};
const TriggerRun kClosed {ClientTriggerType::MINIMENU_CLOSED, -1, -1, 500000};

TEST_F(MinimenuLoop, ARightPressOpensTheMenuUnderThePointerAndRunsTrigger82) {
    EnableHaptics();
    Open(400, 300);
    ASSERT_TRUE(menu().IsOpen());
    EXPECT_EQ(engine.runs, (std::vector<TriggerRun> {kOpened}));
    const MinimenuRect r = menu().GetMenuRect();
    EXPECT_LE(r.left, 400);
    EXPECT_GT(r.right, 400);
    EXPECT_EQ(r.top, 300);
    // The input handler keeps the open menu as its current action.
    EXPECT_EQ(input().GetCurrentAction(), H::ACTION_MINIMENU_OPEN);
    EXPECT_TRUE(chosen.empty());
    // The preset is delivered with the main-thread events; before this call the sink need not have
    // seen it.
    m_app->ExecuteMainThreadEvents();
    EXPECT_EQ(presets, (std::vector<hal::Haptics::Preset> {hal::Haptics::IMPACT_LIGHT}));
    // Opened menus take no more entries.
    EXPECT_FALSE(menu().AddEntry("Walk here", MinimenuSubject(), MinimenuOps::OP_WALK, false, 0, 0, 0, 0));
}

TEST_F(MinimenuLoop, WithoutTheHapticOptionsNothingVibrates) {
    Open(400, 300);
    LeftClick(410, RowMiddle(2));
    // Pumping the events matters here too: without it an empty list could just mean that nothing
    // had been delivered yet.
    m_app->ExecuteMainThreadEvents();
    EXPECT_TRUE(presets.empty());
    EXPECT_EQ(chosen.size(), 1u);
}

TEST_F(MinimenuLoop, ARightPressOutsideTheSafeAreaDoesNotOpen) {
    // y = 10 lies within the 20 unsafe rows at the top.
    Open(400, 10);
    EXPECT_FALSE(menu().IsOpen());
    EXPECT_TRUE(engine.runs.empty());
}

TEST_F(MinimenuLoop, AClickOnARowHandsItsEntryOverAsStoredAndCloses) {
    EnableHaptics();
    Open(400, 300);
    // Rows from the top: Talk-to (index 3), Walk here (2), Attack (1, sunk
    // by its offset), Cancel (0).
    ASSERT_EQ(menu().GetEntry(0).GetVerb(), "Cancel");
    ASSERT_EQ(menu().GetEntry(1).GetVerb(), "Attack");
    // Delivers the preset of the opening and drops it, so that the count at the end covers the
    // click alone.
    m_app->ExecuteMainThreadEvents();
    presets.clear();
    LeftClick(410, RowMiddle(1));
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].verb, "Attack");
    EXPECT_EQ(chosen[0].r, 2010) << "R as stored, offset included";
    EXPECT_EQ(chosen[0].x, 52);
    EXPECT_EQ(chosen[0].z, 53);
    EXPECT_EQ(chosen[0].t, 101);
    EXPECT_EQ(chosen[0].subject.typecode, 4242);
    EXPECT_EQ(chosen[0].mouseX, 410);
    EXPECT_FALSE(menu().IsOpen());
    EXPECT_EQ(engine.runs, (std::vector<TriggerRun> {kOpened, kClosed}));
    // An op with the feedback property: the red cross at the click, and the
    // haptic preset of an op.
    EXPECT_TRUE(menu().IsFeedbackRed());
    // The feedback starts at tick 0 and keeps its own position, verb and subject, which are still
    // readable after the menu has closed.
    EXPECT_EQ(menu().GetFeedbackTick(), 0);
    EXPECT_EQ(menu().GetFeedbackX(), 410);
    EXPECT_EQ(menu().GetFeedbackVerb(), "Attack");
    EXPECT_EQ(menu().GetFeedbackSubject(), "<col=ffff00>Guard");
    m_app->ExecuteMainThreadEvents();
    // Only this preset is counted, which leaves room for presets of another kind in the list.
    EXPECT_EQ(std::count(presets.begin(), presets.end(), hal::Haptics::IMPACT_LIGHT), 1);
}

TEST_F(MinimenuLoop, AClickOnTheHeaderClosesWithoutAnAction) {
    Open(400, 300);
    // Two pixels down is still within the top padding of 3, where there is no entry.
    LeftClick(410, menu().GetMenuRect().top + 2);
    EXPECT_FALSE(menu().IsOpen());
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(engine.runs, (std::vector<TriggerRun> {kOpened, kClosed}));
}

TEST_F(MinimenuLoop, TheMenuClosesWhenThePointerWandersMoreThanTenPixelsOff) {
    Open(400, 300);
    const MinimenuRect r = menu().GetMenuRect();
    // Ten pixels past the edge is within the margin and keeps the menu open; the eleventh closes
    // it.
    events().MouseMove(r.right + 10, r.top, 0);
    Tick();
    EXPECT_TRUE(menu().IsOpen());
    events().MouseMove(r.right + 11, r.top, 0);
    Tick();
    EXPECT_FALSE(menu().IsOpen());
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(engine.runs, (std::vector<TriggerRun> {kOpened, kClosed}));
}

TEST_F(MinimenuLoop, AClickWithTheMenuClosedRunsTheDefaultEntry) {
    LeftClick(123, 234);
    EXPECT_FALSE(menu().IsOpen());
    ASSERT_EQ(chosen.size(), 1u);
    // Attack was added last but is deprioritised, so Talk-to is the default.
    EXPECT_EQ(chosen[0].verb, "Talk-to");
    EXPECT_EQ(chosen[0].r, MinimenuOps::OP_NPC1);
    EXPECT_EQ(chosen[0].mouseX, 123);
    EXPECT_EQ(chosen[0].mouseY, 234);
    // The action lasts for the tick of the click and falls back to rest in the next one. No
    // trigger runs, as the menu was never open.
    EXPECT_EQ(input().GetCurrentAction(), H::ACTION_MINIMENU_KEYBOARD);
    Tick();
    EXPECT_EQ(input().GetCurrentAction(), H::ACTION_REST);
    EXPECT_TRUE(engine.runs.empty());
}

TEST_F(MinimenuLoop, AClickOnAMenuOnlyDefaultOpensTheMenu) {
    menu().AddEntry("Inspect", MinimenuSubject(), MinimenuOps::OP_IF_MENU_ONLY, false, 7, 0, 0, 0);
    // The menu-only op sorts below the plain ops; a plain default stays.
    LeftClick(400, 300);
    EXPECT_FALSE(menu().IsOpen());
    ASSERT_EQ(chosen.size(), 1u);

    chosen.clear();
    menu().ResetMinimenu();
    menu().AddEntry("Inspect", MinimenuSubject(), MinimenuOps::OP_IF_MENU_ONLY, false, 7, 0, 0, 0);
    // The first click left its action set; this tick lets it return to rest before the next click.
    Tick();
    LeftClick(400, 300);
    // Above Cancel there is only the menu-only entry, so it is the default, and the click opens
    // the menu instead of running it.
    EXPECT_TRUE(menu().IsOpen());
    EXPECT_TRUE(chosen.empty());
}

TEST_F(MinimenuLoop, APendingBuildHoldsTheTickUntilPickingHasSeenThePointer) {
    // Picking is placed at (1, 1) while the build below asks for (400, 300), so the build stays
    // pending.
    dash3d::MousePickingHelper::SetMouseCoords(1, 1, true);
    menu().SetRightClickBuild(true);
    menu().Build(400, 300, 0, 0);
    ASSERT_TRUE(menu().IsBuildingPending());
    Open(400, 300);
    EXPECT_FALSE(menu().IsOpen()) << "the right press waits for the rebuilt menu";
    // Stands for the rebuild: the reset clears the pending state, and the entry added next gives
    // the menu something to show.
    menu().ResetMinimenu();
    EXPECT_FALSE(menu().IsBuildingPending());
    menu().AddEntry("Walk here", MinimenuSubject(), MinimenuOps::OP_WALK, false, 0, 400, 300, 0);
    // No new press is queued; the right press from before was kept and opens the menu now.
    Tick();
    EXPECT_TRUE(menu().IsOpen());
    // The picking coordinates are static and would otherwise carry over into later tests.
    dash3d::MousePickingHelper::SetMouseCoords(0, 0, false);
}

TEST_F(MinimenuLoop, AScreenDragOverTheMenuClosesItWithoutTrigger83) {
    Open(400, 300);
    // The drag must be the current action before Close runs: Close then leaves that action in
    // place and skips the closing trigger.
    input().SetCurrentAction(H::ACTION_DRAG_SCREEN);
    menu().Close();
    EXPECT_FALSE(menu().IsOpen());
    EXPECT_EQ(input().GetCurrentAction(), H::ACTION_DRAG_SCREEN);
    EXPECT_EQ(engine.runs, (std::vector<TriggerRun> {kOpened}));
}

TEST_F(MinimenuLoop, ResetClosesAnOpenMenu) {
    Open(400, 300);
    menu().ResetMinimenu();
    EXPECT_FALSE(menu().IsOpen());
    // Resetting an open menu closes it with the usual trigger. The reset in SetUp, made while the
    // menu was closed, adds no run.
    EXPECT_EQ(engine.runs, (std::vector<TriggerRun> {kOpened, kClosed}));
}

}  // namespace
}  // namespace tvk::quellmark::minimenu
