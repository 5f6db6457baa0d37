// The tweak toolkit without a graphics core: events queued and delivered
// later, the name check, colours, bound adders, the root's scrolling, focus
// walk and shown detection, and the value rules of the controls. Sizes come
// from a font made by our encoder (metrics only; nothing is drawn here).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assert_capture.h"
#include "bytepacking/packet_view.h"
#include "cachegen/engine_font_encoder.h"
#include "cachegen/typeface_font_encoder.h"
#include "graphics/fonts/font.h"
#include "graphics/fonts/font_metrics.h"
#include "hal/input/input_state.h"
#include "hal/input/key_codes.h"
#include "tvl/string/string_enum.h"
#include "tweaky/button.h"
#include "tweaky/check_box.h"
#include "tweaky/colour_picker.h"
#include "tweaky/container.h"
#include "tweaky/container_group.h"
#include "tweaky/edit_field.h"
#include "tweaky/enum_chooser.h"
#include "tweaky/gradient_slider.h"
#include "tweaky/label.h"
#include "tweaky/list.h"
#include "tweaky/size_control.h"
#include "tweaky/slider.h"
#include "tweaky/swatch.h"
#include "tweaky/testsupport/queued_host.h"
#include "tweaky/tweaky.h"

namespace tvk::tweak {
namespace {

// A glyph sheet that is never placed: sizes work, nothing is drawn.
class UnplacedSheet : public graphics::FontGlyphSheet {
public:
    // Returning false leaves both out parameters untouched, so a caller has to test the result
    // before it uses the texture or the rectangle.
    bool GetPlacement(const render::Texture*&, math::Rect<float>&) const override { return false; }
};

using Names = std::vector<std::pair<std::string, Event::Name>>;

// Records every event a handler receives, by control text and name.
struct Recorder {
    // Entries stand in order of delivery, not of raising. Tests clear the list between phases so
    // that a later check counts only what happened since.
    Names seen;
    // The returned handler holds a plain pointer to this Recorder, so the Recorder must stay alive
    // and in place until the last queued event has been delivered. An event without a control is
    // recorded under an empty name.
    Handler Listen() {
        return [this](const Event& e) { seen.emplace_back(e.control ? e.control->GetText() : "", e.name); };
    }
};

// The fixture gives each test a new root and a queue that runs only on Drain. Tests that measure
// or draw call GiveFont first; the others work on values and events alone.
class TweakModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The minimum height is static and outlives a root, so it is set again before each test.
        // Otherwise a test that toggled it would change the row heights of the next one.
        Tweaky::SetControlMinHeight(15);
        m_root = tvk::make_shared<Tweaky>(nullptr, nullptr, nullptr);
    }
    void TearDown() override {
        // Key state is also static. A modifier left down would carry over and change what Tab or
        // Backspace does in the following test.
        for (int key : {input::KEY_SHIFT_LEFT, input::KEY_CONTROL_LEFT}) input::InputState::OnKeyUp(key);
        m_root.reset();
    }
    // A font whose metrics the sizes use; nothing draws without a core.
    void GiveFont() {
        // The static local runs the rasterising once, on the first call, and later tests share the
        // result. Only the encoding and loading below are repeated for each test.
        static const cachegen::EngineSpriteFont font = [] {
            cachegen::TypefaceFont face;
            std::string error;
            // EXPECT is used because a failing ASSERT returns without a value, which does not
            // compile in a lambda that returns a font.
            EXPECT_TRUE(cachegen::RasteriseTypeface(cachegen::kSansTypeface, 11, face, error)) << error;
            return cachegen::EngineSpriteFontFromTypeface(face);
        }();
        // The metrics go through the packet format instead of being filled in by hand, so the
        // sizes come from the same loader that reads encoded fonts. The byte buffer stays in scope
        // until loading is done, as the view is built on its pointer.
        const cachegen::Bytes bytes = cachegen::EncodeEngineFontMetrics(font.record);
        PacketView view(bytes.data(), bytes.size());
        auto metrics = tvk::make_shared<graphics::FontMetrics>();
        // A failing ASSERT returns from GiveFont only. The test body then goes on with m_font
        // still unset.
        ASSERT_TRUE(metrics->LoadFromPacket(1, view));
        m_font = tvk::make_shared<graphics::Font>(metrics, tvk::make_shared<UnplacedSheet>());
        m_root->SetFont(m_font);
    }
    // Declared first, so it is built before the root and destroyed after it. The root therefore
    // has its host for its whole life.
    test::QueuedHost m_host;
    shared_ptr<Tweaky> m_root;
    shared_ptr<graphics::Font> m_font;
};

TEST_F(TweakModelTest, CheckBoxReleaseDeliversClickedThenChangedAfterTheCall) {
    Recorder r;
    shared_ptr<CheckBox> box = m_root->AddCheckBox("Box", r.Listen());
    EXPECT_TRUE(box->OnClick(0, 0, true));
    EXPECT_TRUE(box->OnClick(0, 0, false));
    // The tick changes inside the call, while the events about it wait in the queue. A handler
    // therefore sees the new state when it runs.
    EXPECT_TRUE(box->IsTicked());
    EXPECT_TRUE(r.seen.empty());  // nothing inside the raising call
    m_host.Drain();
    EXPECT_EQ(r.seen, (Names{{"Box", Event::Clicked}, {"Box", Event::Changed}}));
}

TEST_F(TweakModelTest, RemovedControlStillReceivesItsQueuedEvent) {
    // Declared outside the block because the handler writes to it by reference during Drain, after
    // the block has ended.
    bool alive = false;
    {
        Container* top = m_root->GetRoot().get();
        shared_ptr<Button> button = top->AddButton("Go", [&alive](const Event& e) {
            alive = e.control && e.control->GetText() == "Go";
        });
        button->OnClick(0, 0, false);
        // Clear drops the tree's reference and the end of the block drops the local one. For the
        // handler to read the text after that, the queued event itself has to keep the button
        // alive.
        top->Clear();  // the tree lets go of it
    }
    m_host.Drain();
    EXPECT_TRUE(alive);
}

