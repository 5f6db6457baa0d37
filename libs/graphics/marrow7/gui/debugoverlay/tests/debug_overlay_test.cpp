// The overlay's stack, switches, expansion and line alphas, drawn on Mesa
// with the sans sprite font, with the test's own clock and mouse.
#include "graphics/marrow7/gui/debugoverlay/debug_overlay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/marrow7/gui/debugoverlay/tests/overlay_fixture.h"
#include "tweaky/check_box.h"
#include "tweaky/container.h"
#include "tweaky/container_group.h"
#include "tweaky/slider.h"

namespace tvk {
namespace {

// A graph section of three lines that says what it drew.
class ThreeLineSection : public DebugOverlayGraphSection {
public:
    // The type is LPS so that the test of showing and hiding by type has a section to match.
    // PlainSection takes another type for the same reason.
    ThreeLineSection(DebugOverlay& overlay, bool show = true)
        : DebugOverlayGraphSection(overlay, DebugOverlaySection::LPS, show, 0, 1.0f) {}
    // The count shows that an update ran even when nothing was drawn. The result comes from
    // m_drawn, so a test can have a section that updates but asks not to be drawn.
    bool UpdateImpl(uint64_t timeMs) override {
        ++m_updates;
        m_graph.RecordValue(timeMs, 25);
        m_graph.SetMaximum(50);
        return m_drawn;
    }
    void DrawImpl(int x, int y) override {
        // Cleared at each draw, so the list holds the lines of the latest frame only. A line
        // enters it only when DrawLine reports it as drawn, which is how the tests see the
        // expansion reveal lines.
        m_lines.clear();
        for (int line = 0; line < 3; ++line) {
            Text text;
            text.sprintf("Line %d", line);
            if (DrawLine(line, text, 0x40FF40FFu, x, y)) m_lines.push_back(line);
        }
    }
    int m_updates = 0;
    bool m_drawn = true;
    std::vector<int> m_lines;
};

// A plain section one line high.
class PlainSection : public DebugOverlaySection {
public:
    explicit PlainSection(DebugOverlay& overlay) : DebugOverlaySection(overlay, DebugOverlaySection::PROFILER, true) {}
    bool Update(uint64_t) override { return true; }
    void Draw(uint64_t, int x, int y) override {
        DrawTextString(Text("Plain"), x, y, 0xFF0000FFu, SHADOW, graphics::FontAlign::RIGHT_BOTTOM);
    }
};

// The page container alone: the group's drawing is not what is tested here.
class PageGroup : public tweak::ContainerGroup {
public:
    PageGroup() : ContainerGroup("Tools") {}
    void Draw(int, int) override {}
    bool GetControlSize(int& w, int& h) override {
        w = h = 0;
        return true;
    }
    bool OnClick(float, float, bool) override { return false; }
};

class DebugOverlayTest : public test::OverlayFixture {};

// Initialisation needs both a shown overlay and a font, so each is withheld in turn before a frame
// has both. Only then is the line height known, as the font's greatest ascent plus its greatest
// descent.
TEST_F(DebugOverlayTest, HiddenOrWithoutAFontItDrawsNothingAndStaysUninitialised) {
    m_overlay->AddSection(make_shared<ThreeLineSection>(*m_overlay));
    m_overlay->SetShow(false);
    DrawAt(1000);
    EXPECT_FALSE(m_overlay->IsInitialised());
    m_overlay->SetShow(true);
    m_overlay->MainDraw(shared_ptr<graphics::Font>());
    EXPECT_FALSE(m_overlay->IsInitialised());
    DrawAt(1000);
    EXPECT_TRUE(m_overlay->IsInitialised());
    const graphics::FontMetrics& metrics = m_font->GetFontMetrics();
    EXPECT_EQ(m_overlay->GetLineHeight(), metrics.GetMaxAscent() + metrics.GetMaxDescent());
}

TEST_F(DebugOverlayTest, WithoutSectionsItInitialisesButDrawsNothing) {
    const std::vector<uint32_t> picture = DrawAt(1000);
    EXPECT_TRUE(m_overlay->IsInitialised());
    // Comparing with the first pixel proves that the picture is uniform without tying the test to
    // a background colour.
    for (uint32_t pixel : picture) ASSERT_EQ(pixel, picture[0]);
}

TEST_F(DebugOverlayTest, HeightsFollowTheLineHeight) {
    auto graph = make_shared<ThreeLineSection>(*m_overlay);
    auto plain = make_shared<PlainSection>(*m_overlay);
    m_overlay->AddSection(graph);
    // The graph section adds 2 pixels to the line height, which is why it has a height of 2 even
    // now. The first drawn frame sets the real heights: a line of 16 would give 18 contracted and
    // 3 * 18 + 2 = 56 expanded.
    EXPECT_EQ(graph->GetContractedHeight(), 2);  // added before Init: line height 0
    m_overlay->AddSection(plain);
    DrawAt(1000);
    const int line = m_overlay->GetLineHeight();
    EXPECT_EQ(graph->GetContractedHeight(), line + 2);
    EXPECT_EQ(graph->GetExpandedHeight(), 3 * (line + 2) + 2);
    EXPECT_EQ(plain->GetContractedHeight(), line);
    EXPECT_EQ(plain->GetExpandedHeight(), line);
    EXPECT_EQ(graph->GetAlpha(), 128);
}

// The stack's right edge is the anchor, which stands at the top right of
// the interface (mended: at (0, 0) the right-aligned stack was off screen).
TEST_F(DebugOverlayTest, TheStackStandsAtTheTopRight) {
    auto graph = make_shared<ThreeLineSection>(*m_overlay);
    m_overlay->AddSection(graph);
    DrawAt(1000);
    const math::Point<int> anchor = m_overlay->GetAnchor();
    EXPECT_EQ(anchor.x, int(m_core->GetInterfaceWidth()) - DebugOverlay::ANCHOR_MARGIN);
    EXPECT_EQ(anchor.y, DebugOverlay::ANCHOR_MARGIN);
    const math::Rect<int>& rect = graph->GetMouseRect();
    EXPECT_EQ(rect.x + rect.width, anchor.x);
    EXPECT_EQ(rect.y, anchor.y);
    EXPECT_GT(rect.x, 0);
    // Graph: 5 x the height wide, ending at the anchor.
    EXPECT_EQ(graph->GetGraphWidth(), 5 * graph->GetHeight());
    // The graph is the rightmost part of the section, so its left edge lies one graph width before
    // the anchor and the text stands to its left.
    EXPECT_EQ(graph->GetGraph().GetLastRect().x, anchor.x - graph->GetGraphWidth());
}

TEST_F(DebugOverlayTest, HoveringExpandsOverHalfASecondAndLeavingContracts) {
    auto graph = make_shared<ThreeLineSection>(*m_overlay);
    m_overlay->AddSection(graph);
    DrawAt(1000);
    const int contracted = graph->GetContractedHeight();
    const int expanded = graph->GetExpandedHeight();
    EXPECT_EQ(graph->m_lines, (std::vector<int>{0}));
    const math::Rect<int> rect = graph->GetMouseRect();
    const float mx = float(rect.x + rect.width / 2);
    const float my = float(rect.y + rect.height / 2);  // the mouse is truncated to screen pixels
    DrawAt(2000, mx, my);  // the hover starts the expansion at this frame
    // IsExpanded names the state the section is heading for and not the height it has reached, so
    // it is already true while the height is still the contracted one.
    EXPECT_TRUE(graph->IsExpanded());
    EXPECT_EQ(graph->GetHeight(), contracted);
    DrawAt(2250, mx, my);
    // 250 of the 500 ms have passed, so height and alpha are halfway. Both are cut to whole
    // numbers: the alpha is 128 + 127 * 0.5 = 191.5, which becomes 191.
    EXPECT_EQ(graph->GetHeight(), contracted + (expanded - contracted) / 2);
    EXPECT_EQ(graph->GetAlpha(), int(128 + (255 - 128) * 0.5f));
    DrawAt(2500, mx, my);
    EXPECT_EQ(graph->GetHeight(), expanded);
    EXPECT_EQ(graph->GetAlpha(), 255);
    EXPECT_EQ(graph->m_lines, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(graph->CalculateLineAlpha(0), 255);
    EXPECT_EQ(graph->CalculateLineAlpha(1), 255);
    // Leaving: back to the contracted height and alpha 128 over 500 ms.
    DrawAt(3000);
    // No mouse position is passed from here on, which counts as leaving the section. The state
    // turns at once, while the height needs until 3500 to get back.
    EXPECT_TRUE(graph->IsContracted());
    DrawAt(3500);
    EXPECT_EQ(graph->GetHeight(), contracted);
    EXPECT_EQ(graph->GetAlpha(), 128);
    EXPECT_EQ(graph->m_lines, (std::vector<int>{0}));
}

TEST_F(DebugOverlayTest, LineAlphasFadeInOneContractedHeightApart) {
    auto graph = make_shared<ThreeLineSection>(*m_overlay);
    m_overlay->AddSection(graph);
    DrawAt(1000);
    // Forcing the expansion takes the mouse out of the test, leaving the times as the only input.
    graph->SetExpandedForced(true);
    DrawAt(2000);  // starts
    const int contracted = graph->GetContractedHeight();
    const int expanded = graph->GetExpandedHeight();
    // The frame at which the section has grown by half a contracted height.
    const uint64_t half = 2000 + uint64_t(500.0 * (contracted / 2.0) / double(expanded - contracted) + 0.999);
    DrawAt(half);
    const int grown = graph->GetHeight() - contracted;
    EXPECT_EQ(graph->CalculateLineAlpha(1), int(float(grown) / float(contracted) * 255.0f));
    EXPECT_EQ(graph->CalculateLineAlpha(2), 0);
    EXPECT_EQ(graph->m_lines, (std::vector<int>{0, 1}));
}

// Two ways of not being drawn are set between two normal sections: one is switched off, the other
// returns false from its update. Both must leave no gap, so the last section starts exactly where
// the first one ends.
TEST_F(DebugOverlayTest, ASectionNotUpdatedIsNotDrawnNorStackedButStillUpdates) {
    auto first = make_shared<ThreeLineSection>(*m_overlay);
    auto hidden = make_shared<ThreeLineSection>(*m_overlay, false);
    auto silent = make_shared<ThreeLineSection>(*m_overlay);
    auto last = make_shared<ThreeLineSection>(*m_overlay);
    silent->m_drawn = false;
    for (const auto& s : {first, hidden, silent, last}) m_overlay->AddSection(s);
    DrawAt(1000);
    EXPECT_EQ(hidden->m_updates, 1);
    EXPECT_EQ(silent->m_updates, 1);
    // An empty mouse rectangle also means that a section which was not drawn cannot be hovered.
    EXPECT_EQ(hidden->GetMouseRect().width, 0);
    EXPECT_EQ(last->GetMouseRect().y, first->GetMouseRect().y + first->GetHeight());
}

TEST_F(DebugOverlayTest, AGraphSectionAtTimeZeroDrawsNothingButTakesItsHeight) {
    auto first = make_shared<ThreeLineSection>(*m_overlay);
    auto second = make_shared<PlainSection>(*m_overlay);
    m_overlay->AddSection(first);
    m_overlay->AddSection(second);
    const std::vector<uint32_t> picture = DrawAt(0);
    // The list is filled only by DrawImpl, so it being empty shows that the call was left out at
    // time 0. The height is still set, which is what the stack goes by.
    EXPECT_TRUE(first->m_lines.empty());
    EXPECT_EQ(first->GetMouseRect().width, 0);
    EXPECT_EQ(first->GetHeight(), first->GetContractedHeight());
}

TEST_F(DebugOverlayTest, WithoutGraphsTheTextEndsTwoPixelsLeftOfTheAnchor) {
    auto graph = make_shared<ThreeLineSection>(*m_overlay);
    m_overlay->AddSection(graph);
    // The switch is static and so is set on the class, for the graph sections together.
    DebugOverlayGraphSection::m_showGraphs = false;
    DrawAt(1000);
    EXPECT_EQ(graph->GetGraphWidth(), 0);
    EXPECT_TRUE(graph->GetGraph().GetLastRect().width == 0);
    const int textWidth = graph->GetWidth() - 2;
    EXPECT_EQ(textWidth, graphics::FontHelpers::GetStringWidth("Line 0", m_font->GetFontMetrics(), false));
}

TEST_F(DebugOverlayTest, ShowAndHideByTypeSayWhetherAnySectionMatched) {
    auto lps = make_shared<ThreeLineSection>(*m_overlay);
    auto plain = make_shared<PlainSection>(*m_overlay);
    m_overlay->AddSection(lps);
    m_overlay->AddSection(plain);
    // Neither section has this type, and no GPU section was added, so both calls return false and
    // must leave the existing sections alone. The same calls with a type that is present return
    // true and change only the matching section.
    EXPECT_FALSE(m_overlay->ShowSection(DebugOverlaySection::SectionType(19)));
    EXPECT_FALSE(m_overlay->HideSection(DebugOverlaySection::GPU));
    EXPECT_TRUE(lps->GetShow());
    EXPECT_TRUE(m_overlay->HideSection(DebugOverlaySection::LPS));
    EXPECT_FALSE(lps->GetShow());
    EXPECT_TRUE(plain->GetShow());
    EXPECT_TRUE(m_overlay->ShowSection(DebugOverlaySection::LPS));
    EXPECT_TRUE(lps->GetShow());
    m_overlay->HideAllSections();
    EXPECT_FALSE(lps->GetShow());
    EXPECT_FALSE(plain->GetShow());
}

TEST_F(DebugOverlayTest, APlainSectionNeverChangesItsExpansion) {
    auto plain = make_shared<PlainSection>(*m_overlay);
    m_overlay->AddSection(plain);
    DrawAt(1000);
    // A plain section has equal contracted and expanded heights, so there is nothing to grow into,
    // and even the forced expansion must not change its state over the next frame.
    plain->SetExpandedForced(true);
    DrawAt(2000);
    EXPECT_TRUE(plain->IsContracted());
}

TEST_F(DebugOverlayTest, TheTweakPageBindsTheSwitchesAndTheGraphDuration) {
    m_overlay->AddSection(make_shared<ThreeLineSection>(*m_overlay));
    PageGroup group;
    m_overlay->RegisterTweakVars(group);
    ASSERT_NE(m_overlay->GetTweakPage(), nullptr);
    EXPECT_NE(group.GetPage("Debug Overlay"), nullptr);
    tweak::Container& page = *m_overlay->GetTweakPage();
    // Controls are found by their labels, so renaming one in the overlay breaks these lookups.
    ASSERT_NE(page.FindCheckBox("Show Debug Overlay"), nullptr);
    ASSERT_NE(page.FindCheckBox("Expand Sections on Mouse-Over"), nullptr);
    ASSERT_NE(page.FindCheckBox("Show Graphs"), nullptr);
    ASSERT_NE(page.FindSlider("Graph Duration"), nullptr);
    EXPECT_FLOAT_EQ(page.FindSlider("Graph Duration")->GetMax(), 60.0f);
    // Changed stores the value truncated; shown puts the setting back. A
    // finer slider than the page's shows the truncation.
    auto slider = make_shared<tweak::Slider>("Graph Duration", 1.0f, 60.0f, 0.1f);
    slider->SetSliderDiscrete(12.7f);
    // The handler is called directly with events built here, so the test needs neither a drawn
    // page nor mouse input. It acts on the slider carried by the event: 12.7 is stored as 12.
    DebugOverlayGraphSection::OnGraphDurationEvent(tweak::Event(slider, tweak::Event::Changed));
    EXPECT_EQ(DebugOverlayGraphSection::m_graphDuration, 12);
    DebugOverlayGraphSection::m_graphDuration = 30;
    DebugOverlayGraphSection::OnGraphDurationEvent(tweak::Event(slider, tweak::Event::Shown));
    EXPECT_FLOAT_EQ(slider->GetCurrentValue(), 30.0f);
    // An event that is neither Shown nor Changed must leave the setting at 30.
    DebugOverlayGraphSection::OnGraphDurationEvent(tweak::Event(slider, tweak::Event::Clicked));
    EXPECT_EQ(DebugOverlayGraphSection::m_graphDuration, 30);
}

}  // namespace
}  // namespace tvk
