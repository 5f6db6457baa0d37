// The layout collections: their typed parts by version, the grid's cells in
// both modes (centred, row by row, extra children parked), the panel's
// stacking and shares, the group box's frame, content and header places,
// and what each hands the host to draw its children.
#include "ui/components/layout_containers.h"

#include <gtest/gtest.h>

#include "log_capture.h"
#include "ui/tests/test_components.h"
#include "ui/tests/test_host.h"

namespace tvk::ui {
namespace {

using test::TestLeaf;

shared_ptr<TestLeaf> Child(ComponentCollection& parent, ComponentSizeMode mode, int32_t w, int32_t h) {
    auto leaf = make_shared<TestLeaf>();
    leaf->SetModeWidth(mode);
    leaf->SetModeHeight(mode);
    leaf->SetDataWidth(w);
    leaf->SetDataHeight(h);
    parent.AddStaticChild(ComponentContainer(leaf));
    return leaf;
}

TEST(Grid, CountModeCentresEqualCells) {
    Grid grid;
    grid.SetCurrentWidth(100);
    grid.SetCurrentHeight(50);
    grid.SetSpacing(10);
    grid.SetGridParams(false, 2, 1);
    const auto a = Child(grid, ComponentSizeMode::MINUS, 0, 0);  // the whole cell
    const auto b = Child(grid, ComponentSizeMode::MINUS, 0, 0);
    const auto c = Child(grid, ComponentSizeMode::MINUS, 0, 0);  // no cell left
    EXPECT_EQ(grid.GetCellWidth(), 40);
    ASSERT_TRUE(grid.UpdateLayout(false));
    EXPECT_FALSE(grid.IsLayoutDirty());
    EXPECT_EQ(a->GetCurrentX(), 5);
    EXPECT_EQ(b->GetCurrentX(), 55);
    EXPECT_EQ(a->GetCurrentWidth(), 40);
    EXPECT_EQ(c->GetCurrentWidth(), 100);
    EXPECT_EQ(c->GetCurrentX(), 0);
    EXPECT_FALSE(grid.UpdateLayout(false));  // clean
}

TEST(Grid, CellSizeModeCountsTheCellsThatFit) {
    Grid grid;
    grid.SetCurrentWidth(100);
    grid.SetCurrentHeight(30);
    grid.SetSpacing(10);
    grid.SetGridParams(true, 30, 10);
    const auto a = Child(grid, ComponentSizeMode::ABSOLUTE, 30, 10);
    const auto b = Child(grid, ComponentSizeMode::ABSOLUTE, 30, 10);
    EXPECT_EQ(grid.GetNumColumns(), 2);
    ASSERT_TRUE(grid.UpdateLayout(true));
    EXPECT_EQ(a->GetCurrentX(), 15);
    EXPECT_EQ(b->GetCurrentX(), 55);
    EXPECT_EQ(Grid::GetSizeEstimate(30, 10, 2, 1, 10), (std::pair<uint16_t, uint16_t>(90, 30)));
    EXPECT_EQ(Grid::GetCellEstimate(100, 30, 30, 10, 10), (std::pair<uint8_t, uint8_t>(2, 1)));
    tvk::test::LogCapture log;
    EXPECT_EQ(Grid::GetSizeEstimate(0, 10, 2, 1, 10), (std::pair<uint16_t, uint16_t>(0, 0)));
    EXPECT_EQ(log.Count("Attempting to estimate size using invalid params (size=(0,10) | count=(2,1) | spacing=10)"), 1u);
}

TEST(Grid, EmptyGridIsDoneButStaysDirtyAndBadCellsBecomeOne) {
    Grid grid;
    EXPECT_TRUE(grid.UpdateLayout(false));
    EXPECT_TRUE(grid.IsLayoutDirty());
    Packet part(std::vector<uint8_t>{0, 100, 0, 50, 4, 0, 0, 0, 3, 0});  // 0 columns
    ASSERT_TRUE(grid.DecodeTypedComponentProperties(part, 9));
    EXPECT_EQ(grid.GetScrollWidth(), 100);
    grid.SetCurrentWidth(100);
    grid.SetCurrentHeight(50);
    const auto a = Child(grid, ComponentSizeMode::MINUS, 0, 0);
    tvk::test::LogCapture log;
    ASSERT_TRUE(grid.UpdateLayout(false));
    EXPECT_EQ(log.Count("Attempting to generate layout for an invalid grid (0x3 cells) - reverting to a single cell grid"), 1u);
    EXPECT_EQ(a->GetCurrentWidth(), 100 - 4);
}

TEST(Panel, StacksAndSharesTheRemainder) {
    Panel panel;
    panel.SetCurrentWidth(100);
    panel.SetCurrentHeight(100);
    panel.SetSpacing(10);
    const auto fixed = Child(panel, ComponentSizeMode::ABSOLUTE, 50, 20);
    const auto share1 = Child(panel, ComponentSizeMode::PROPORTIONAL, 0, 16384);
    const auto share3 = Child(panel, ComponentSizeMode::PROPORTIONAL, 0, 3 * 16384);
    ASSERT_TRUE(panel.UpdateLayout(false));
    // 100 - 20 - 2 x 10 = 60 shared 1 : 3.
    EXPECT_EQ(fixed->GetCurrentHeight(), 20);
    EXPECT_EQ(fixed->GetCurrentWidth(), 50);
    EXPECT_EQ(share1->GetCurrentHeight(), 15);
    EXPECT_EQ(share3->GetCurrentHeight(), 45);
    EXPECT_EQ(share1->GetCurrentY(), 30);
    EXPECT_EQ(share3->GetCurrentY(), 55);
    EXPECT_EQ(share1->GetCurrentWidth(), 100);  // no size across: the full width
    Panel across;
    Packet part(std::vector<uint8_t>{0, 0, 0, 0, 0, 4});
    ASSERT_TRUE(across.DecodeTypedComponentProperties(part, 9));
    EXPECT_FALSE(across.IsVertical());
    EXPECT_EQ(across.GetSpacing(), 4);
}

TEST(GroupBox, FrameContentAndHeaderPlaces) {
    test::TestHost host;
    ComponentDependencies deps;
    deps.m_interfaceManager = &host;
    GroupBox box;
    box.SetCurrentWidth(200);
    box.SetCurrentHeight(100);
    box.SetMargin(MarginType(0), Margin(0));
    Child(box, ComponentSizeMode::ABSOLUTE, 10, 10);
    EXPECT_EQ(box.GetFrameRect(0, 0).y, 15);
    EXPECT_EQ(box.GetContentHeaderOffset(), 30);
    box.MainDraw(deps, 10, 20, 0.0f);
    ASSERT_EQ(host.m_drawn.size(), 2u);  // the static list, then the linked content
    EXPECT_EQ(host.m_drawn[0].y, 50);
    EXPECT_EQ(host.m_drawn[0].clip.height, 70);
    EXPECT_EQ(host.m_drawn[1].what, -1);
    box.SetHeaderLayout(60, 20, 0, 4, GroupBox::CENTRE);
    EXPECT_EQ(box.GetHeaderRect(0, 0).x, 70);
    EXPECT_EQ(box.GetFrameRect(0, 0).y, 6);
    int32_t x = 0, y = 0, cx = 0, cy = 0, cw = 200, ch = 100;
    box.ConvertToInteractableArea(x, y, cx, cy, cw, ch);
    EXPECT_EQ(y, 24);
    EXPECT_EQ(ch, 100);  // the header does not shorten it
}

TEST(Layer, MarginsByVersionScrollAndLayoutRequests) {
    test::TestHost host;
    struct Case {
        int32_t version;
        std::vector<uint8_t> bytes;
        int clickthrough;  // -1: the collection's own default
        Margin margin;
    };
    const bool byDefault = Layer(&host).IsClickthrough();
    const Case cases[] = {
        {-1, {0, 0, 0, 0, 1}, 0, Margin()},
        {-1, {0, 0, 0, 0, 0}, 1, Margin()},
        {7, {0, 0, 0, 0, 0, 2, 0, 3, 0, 4, 0, 5}, -1, Margin(2, 3, 4, 5)},
        {9, {0, 0, 0, 0, 2, 3, 4, 5}, -1, Margin(2, 3, 4, 5)},
        {3, {0, 0, 0, 0}, -1, Margin()},
    };
    for (const Case& c : cases) {
        Layer layer(&host);
        Packet packet(c.bytes);
        ASSERT_TRUE(layer.DecodeTypedComponentProperties(packet, c.version)) << c.version;
        EXPECT_EQ(layer.IsClickthrough(), c.clickthrough == -1 ? byDefault : c.clickthrough == 1) << c.version;
        EXPECT_EQ(layer.GetMargin(MarginType(0)), c.margin) << c.version;
        EXPECT_EQ(packet.GetPos(), c.bytes.size());
    }
    Layer layer(&host);
    layer.SetCurrentWidth(100);
    layer.SetCurrentHeight(50);
    layer.SetMargin(MarginType(0), Margin(5, 6, 7, 8));
    layer.SetScrollSize(200, 200);
    layer.SetScrollPos(3, 4);
    Child(layer, ComponentSizeMode::ABSOLUTE, 10, 10);
    ComponentDependencies deps;
    deps.m_interfaceManager = &host;
    layer.MainDraw(deps, 0, 0, 0.0f);
    ASSERT_EQ(host.m_drawn.size(), 2u);
    EXPECT_EQ(host.m_drawn[0].x, 5 - 3);
    EXPECT_EQ(host.m_drawn[0].y, 6 - 4);
    EXPECT_EQ(host.m_drawn[0].clip.x, 5);
    EXPECT_EQ(host.m_drawn[0].clip.width, 88);
    layer.OnResizeAnimation();
    EXPECT_EQ(host.m_layoutRequests, std::vector<Component*>{&layer});
}

}  // namespace
}  // namespace tvk::ui