TEST_F(TweakModelTest, ReplacingTheHandlerLeavesQueuedCallsAlone) {
    int first = 0;
    int second = 0;
    shared_ptr<Button> button = m_root->AddButton("B", [&first](const Event&) { ++first; });
    button->OnClick(0, 0, false);
    // The queued call keeps the handler that was set when the event was raised. The new one takes
    // effect for later events only, so the first counter ends at 1 and the second stays at 0.
    button->SetHandler([&second](const Event&) { ++second; });
    m_host.Drain();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

TEST_F(TweakModelTest, NameWithEqualsAsserts) {
    // The capture must exist before the label is made, because the name check runs during
    // construction.
    tvk::test::AssertCapture capture;
    tvk::make_shared<Label>("a=b");
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.LastMessage(), "Error: Tweaky control name cannot contain '='");
    EXPECT_EQ(capture.Asserts()[0].file, "libs/tweaky/Tweaky_Control");
}

TEST_F(TweakModelTest, ColourHighlightScalesAndClamps) {
    struct Case {
        uint32_t colour;
        bool highlight;
        uint32_t expected;
    };
    // The expected values fit each colour byte times 1.4, cut to a whole number and held at 255,
    // with the lowest byte (alpha) left alone. For 0x70 that is 112 * 1.4 = 156.8, giving 156 or
    // 0x9C; for 0xE0 it is 313.6, held at 0xFF. Without highlight the colour passes through
    // unchanged.
    const Case cases[] = {{0xE0E0E0FFu, true, 0xFFFFFFFFu}, {0x707070FFu, true, 0x9C9C9CFFu},
                          {0x70707080u, false, 0x70707080u}, {0x10203040u, true, 0x162C4340u}};
    shared_ptr<Label> label = m_root->GetRoot()->AddLabel("L");
    m_root->GetRoot()->SetTweaky(weak_ptr<Tweaky>(m_root));
    shared_ptr<Label> inTree = tvk::make_shared<Label>("M");
    m_root->Add(inTree);
    for (const Case& c : cases) {
        inTree->SetColour(c.colour, c.highlight);
        // The colour is set on the control but read back from the root, so this also checks the
        // way from a control in the tree to its root.
        EXPECT_EQ(m_root->GetColour(), c.expected) << std::hex << c.colour;
    }
}

TEST_F(TweakModelTest, TickableLoadsOnlyOneAsTicked) {
    struct Case {
        bool before;
        const char* text;
        bool after;
        size_t events;
    };
    // Only the exact text "1" means ticked, so "true" unticks a ticked box. An event is expected
    // just in the rows where the state differs before and after.
    const Case cases[] = {{true, "1", true, 0}, {true, "true", false, 1}, {false, "1", true, 1}, {false, "0", false, 0}};
    for (const Case& c : cases) {
        Recorder r;
        shared_ptr<CheckBox> box = m_root->AddCheckBox(c.text, r.Listen());
        // Setting the tick from code raises no event; otherwise the rows that expect 0 could not
        // hold.
        box->SetTicked(c.before);
        TweakSettingsValue v;
        v.value = c.text;
        // Loading reports success even when the text is not "1" or the state stays the same.
        EXPECT_TRUE(box->LoadSettings(v));
        m_host.Drain();
        EXPECT_EQ(box->IsTicked(), c.after) << c.text;
        EXPECT_EQ(r.seen.size(), c.events) << c.text;
    }
}

TEST_F(TweakModelTest, SecondShowRaisesShownButTakesNoNewDefault) {
    Recorder r;
    shared_ptr<EditField> field = m_root->AddEditField("F", 50, r.Listen());
    field->SetValue("one");
    field->DoOnShown();
    // Draining here completes the first show while the value is still "one", and that is the
    // default the later reset brings back.
    m_host.Drain();
    field->SetValue("two");
    field->DoOnShown();
    field->ResetToDefault();
    m_host.Drain();
    EXPECT_EQ(field->GetValue(), "one");
    // The single Changed belongs to the reset. The two SetValue calls raise nothing.
    EXPECT_EQ(r.seen, (Names{{"F", Event::Shown}, {"F", Event::Shown}, {"F", Event::Changed}}));
}

TEST_F(TweakModelTest, BoundAddersCopyOnChangedAndShown) {
    bool flag = true;
    float f = 0.5f;
    int i = 3;
    unsigned u = 7;
    Container& top = *m_root->GetRoot();
    m_root->Add(tvk::make_shared<Label>("anchor"));  // gives the top container its root
    shared_ptr<CheckBox> box = top.AddCheckBox("Flag", flag);
    shared_ptr<Slider> fs = top.AddSlider("F", 0.0f, 2.0f, 0.25f, &f);
    shared_ptr<Slider> is = top.AddSlider("I", 0.0f, 10.0f, 0.5f, &i);
    shared_ptr<Slider> us = top.AddSlider("U", 0.0f, 10.0f, 1.0f, &u);
    // Showing the container reaches its children, and each bound control then takes its variable's
    // value. After the drain the integer 3 reads as 3.0 on its slider.
    top.DoOnShown();
    m_host.Drain();
    EXPECT_TRUE(box->IsTicked());
    EXPECT_FLOAT_EQ(fs->GetCurrentValue(), 0.5f);
    EXPECT_FLOAT_EQ(is->GetCurrentValue(), 3.0f);
    // A release without a press before it is enough to toggle the box. The variables are checked
    // only after the next drain, since they are written when Changed is delivered.
    box->OnClick(0, 0, false);
    fs->SetSlider(1.3f);
    is->SetSlider(7.5f);
    us->SetSlider(40.0f);
    m_host.Drain();
    EXPECT_FALSE(flag);
    // 1.3 is 5.2 steps of 0.25, which rounds to 5 steps or 1.25.
    EXPECT_FLOAT_EQ(f, 1.25f);
    // 7.5 lies on the slider's 0.5 step, so the slider keeps it, but the bound integer takes only
    // the whole part.
    EXPECT_EQ(i, 7);
    // 40 is held at the slider's maximum of 10 before it reaches the variable.
    EXPECT_EQ(u, 10u);
}

