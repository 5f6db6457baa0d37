// The graphs as drawn on Mesa: the timed graph's bars and their limits, the
// bar graph's ring, and the flame-graph labels; and the size texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/marrow7/gui/debugoverlay/data_size.h"
#include "graphics/marrow7/gui/debugoverlay/flame_graph.h"
#include "graphics/marrow7/gui/debugoverlay/graph.h"
#include "graphics/marrow7/gui/debugoverlay/tests/overlay_fixture.h"
#include "graphics/marrow7/gui/debugoverlay/timed_graph.h"

namespace tvk {
namespace {

class GraphDrawingTest : public test::OverlayFixture {
protected:
    // One picture of whatever draw() puts through the GUI manager.
    template <class F>
    std::vector<uint32_t> Draw(F draw) {
        m_core->BeginFrame();
        graphics::GUIManager& gui = m_core->GetGUIManager();
        gui.SetProjection(graphics::ProjectionMode::PROJECTION_CUSTOM, int32_t(kWidth), int32_t(kHeight));
        m_helpers.Initialise(&gui);
        gui.Begin(PictureState(math::Vector4T<float>(0.0f, 0.0f, 0.0f, 1.0f), kWidth, kHeight));
        draw(gui);
        gui.End();
        m_helpers.Shutdown();
        std::vector<uint32_t> picture = Picture();
        m_core->OnEndFrame();
        return picture;
    }
    uint32_t At(const std::vector<uint32_t>& picture, int x, int y) const { return PixelAt(picture, uint32_t(x), uint32_t(y)); }
};

TEST_F(GraphDrawingTest, ASmallValueStillDrawsAOnePixelBar) {
    TimedGraph graph(0, 1.0f);
    graph.RecordValue(1000, 1);
    graph.SetMaximum(1000);
    const std::vector<uint32_t> picture =
        Draw([&](graphics::GUIManager& gui) { graph.Draw(gui, 10, 10, 100, 30, 2000, 15, 255); });
    // The newest level reaches the right edge; the bottom row is lit, the one above is not.
    EXPECT_NE(At(picture, 105, 39) & 0xFFFFFF, 0u);
    EXPECT_EQ(At(picture, 105, 38) & 0xFFFFFF, 0u);
    EXPECT_EQ(graph.GetMean(), 1);
    EXPECT_EQ(graph.GetMin(), 1);
    EXPECT_EQ(graph.GetMax(), 1);
}

TEST_F(GraphDrawingTest, AValueAboveTheMaximumFillsTheHeightInTheBeyondColour) {
    TimedGraph low(0, 1.0f);
    low.RecordValue(1000, 90);
    low.SetMaximum(10);
    TimedGraph good(0, 1.0f);
    good.SetHighIsGood();
    good.RecordValue(1000, 90);
    good.SetMaximum(10);
    const std::vector<uint32_t> picture = Draw([&](graphics::GUIManager& gui) {
        low.Draw(gui, 10, 10, 50, 30, 2000, 15, 255);
        good.Draw(gui, 100, 10, 50, 30, 2000, 15, 255);
    });
    // The sample's level runs from its time (47 of 50 columns in) to the edge.
    EXPECT_EQ(At(picture, 58, 10) & 0xFFFFFF, 0xFF0040u);  // red: high is bad
    EXPECT_EQ(At(picture, 58, 39) & 0xFFFFFF, 0xFF0040u);
    EXPECT_EQ(At(picture, 30, 39) & 0xFFFFFF, 0u);
    const uint32_t beyond = At(picture, 148, 10) & 0xFFFFFF;  // past green, towards blue
    EXPECT_GE(beyond & 0xFF, 0x80u);
    EXPECT_EQ(At(picture, 58, 9) & 0xFFFFFF, 0u);  // never above the graph
}

TEST_F(GraphDrawingTest, AnEmptyGraphDrawsItsBackgroundAndKeepsItsStatistics) {
    TimedGraph graph(0, 1.0f);
    const std::vector<uint32_t> picture =
        Draw([&](graphics::GUIManager& gui) { graph.Draw(gui, 0, 0, 50, 20, 2000, 15, 255); });
    EXPECT_EQ(At(picture, 25, 10) & 0xFFFFFF, 0u);
    EXPECT_EQ(graph.GetMean(), 0);
    EXPECT_EQ(graph.GetMaximum(), 1);
}

// Mended: a font over 23 pixels asks the frame-rate graphs for more than
// 256 x 512; they are drawn at the limit instead of stopping the program.
TEST_F(GraphDrawingTest, AnOversizedGraphIsClampedToTheLimits) {
    TimedGraph graph(0, 1.0f);
    graph.RecordValue(1000, 5);
    Draw([&](graphics::GUIManager& gui) { graph.Draw(gui, 0, 0, 1000, 400, 2000, 15, 255); });
    EXPECT_EQ(graph.GetLastRect().width, TimedGraph::MAX_WIDTH);
    EXPECT_EQ(graph.GetLastRect().height, TimedGraph::MAX_HEIGHT);
}

TEST_F(GraphDrawingTest, DrawingTrimsToOneSampleBeyondTheWindow) {
    TimedGraph graph(0, 1.0f);
    // A new value every 16 ms for 30 s, drawn over 15 s as it goes.
    uint64_t t = 1;
    for (int i = 0; i < 1875; ++i, t += 16) {
        graph.RecordValue(t, i % 2);
        if (i == 0) Draw([&](graphics::GUIManager& gui) { graph.Draw(gui, 0, 0, 100, 20, t, 15, 255); });
    }
    // 16.5 s of samples at one a 16 ms, and one older.
    EXPECT_NEAR(double(graph.GetSamples().size()), 16500.0 / 16.0 + 1.0, 2.0);
    Draw([&](graphics::GUIManager& gui) { graph.Draw(gui, 0, 0, 100, 20, t, 15, 255); });
    // A draw keeps the first sample left of the window and the one before it.
    EXPECT_LT(graph.GetSamples()[1].m_time, t - 15000);
    EXPECT_GE(graph.GetSamples()[2].m_time, t - 15000);
}

TEST_F(GraphDrawingTest, BarsRunFromTheNewestAtTheRightEdge) {
    Graph graph(4);
    for (int v : {1, 2, 3, 4, 5}) graph.RecordValue(v);  // the ring holds 5, 2, 3, 4
    EXPECT_EQ(graph.GetValues(), (std::vector<int32_t>{5, 2, 3, 4}));
    graph.SetFixedRange(0, 5);
    graph.SetHighIsGood(true);
    const std::vector<uint32_t> picture =
        Draw([&](graphics::GUIManager& gui) { graph.Draw(gui, 0, 0, 40, 50, 0x000000FFu); });
    // Newest (5) fills its 10-pixel column at the right; the oldest before it (4) 40 of 50.
    EXPECT_NE(At(picture, 35, 1) & 0xFFFFFF, 0u);
    EXPECT_EQ(At(picture, 25, 5) & 0xFFFFFF, 0u);
    EXPECT_NE(At(picture, 25, 15) & 0xFFFFFF, 0u);
    graph.ClearValues();
    EXPECT_EQ(graph.GetValues(), (std::vector<int32_t>{0, 0, 0, 0}));
}

TEST_F(GraphDrawingTest, AFlameEntryIsLabelledWithoutItsTopNamespaces) {
    FlameGraph flame;
    flame.m_text = &m_helpers;
    flame.m_font = m_font;
    const std::vector<uint32_t> picture = Draw([&](graphics::GUIManager& gui) {
        flame.DrawEntry(gui, 10, 10, 200, 0x2040C0FFu, "tvk::graphics::Renderer::RenderView", 0, 0);
        flame.DrawEntry(gui, 10, 40, 40, 0x2040C0FFu, "tvk::Narrow", 0, 3);
    });
    EXPECT_EQ(At(picture, 10, 10) & 0xFFFFFF, 0xFFFFFFu);  // the border
    EXPECT_EQ(At(picture, 150, 20) & 0xFFFFFF, 0x2040C0u);  // the fill, right of the label
    EXPECT_EQ(At(picture, 30, 50) & 0xFFFFFF, 0x404040u);  // a deep entry's shared fill, no label
}

TEST(FlameGraphNames, SkipTopLevelNamespacesKeepsTheLastTwoParts) {
    const std::pair<const char*, const char*> kCases[] = {
        {"Draw", "Draw"}, {"A::B", "A::B"}, {"x::A::B", "A::B"}, {"a::b::Class::Method", "Class::Method"}};
    for (const auto& [name, expected] : kCases) {
        const StringView got = FlameGraph::SkipTopLevelNamespaces(name);
        EXPECT_EQ(std::string(got.data(), got.size()), expected) << name;
    }
}

TEST(DataSizeTexts, SizesSwitchUnitsJustAboveTheBoundaries) {
    const std::pair<uint64_t, const char*> kCases[] = {
        {0, "0 bytes"}, {1024, "1024 bytes"}, {1025, "1.001KB"}, {1048576, "1024.000KB"}, {1048577, "1.000MB"}};
    for (const auto& [bytes, expected] : kCases) {
        fixed_string<32> out;
        DataSizeString(out, bytes);
        EXPECT_STREQ(out.c_str(), expected) << bytes;
    }
    EXPECT_FLOAT_EQ(Bytes2Kilobytes(1536), 1.5f);
    EXPECT_FLOAT_EQ(Bytes2Megabytes(3u << 20), 3.0f);
}

}  // namespace
}  // namespace tvk