// The first show takes the defaults after the bound values have arrived, so
// a reset brings back the variable's value, not the slider's 1.5.
TEST_F(TweakModelTest, FirstShowTakesTheBoundValueAsDefault) {
    GiveFont();
    float level = 0.5f;
    bool flag = true;
    shared_ptr<Slider> slider = m_root->AddSlider("Level", 0.0f, 1.0f, 0.25f, &level);
    shared_ptr<CheckBox> box = m_root->AddCheckBox("Flag", flag);
    // The first draw raises Shown, and the drain delivers it. The check of the default has to come
    // after both.
    m_root->Draw(0, 0, 800, 600);
    m_host.Drain();
    EXPECT_FLOAT_EQ(slider->GetDefaultValue(), 0.5f);
    slider->SetSlider(0.75f);
    box->OnClick(0, 0, false);
    m_host.Drain();
    EXPECT_FLOAT_EQ(level, 0.75f);
    EXPECT_FALSE(flag);
    // The reset starts at the top container and reaches both children. Each one raises Changed,
    // which carries the default back into its variable: 0.75 returns to 0.5 and false to true.
    m_root->GetRoot()->ResetToDefault();
    m_host.Drain();
    EXPECT_FLOAT_EQ(level, 0.5f);
    EXPECT_TRUE(flag);
}

TEST_F(TweakModelTest, AddingAControlTwiceAsserts) {
    shared_ptr<Label> label = tvk::make_shared<Label>("once");
    m_root->Add(label);
    tvk::test::AssertCapture capture;
    // The first Add went through the root and this one goes straight to its top container. Both
    // end in the same list, so the duplicate is noticed. The capture starts between the two and
    // counts only the second.
    m_root->GetRoot()->Add(label);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.LastMessage(), "Attempted to add same control to Tweaky twice");
}

TEST_F(TweakModelTest, WheelTruncatesTheDeltaBeforeScrolling) {
    GiveFont();
    for (int n = 0; n < 30; ++n) m_root->AddButton(("B" + std::to_string(n)).c_str(), Handler());
    int w = 0;
    int h = 0;
    ASSERT_TRUE(m_root->GetSize(w, h));
    // The thirty buttons are much taller than 100 pixels, which leaves room to scroll.
    m_root->SetVisibleArea(w, 100);
    m_root->Draw(0, 0, 800, 600);
    struct Case {
        float delta;
        int scrolled;
    };
    // The scroll position carries over from row to row, so the order matters. One whole notch
    // moves 20 pixels and a negative delta scrolls down: 0.9 becomes 0, -1.5 becomes -1 and gives
    // 20, then 40. 2.0 goes back to 0, and the last row stays there because the scroll cannot go
    // below 0.
    const Case cases[] = {{0.9f, 0}, {-1.5f, 20}, {-1.5f, 40}, {2.0f, 0}, {1.0f, 0}};
    for (const Case& c : cases) {
        // The wheel counts as used inside the visible area even when nothing moves, as with 0.9 or
        // at the top end.
        EXPECT_TRUE(m_root->HandleMouseWheel(10, 10, c.delta));
        int sx = 0;
        int sy = 0;
        m_root->GetScroll(sx, sy);
        EXPECT_EQ(sy, c.scrolled) << c.delta;
    }
    EXPECT_FALSE(m_root->HandleMouseWheel(10, 500, -1.0f));  // outside the visible area
}

TEST_F(TweakModelTest, DragOnEmptySpaceScrollsAndIsClamped) {
    GiveFont();
    for (int n = 0; n < 30; ++n) m_root->Add(tvk::make_shared<Label>(("L" + std::to_string(n)).c_str()));
    m_root->SetVisibleArea(100, 100);
    m_root->Draw(0, 0, 800, 600);
    int w = 0;
    int h = 0;
    ASSERT_TRUE(m_root->GetSize(w, h));
    // Labels do not take the press, so the root keeps it for itself and starts a drag.
    EXPECT_TRUE(m_root->HandleMouseDown(50, 50));
    // The pointer moves up by 50 - 20 = 30 pixels, and the content follows it by the same amount.
    EXPECT_TRUE(m_root->HandleMouseMove(50, 20));
    int sx = 0;
    int sy = 0;
    m_root->GetScroll(sx, sy);
    EXPECT_EQ(sy, 30);
    EXPECT_TRUE(m_root->HandleMouseMove(50, -5000));
    m_root->GetScroll(sx, sy);
    // The furthest scroll is the content height less the visible height. The move would ask for
    // 5050, far beyond that.
    EXPECT_EQ(sy, h - 100);
    EXPECT_FALSE(m_root->HandleMouseUp(50, 20));  // ends the drag, passed to nobody
}

TEST_F(TweakModelTest, ToggleControlMinHeightSwitchesBetween15And30) {
    struct Case {
        unsigned start;
        unsigned once;
        unsigned twice;
    };
    // 15 and 30 swap. Any start has to land on one of the two: 20 goes to 30 first and only then
    // to 15.
    const Case cases[] = {{15, 30, 15}, {30, 15, 30}, {20, 30, 15}};
    for (const Case& c : cases) {
        Tweaky::SetControlMinHeight(c.start);
        Tweaky::ToggleControlMinHeight();
        EXPECT_EQ(Tweaky::GetControlMinHeightSetting(), c.once);
        Tweaky::ToggleControlMinHeight();
        EXPECT_EQ(Tweaky::GetControlMinHeightSetting(), c.twice);
    }
    Tweaky::SetControlMinHeight(15);
}

TEST_F(TweakModelTest, TabWalksNavigableChildrenAndShiftTabWraps) {
    shared_ptr<EditField> first = m_root->AddEditField("A", 40, Handler());
    m_root->Add(tvk::make_shared<Label>("not navigable"));
    shared_ptr<EditField> middle = m_root->AddEditField("B", 40, Handler());
    shared_ptr<EditField> last = m_root->AddEditField("C", 40, Handler());
    m_root->SetFocus(first);
    // The walk reads Shift from the global input state, not from the key passed to the root, so
    // the key has to be marked as down there first.
    input::InputState::OnKeyDown(input::KEY_SHIFT_LEFT);
    EXPECT_TRUE(m_root->HandleKeyDown(input::KEY_TAB));
    // Going backwards from the first field passes the start of the list and continues at its end.
    EXPECT_EQ(m_root->GetFocus(), last);
    input::InputState::OnKeyUp(input::KEY_SHIFT_LEFT);
    EXPECT_TRUE(m_root->HandleKeyDown(input::KEY_TAB));
    EXPECT_EQ(m_root->GetFocus(), first);
    EXPECT_TRUE(m_root->HandleKeyDown(input::KEY_TAB));
    // The label between the first two fields is stepped over because it cannot take the focus.
    EXPECT_EQ(m_root->GetFocus(), middle);
    EXPECT_TRUE(m_root->HasInputFocus());
}

TEST_F(TweakModelTest, TabWithOneNavigableControlKeepsIt) {
    shared_ptr<EditField> only = m_root->AddEditField("A", 40, Handler());
    m_root->Add(tvk::make_shared<Label>("x"));
    m_root->SetFocus(only);
    // The walk comes round to the control it started from. It must stop there, keep the focus and
    // still report Tab as used.
    EXPECT_TRUE(m_root->HandleKeyDown(input::KEY_TAB));
    EXPECT_EQ(m_root->GetFocus(), only);
}

TEST_F(TweakModelTest, EscapeWithoutFocusStillReportsTheKeyUsed) {
    EXPECT_TRUE(m_root->HandleKeyDown(input::KEY_ESCAPE));
    EXPECT_EQ(m_root->GetFocus(), nullptr);
    EXPECT_FALSE(m_root->HandleKeyDown(input::KEY_A));  // no focus: not used
}

TEST_F(TweakModelTest, DrawAfterASkippedLoopRaisesShownAgain) {
    GiveFont();
    Recorder r;
    m_root->AddButton("B", r.Listen());
    struct Step {
        uint64_t loop;
        size_t shownSoFar;
    };
    // The application's first loop is 1: the first draw is shown all the same.
    const Step steps[] = {{1, 1}, {2, 1}, {3, 1}, {5, 2}, {6, 2}};
    for (const Step& s : steps) {
        m_host.loopId = s.loop;
        m_root->Draw(0, 0, 800, 600);
        m_host.Drain();
        size_t shown = 0;
        // The list is never cleared here, so the count is a running total over all steps so far.
        for (const auto& e : r.seen) shown += e.second == Event::Shown ? 1 : 0;
        EXPECT_EQ(shown, s.shownSoFar) << s.loop;
    }
}

TEST_F(TweakModelTest, SetAttachedResetsScrollAndArea) {
    GiveFont();
    m_root->Add(tvk::make_shared<Label>("x"));
    // Drawing at 10, 10 gives the area corners that are not zero, so the zero sum below shows that
    // detaching cleared it.
    m_root->Draw(10, 10, 800, 600);
    m_root->SetAttached(false);
    const Placement& area = m_root->GetPlacement();
    EXPECT_EQ(area.x1 + area.y1 + area.x2 + area.y2, 0);
    EXPECT_FALSE(m_root->IsAttached());
}

TEST_F(TweakModelTest, ContainerStacksChildrenWithGapsAndFrame) {
    GiveFont();
    Container& top = *m_root->GetRoot();
    // A control added through the root gives the top container its root, which the group and its
    // labels below need in order to be measured.
    m_root->Add(tvk::make_shared<Label>("a"));
    const int row = m_root->GetMinControlHeight();
    int w = 0;
    int h = 0;
    shared_ptr<Container> column = top.AddGroup("");
    column->AddLabel("one");
    column->AddLabel("two");
    column->AddLabel("three");
    ASSERT_TRUE(column->GetControlSize(w, h));
    // Every child takes its row plus a gap of 2, the last one included, and the frame adds 8. With
    // a row of 15 that makes 3 * 17 + 8 = 59. The empty title takes no height.
    EXPECT_EQ(h, 3 * (row + 2) + 8);
    int lw = 0;
    int lh = 0;
    m_root->GetTextSize(lw, lh, "three", 0);
    // In a column the width follows the widest child, here "three", plus the same 8 for the frame.
    EXPECT_EQ(w, lw + 8);
    column->SetDirection(CONTAINER_HORIZONTAL);
    ASSERT_TRUE(column->GetControlSize(w, h));
    // Side by side the height is a single row and the frame, without the gap of 2.
    EXPECT_EQ(h, row + 8);
}

TEST_F(TweakModelTest, TitleWiderThanContentGivesTitlePlus24) {
    GiveFont();
    m_root->Add(tvk::make_shared<Label>("a"));
    shared_ptr<Container> group = m_root->GetRoot()->AddGroup("A rather long group title");
    group->AddLabel("x");
    int tw = 0;
    int th = 0;
    m_root->GetTextSize(tw, th, "A rather long group title", 0);
    int w = 0;
    int h = 0;
    ASSERT_TRUE(group->GetControlSize(w, h));
    // The title is wider than the label "x" and decides the width. It needs 24 pixels around it,
    // where plain content needs 8.
    EXPECT_EQ(w, tw + 24);
}

// The root hands a release to the focused control alone, so through it only
// the "+" sees it; a container handling the release itself also tells the
// group. Either way the group opens once.
TEST_F(TweakModelTest, CollapsedGroupExpandsOnReleaseOfItsPlus) {
    for (const bool throughGroup : {false, true}) {
        SCOPED_TRACE(throughGroup ? "release through the group" : "release through the root");
        // A new root for each pass, so that the second one starts with a single collapsed group.
        // The font belongs to the root and has to be given again.
        m_root = tvk::make_shared<Tweaky>(nullptr, nullptr, nullptr);
        GiveFont();
        Recorder r;
        shared_ptr<Container> group = m_root->AddGroup("G");
        group->SetHandler(r.Listen());
        group->AddLabel("hidden");
        // This also collapses the group at once, as the next check shows.
        group->MakeCollapsable();
        EXPECT_FALSE(group->IsExpanded());
        m_root->Draw(0, 0, 800, 600);
        m_host.Drain();
        // Drops what the first draw raised, so that only events of the click are compared below.
        r.seen.clear();
        // The button has a position only after the draw. The click goes 2 pixels inside its
        // corner.
        const Placement p = group->GetCollapseButton()->GetPlacement();
        EXPECT_EQ(group->GetCollapseButton()->GetText(), "+");
        const float x = float(p.x1 + 2);
        const float y = float(p.y1 + 2);
        EXPECT_TRUE(m_root->HandleMouseDown(x, y));
        EXPECT_TRUE(throughGroup ? group->OnClick(x, y, false) : m_root->HandleMouseUp(x, y));
        // The button's click is queued like any other event, so the group's state is checked after
        // the delivery.
        m_host.Drain();
        EXPECT_TRUE(group->IsExpanded());
        EXPECT_EQ(group->GetCollapseButton()->GetText(), "-");
        const Names groupSaw = throughGroup ? Names{{"G", Event::Clicked}} : Names{};
        EXPECT_EQ(r.seen, groupSaw);
    }
}

TEST_F(TweakModelTest, ChildAddedOutsideATreeBlocksMeasuring) {
    GiveFont();
    shared_ptr<Container> loose = tvk::make_shared<Container>("loose");
    loose->AddLabel("orphan");  // gets no root
    // Putting the container into the tree does not hand the root on to children it already has.
    // The orphan cannot be measured, and that makes the whole root's size fail. Add a container to
    // the tree first and fill it afterwards.
    m_root->Add(loose);
    int w = 0;
    int h = 0;
    EXPECT_FALSE(m_root->GetSize(w, h));
}

TEST_F(TweakModelTest, RadioGroupReportsTheTickedPosition) {
    GiveFont();
    shared_ptr<RadioGroup> group = tvk::make_shared<RadioGroup>("Pick");
    m_root->Add(group);
    group->AddLabel("label");
    shared_ptr<RadioButton> a = tvk::make_shared<RadioButton>("A", false);
    shared_ptr<RadioButton> b = tvk::make_shared<RadioButton>("B", false);
    group->Add(a);
    group->Add(b);
    // With nothing ticked the value is -1, seen here as an unsigned number.
    EXPECT_EQ(unsigned(group->GetRadioValue()), 0xFFFFFFFFu);
    b->SetTicked(true);
    // Positions count all children of the group, not just the radio buttons: the label is 0, A is
    // 1 and B is 2.
    EXPECT_EQ(group->GetRadioValue(), 2);
    // A button answers for its whole group, so A gives B's position although A itself is not
    // ticked.
    EXPECT_EQ(a->GetRadioValue(), 2);
    EXPECT_FALSE(a->IsTicked());
    Recorder r;
    b->SetHandler(r.Listen());
    b->OnClick(0, 0, false);  // already ticked: Clicked but no Changed
    m_host.Drain();
    EXPECT_EQ(r.seen, (Names{{"B", Event::Clicked}}));
}

TEST_F(TweakModelTest, ButtonPlacesItsText) {
    GiveFont();
    shared_ptr<Button> fixed = tvk::make_shared<Button>("Width", 100);
    shared_ptr<Button> fitted = tvk::make_shared<Button>("Width");
    m_root->Add(fixed);
    m_root->Add(fitted);
    int tw = 0;
    int th = 0;
    m_root->GetTextSize(tw, th, "Width", 0);
    int w = 0;
    int h = 0;
    ASSERT_TRUE(fixed->GetControlSize(w, h));
    EXPECT_EQ(w, 100);
    // A fixed width centres the text, with the division rounding down: a text of 41 pixels would
    // start at 29.
    EXPECT_EQ(fixed->GetTextOffset(), (100 - tw) / 2);
    ASSERT_TRUE(fitted->GetControlSize(w, h));
    EXPECT_EQ(w, tw + 8);
    // A width fitted to the text puts it at a fixed 2 pixels instead of centring it in the 8 spare
    // ones.
    EXPECT_EQ(fitted->GetTextOffset(), 2);
    EXPECT_EQ(h, m_root->GetMinControlHeight() + 4);
}

TEST_F(TweakModelTest, SliderValueRules) {
    shared_ptr<Slider> fresh = tvk::make_shared<Slider>("S", 0.0f, 1.0f, 0.25f);
    EXPECT_FLOAT_EQ(fresh->GetCurrentValue(), 1.5f);  // until something sets it
    struct Case {
        float request;
        float value;
    };
    // Requests go to the nearest step and are held in the range: 0.37 is 1.48 steps and gives
    // 0.25, 0.38 is 1.52 steps and gives 0.5.
    const Case cases[] = {{0.37f, 0.25f}, {0.38f, 0.5f}, {-3.0f, 0.0f}, {7.0f, 1.0f}};
    for (const Case& c : cases) {
        fresh->SetSliderDiscrete(c.request);
        EXPECT_FLOAT_EQ(fresh->GetCurrentValue(), c.value) << c.request;
    }
    shared_ptr<Slider> cut = tvk::make_shared<Slider>("Cut", 0.0f, 1.0f, 5.0f);
    // A step larger than the whole range is cut to the range's width, 1 - 0 = 1.
    EXPECT_FLOAT_EQ(cut->GetStep(), 1.0f);
}

TEST_F(TweakModelTest, SliderRaisesChangedOnlyWhenTheClampedValueMoves) {
    Recorder r;
    shared_ptr<Slider> s = m_root->AddSlider("S", 0.0f, 1.0f, 0.25f, r.Listen());
    // SetSliderDiscrete is silent here even though the value moves. SetSlider would raise Changed,
    // but the value it asks for is already set.
    s->SetSliderDiscrete(0.5f);
    s->SetSlider(0.5f);
    m_host.Drain();
    EXPECT_TRUE(r.seen.empty());
    s->SetSlider(0.55f);  // rounds to the same value, differs before rounding
    m_host.Drain();
    EXPECT_EQ(r.seen.size(), 1u);
    r.seen.clear();
    s->InitDefault();
    s->SetSliderDiscrete(1.0f);
    s->ResetToDefault();
    m_host.Drain();
    // SetSliderDiscrete raised nothing above, so both events come from the calls around it.
    EXPECT_EQ(r.seen.size(), 2u);
}

TEST_F(TweakModelTest, GradientSliderSavesAndLoadsValueAndColours) {
    shared_ptr<GradientSlider> s = tvk::make_shared<GradientSlider>("G", 0.0f, 255.0f, 1.0f);
    s->SetSliderDiscrete(100.0f);
    s->SetGradient(0x102030FFu, 0xA0B0C080u);
    TweakSettingsValue saved;
    s->SaveSettings(saved);
    // Whole values are saved without decimals.
    EXPECT_EQ(saved.children["value"].value, "100");
    shared_ptr<GradientSlider> t = tvk::make_shared<GradientSlider>("G", 0.0f, 255.0f, 1.0f);
    EXPECT_TRUE(t->LoadSettings(saved));
    EXPECT_FLOAT_EQ(t->GetCurrentValue(), 100.0f);
    TweakSettingsValue again;
    t->SaveSettings(again);
    // The second save is compared with the first, so the test does not depend on how a colour is
    // written as text.
    EXPECT_EQ(again.children["leftColour"].value, saved.children["leftColour"].value);
    EXPECT_EQ(again.children["rightColour"].value, saved.children["rightColour"].value);
}

TEST_F(TweakModelTest, GradientTextBoxDoubleClickWithin400MsSelectsAll) {
    GiveFont();
    struct Case {
        uint64_t gap;
        bool selectsAll;
    };
    // The limit itself no longer counts as a double click: 399 ms selects all, 400 ms does not.
    const Case cases[] = {{399, true}, {400, false}};
    for (const Case& c : cases) {
        shared_ptr<GradientSlider> s = tvk::make_shared<GradientSlider>("G", 0.0f, 255.0f, 1.0f);
        m_root->Add(s);
        s->SetSliderDiscrete(123.0f);
        m_root->Draw(0, 0, 800, 600);
        const Placement t = s->GetTextRect();
        const float x = float(t.x1 + 3);
        const float y = float(t.y1 + 2);
        m_host.timeMs = 10000;
        ASSERT_TRUE(s->OnClick(x, y, true));
        s->OnClick(x, y, false);
        m_host.timeMs += c.gap;
        ASSERT_TRUE(s->OnClick(x, y, true));
        int lo = 0;
        int hi = 0;
        // The text is "123", so selecting all means 0 to 3. The bounds are looked at only when
        // GetSelection reports a selection.
        const bool all = s->GetEditLine().GetSelection(lo, hi) && lo == 0 && hi == 3;
        EXPECT_EQ(all, c.selectsAll) << c.gap;
        // Takes the slider out again, so that the next pass lays out its own slider alone.
        m_root->Clear();
    }
}

TEST_F(TweakModelTest, EditLineEditing) {
    EditLine line;
    line.SetText("abc def");
    line.SetPos(7);
    input::InputState::OnKeyDown(input::KEY_CONTROL_LEFT);
    // With Control down, Backspace removes the word before the cursor but keeps the space: "def"
    // goes, and the cursor moves from 7 to 4.
    EXPECT_TRUE(line.HandleKeyDown(input::KEY_BACKSPACE));
    input::InputState::OnKeyUp(input::KEY_CONTROL_LEFT);
    EXPECT_STREQ(line.GetText(), "abc ");
    EXPECT_EQ(line.GetPos(), 4);

    EditLine hello;
    hello.SetText("hello");
    hello.End();
    // The line reports Shift as not used but remembers it. Unlike Control above, it arrives as a
    // key event to the line, and the moves that follow extend a selection.
    EXPECT_FALSE(hello.HandleKeyDown(input::KEY_SHIFT_LEFT));
    hello.HandleKeyDown(input::KEY_LEFT);
    hello.HandleKeyDown(input::KEY_LEFT);
    int lo = 0;
    int hi = 0;
    std::string selected;
    ASSERT_TRUE(hello.GetSelection(lo, hi, selected));
    EXPECT_EQ(selected, "lo");
    hello.HandleKeyUp(input::KEY_SHIFT_LEFT);
    // Without Shift the arrow drops the selection and leaves the cursor at its left edge, 3,
    // instead of moving on to 2.
    hello.HandleKeyDown(input::KEY_LEFT);
    EXPECT_EQ(hello.GetPos(), 3);
    EXPECT_FALSE(hello.GetSelection(lo, hi));

    hello.SelectAll();
    hello.HandleChar('x');  // typing replaces the selection
    EXPECT_STREQ(hello.GetText(), "x");
    hello.SelectNone();
    // Dropping the selection also puts the cursor at the start, not behind the typed letter.
    EXPECT_EQ(hello.GetPos(), 0);
    hello.SetText("");  // a shorter text pulls the cursor in
    EXPECT_EQ(hello.GetPos(), 0);
}

TEST_F(TweakModelTest, EditFieldReturnClicksAndBackspaceChanges) {
    Recorder r;
    shared_ptr<EditField> field = m_root->AddEditField("F", 60, r.Listen());
    field->HandleKeyDown(input::KEY_BACKSPACE);  // empty at 0: nothing
    field->SetValue("ab");
    // Backspace removes what stands before the cursor, so the cursor has to be at the end to
    // delete the "b".
    field->GetEditLine().End();
    field->HandleKeyDown(input::KEY_RETURN);
    field->HandleKeyDown(input::KEY_BACKSPACE);
    m_host.Drain();
    EXPECT_EQ(field->GetValue(), "a");
    // Return raises Clicked and leaves the text alone. SetValue again raises nothing.
    EXPECT_EQ(r.seen, (Names{{"F", Event::Clicked}, {"F", Event::Changed}}));
}

StringEnumEntry kThree[] = {{0, "zero"}, {1, "one"}, {2, "two"}};

TEST_F(TweakModelTest, EnumArrowHalvesAndWheel) {
    GiveFont();
    StringEnum entries(kThree, 3);
    int value = 0;
    shared_ptr<Enum> chooser = m_root->AddEnum("E", &entries, &value);
    m_root->Draw(0, 0, 800, 600);
    const Placement p = chooser->GetPlacement();
    int w = 0;
    int h = 0;
    ASSERT_TRUE(chooser->GetControlSize(w, h));
    // The arrow box starts right of the value box and is 2 rows wide.
    int vw = 0;
    int vh = 0;
    // The value box is as wide as this text, whatever the entries are called, so it is measured
    // here to find where the arrows begin.
    m_root->GetTextSize(vw, vh, "Default size", 0);
    const float boxX = float(p.x1 + vw + 3);
    const float y = float(p.y1 + h / 2);
    // The arrow box is 2 * h wide, so h / 2 hits the middle of its left half and h * 1.5 the
    // middle of its right half.
    chooser->OnClick(boxX + float(h) / 2, y, true);  // left half: next entry
    // The chooser writes straight to the variable, so no drain is needed before this check.
    EXPECT_EQ(value, 1);
    chooser->OnClick(boxX + float(h) * 1.5f, y, true);  // right half: previous
    EXPECT_EQ(value, 0);
    chooser->OnClick(boxX + float(h) * 1.5f, y, true);  // nothing before 0
    EXPECT_EQ(value, 0);
    value = 2;
    // Wheel up goes to the previous entry. The delta is cut to whole notches, so the 0.5 below
    // does nothing.
    chooser->OnMouseWheel(0, 0, 1.0f);
    EXPECT_EQ(value, 1);
    chooser->OnMouseWheel(0, 0, 0.5f);
    EXPECT_EQ(value, 1);
}

TEST_F(TweakModelTest, EnumAndListLoadOnlyNumbers) {
    StringEnum entries(kThree, 3);
    int value = 1;
    shared_ptr<Enum> chooser = tvk::make_shared<Enum>("E", &entries, &value);
    struct Case {
        const char* text;
        int expected;
    };
    // The variable carries over between rows. Text that is no number keeps the 1, and "7" and "-1"
    // lie outside the entries 0 to 2 and keep the 2 loaded before them. Loading still reports
    // success each time.
    const Case cases[] = {{"abc", 1}, {"", 1}, {"2", 2}, {"7", 2}, {"-1", 2}, {"0", 0}};
    for (const Case& c : cases) {
        TweakSettingsValue v;
        v.value = c.text;
        EXPECT_TRUE(chooser->LoadSettings(v));
        EXPECT_EQ(value, c.expected) << c.text;
    }
    shared_ptr<List> list = tvk::make_shared<List>("", std::vector<std::string>{"a", "b", "c"});
    list->SetVisibleLines(3);
    TweakSettingsValue v;
    v.value = "2";
    list->LoadSettings(v);
    EXPECT_EQ(list->GetCurrentListItem(), 2);
    v.value = "abc";
    list->LoadSettings(v);
    EXPECT_EQ(list->GetCurrentListItem(), 2);
}

TEST_F(TweakModelTest, ListKeysKeepTheSelectionInView) {
    std::vector<std::string> lines;
    for (int i = 0; i < 30; ++i) lines.push_back("line " + std::to_string(i));
    shared_ptr<List> list = tvk::make_shared<List>("", std::move(lines));
    list->SetVisibleLines(8);
    struct Case {
        int key;
        int selected;
        int top;
    };
    // Each row starts from the state the previous one left. With 30 lines and 8 visible, End
    // selects 29 and puts the top at 30 - 8 = 22, so that the last line is just in view. Up at the
    // first line stays there and is still reported as used.
    const Case cases[] = {{input::KEY_PAGE_DOWN, 8, 8}, {input::KEY_END, 29, 22}, {input::KEY_HOME, 0, 0},
                          {input::KEY_UP, 0, 0}, {input::KEY_DOWN, 1, 0}};
    for (const Case& c : cases) {
        EXPECT_TRUE(list->HandleKeyDown(c.key));
        EXPECT_EQ(list->GetCurrentListItem(), c.selected) << c.key;
        EXPECT_EQ(list->GetTopLine(), c.top) << c.key;
    }
    EXPECT_FALSE(list->HandleKeyDown(input::KEY_A));
}

TEST_F(TweakModelTest, AddLineUniqueFirstWordReplacesByFirstWord) {
    std::vector<std::string> lines = {"set 3", "get 1"};
    // The entry with the same first word is replaced where it stands, so the order of the list is
    // kept.
    AddEntryUniqueFirstWord(lines, "set 5", true);
    EXPECT_EQ(lines, (std::vector<std::string>{"set 5", "get 1"}));
    // The whole first word has to match, not just its beginning: "sets" is a new word and goes to
    // the end.
    AddEntryUniqueFirstWord(lines, "sets 5", true);
    EXPECT_EQ(lines.back(), "sets 5");
    // With false the existing "get 1" is not replaced.
    AddEntryUniqueFirstWord(lines, "get 9", false);
    EXPECT_EQ(lines[1], "get 1");
}

TEST_F(TweakModelTest, ColourPickerConvertsBetweenRangeAndChannels) {
    shared_ptr<ColourPicker> picker =
        m_root->GetRoot()->AddColourPicker("C", false, math::Range<float>(0.0f, 1.0f), Handler());
    picker->SetColour(math::Vector3T<float>(1.0f, 0.5f, 0.0f));
    EXPECT_FLOAT_EQ(picker->GetChannels()[0], 255.0f);
    // The range 0 to 1 is spread over 0 to 255 and the channels are not rounded. Half stays 127.5
    // and converts back to exactly 0.5.
    EXPECT_FLOAT_EQ(picker->GetChannels()[1], 127.5f);
    EXPECT_FLOAT_EQ(picker->GetChannels()[2], 0.0f);
    const math::Vector4T<float> back = picker->GetColour4();
    EXPECT_FLOAT_EQ(back.x, 1.0f);
    EXPECT_FLOAT_EQ(back.y, 0.5f);
    EXPECT_FLOAT_EQ(back.z, 0.0f);
    EXPECT_FLOAT_EQ(back.w, 1.0f);  // no alpha: the range's maximum
}

TEST_F(TweakModelTest, IntensityStepFollowsTheRange) {
    struct Case {
        float min;
        float max;
        float step;
    };
    // Ranges of 10 and of 1 share the step 0.001, while the narrower 0.5 gets a step ten times
    // finer.
    const Case cases[] = {{0.0f, 10.0f, 0.001f}, {0.0f, 1.0f, 0.001f}, {0.0f, 0.5f, 0.0001f}};
    for (const Case& c : cases) {
        shared_ptr<ColourPicker> picker = m_root->GetRoot()->AddColourPickerHDR(
            "H", false, math::Range<float>(0.0f, 1.0f), math::Range<float>(c.min, c.max), Handler());
        // An ASSERT, because the next line dereferences the slider.
        ASSERT_TRUE(picker->GetIntensitySlider());
        EXPECT_FLOAT_EQ(picker->GetIntensitySlider()->GetStep(), c.step) << c.max;
    }
}

TEST_F(TweakModelTest, OpeningASwatchAddsTheFieldAndTheSlider) {
    GiveFont();
    float r = 200.0f;
    float g = 50.0f;
    float b = 50.0f;
    shared_ptr<Swatch> swatch = m_root->AddSwatch(&r, &g, &b);
    m_root->Draw(0, 0, 800, 600);
    int w = 0;
    int closed = 0;
    ASSERT_TRUE(swatch->GetControlSize(w, closed));
    // The bar's rectangle is known only after the draw above, and the press has to land inside it
    // to open the picker.
    const Placement bar = swatch->GetSwatchRect();
    EXPECT_TRUE(swatch->OnClick(float(bar.x1 + 5), float(bar.y1 + 2), true));
    EXPECT_TRUE(swatch->IsPickerOpen());
    int open = 0;
    ASSERT_TRUE(swatch->GetControlSize(w, open));
    int sw = 0;
    int sh = 0;
    swatch->GetSaturationSlider()->GetControlSize(sw, sh);
    // Opening adds a fixed 125 pixels plus whatever height the saturation slider reports with this
    // font.
    EXPECT_EQ(open - closed, 125 + sh);
}

TEST_F(TweakModelTest, GreyKeepsTheShownHueAndSaturation) {
    float r = 200.0f;
    float g = 50.0f;
    float b = 50.0f;
    shared_ptr<Swatch> swatch = m_root->AddSwatch(&r, &g, &b);
    // Kept as a copy, so that the update below cannot change what it is compared with.
    const math::Vector3T<float> before = swatch->GetHSL();
    // With three equal channels there is no hue and the saturation would be 0. Hue and saturation
    // therefore keep their earlier values; the lightness is not compared.
    r = g = b = 128.0f;
    swatch->UpdateHSL();
    EXPECT_FLOAT_EQ(swatch->GetHSL().x, before.x);
    EXPECT_FLOAT_EQ(swatch->GetHSL().y, before.y);
}

TEST_F(TweakModelTest, SizeStripButtonsActOnTheRoot) {
    GiveFont();
    m_root->AddGlobalControls();
    m_root->Draw(0, 0, 800, 600);
    m_host.Drain();
    const auto& children = m_root->GetRoot()->GetChildren();
    ASSERT_EQ(children.size(), 3u);
    // The cast is unchecked and relies on the strip being added last, so the count is asserted
    // first.
    auto* strip = static_cast<SizeControl*>(children.back().get());
    const auto& buttons = strip->GetChildren();
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons.front()->GetText(), "Expand");  // starts minimised
    int w = 0;
    int h = 0;
    ASSERT_TRUE(strip->GetControlSize(w, h));
    EXPECT_EQ(h, 0);  // takes no height among the root's controls
    buttons.front()->OnClick(0, 0, false);
    // The button acts on the root when its event is delivered, so both the state and the caption
    // are checked after the drain.
    m_host.Drain();
    EXPECT_FALSE(m_root->IsMinimised());
    EXPECT_EQ(buttons.front()->GetText(), "Shrink");
    Control* zoom = buttons.back().get();
    zoom->OnClick(0, 0, false);
    m_host.Drain();
    // SetUp left the setting at 15, so the first click gives 30 and the second returns to 15.
    EXPECT_EQ(Tweaky::GetControlMinHeightSetting(), 30u);
    zoom->OnClick(0, 0, false);
    m_host.Drain();
    EXPECT_EQ(Tweaky::GetControlMinHeightSetting(), 15u);
}

// A page group that shows its selected page plainly: only the base's rules.
class PlainGroup : public ContainerGroup {
public:
    PlainGroup() : ContainerGroup("Pages") {}
    // The three overrides pass straight on to the selected page, so the group needs at least one
    // page before it is drawn, measured or clicked.
    void Draw(int x, int y) override { GetCurrentPage().page->Draw(x, y); }
    bool GetControlSize(int& w, int& h) override { return GetCurrentPage().page->GetControlSize(w, h); }
    bool OnClick(float x, float y, bool pressed) override { return GetCurrentPage().page->OnClick(x, y, pressed); }
};

// The strip ignores where its parent puts it: it sits 2 pixels in from the
// top-right corner of the root's drawn area, here 800 wide.
TEST_F(TweakModelTest, SizeStripSitsInTheRootsTopRightCorner) {
    GiveFont();
    m_root->Add(tvk::make_shared<Button>("wide", 792));
    m_root->AddGlobalControls();
    m_root->Draw(0, 0, 800, 600);
    ASSERT_EQ(m_root->GetPlacement().x2, 800);  // 792 and the frame's 8
    auto* strip = static_cast<SizeControl*>(m_root->GetRoot()->GetChildren().back().get());
    int w = 0;
    int h = 0;
    // The qualified call measures the buttons themselves. The strip's own GetControlSize reports a
    // height of 0 to its parent and is no use here.
    ASSERT_TRUE(strip->Container::GetControlSize(w, h));
    EXPECT_EQ(strip->GetPlacement().x1, 800 - w - 2);
    EXPECT_EQ(strip->GetPlacement().y1, 2);
}

TEST_F(TweakModelTest, ContainerGroupPages) {
    Recorder r;
    shared_ptr<PlainGroup> group = tvk::make_shared<PlainGroup>();
    m_root->Add(group);
    group->SetHandler(r.Listen());
    shared_ptr<Container> b = group->AddPage("b");
    shared_ptr<Container> a = group->AddPage("a");
    // Adding a page under a name already in use returns the existing page and does not make a
    // second one.
    EXPECT_EQ(group->AddPage("b"), b);
    EXPECT_EQ(group->GetPages().size(), 2u);
    // Page 0 is already the selected one, so selecting it again raises no event.
    group->SetSelectedPage(0);
    m_host.Drain();
    EXPECT_TRUE(r.seen.empty());
    group->SetSelectedPage(1);
    m_host.Drain();
    EXPECT_EQ(r.seen, (Names{{"Pages", Event::Changed}}));
    EXPECT_EQ(group->GetCurrentPage().page, a);
    group->Sort();
    // Sorting by name moves the pages, so an index taken before Sort may mean another page
    // afterwards: "a" was at 1 and is now at 0.
    EXPECT_EQ(group->GetPages()[0].name, "a");
    EXPECT_EQ(group->GetPage("missing"), nullptr);
    tvk::test::AssertCapture capture;
    group->AddPage("x=y");
    // Further asserts may follow for the same name; the page's own message has to be the first.
    ASSERT_GE(capture.Count(), 1u);
    EXPECT_EQ(capture.Asserts()[0].message, "Error: Tweaky page name cannot contain '='");
}

}  // namespace
}  // namespace tvk::tweak
