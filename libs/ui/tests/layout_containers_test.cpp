// The layout collections: their typed parts by version, the grid's cells in
// both modes (centred, row by row, extra children parked), the panel's
// stacking and shares, the group box's frame, content and header places,
// and what each hands the host to draw its children; and a picture on Mesa
// of the four drawn with their children by a host that draws them.
#include "ui/components/layout_containers.h"

#include <gtest/gtest.h>

#include <string>

#include "log_capture.h"
#include "ui/components/shape_components.h"
#include "ui/tests/test_components.h"
#include "ui/tests/test_host.h"
#include "ui/tests/ui_draw_fixture.h"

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

// A filled rectangle child of one colour (0xRRGGBB), placed by hand or left
// to its parent's layout.
shared_ptr<Rectangle> Filled(ComponentCollection& parent, uint32_t rgb, int32_t x, int32_t y, int32_t w, int32_t h) {
    auto r = make_shared<Rectangle>();
    Packet part(std::vector<uint8_t>{uint8_t(rgb >> 24), uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 1, 0});
    EXPECT_TRUE(r->DecodeTypedComponentProperties(part, 9));
    r->SetModeWidth(ComponentSizeMode::ABSOLUTE);
    r->SetModeHeight(ComponentSizeMode::ABSOLUTE);
    r->SetDataWidth(w);
    r->SetDataHeight(h);
    r->SetCurrentX(x);
    r->SetCurrentY(y);
    r->SetCurrentWidth(w);
    r->SetCurrentHeight(h);
    parent.AddStaticChild(ComponentContainer(r));
    return r;
}

class LayoutDrawTest : public test::UIDrawFixture {};

TEST_F(LayoutDrawTest, ContainersDrawTheirChildrenInsideTheirAreasAsTheGoldenShows) {
    ASSERT_TRUE(LoadFont());
    test::DrawingHost host;
    host.m_deps = DrawDependencies(host);
    const ComponentDependencies& deps = host.m_deps;

    // A group box: its frame half the header down, the header label over it,
    // children below the header; the wide child is cut at the frame's edge.
    GroupBox box;
    box.SetCurrentWidth(90);
    box.SetCurrentHeight(60);
    box.SetHeaderLayout(40, 16, 6, 0, GroupBox::LEFT);
    box.SetMargin(MarginType(0), Margin(4));
    Give(box.GetContentBackground(), 1, {0x203060FFu});
    Give(box.GetHeaderBackground(), 2, {0x606060FFu});
    box.GetHeaderText().SetTextFontID(int32_t(kSheetGroup));
    box.GetHeaderText().SetTextString("Box");
    Filled(box, 0xE04040, 2, 2, 20, 10);
    Filled(box, 0x40E040, 60, 20, 60, 10);
    // A layer: an inner margin and a scroll position move its children and clip them.
    Layer layer(&host);
    layer.SetCurrentWidth(90);
    layer.SetCurrentHeight(60);
    layer.SetMargin(MarginType(0), Margin(5, 5, 5, 5));
    layer.SetScrollSize(90, 120);
    layer.SetScrollPos(0, 10);
    Filled(layer, 0x4040E0, 0, 0, 40, 20);  // its top scrolled out
    Filled(layer, 0xE0E040, 30, 40, 70, 30);  // past the margin on two sides
    // A panel stacking three rows with a spacing of 3.
    Panel panel;
    panel.SetCurrentWidth(90);
    panel.SetCurrentHeight(45);
    panel.SetSpacing(3);
    for (uint32_t rgb : {0xE08040u, 0x40E0E0u, 0xE040E0u}) Filled(panel, rgb, 0, 0, 60, 10);
    ASSERT_TRUE(panel.UpdateLayout(true));
    // A grid of three columns and two rows, spacing 4, its cells filled.
    Grid grid;
    grid.SetCurrentWidth(90);
    grid.SetCurrentHeight(45);
    grid.SetSpacing(4);
    grid.SetGridParams(false, 3, 2);
    for (uint32_t rgb : {0xC0C0C0u, 0x808080u, 0xC0C0C0u, 0x808080u, 0xC0C0C0u, 0x808080u}) {
        const auto cell = Filled(grid, rgb, 0, 0, 0, 0);
        cell->SetModeWidth(ComponentSizeMode::MINUS);  // the whole cell
        cell->SetModeHeight(ComponentSizeMode::MINUS);
    }
    ASSERT_TRUE(grid.UpdateLayout(true));

    graphics::GUIManager& gui = m_core->GetGUIManager();
    m_core->BeginFrame();
    gui.SetProjection(graphics::ProjectionMode::PROJECTION_CUSTOM, 200, 125);
    gui.Begin(PictureState(math::Vector4T<float>(0, 0, 0, 1.0f), 200, 125));
    box.MainDraw(deps, 5, 5, 0.0f);
    layer.MainDraw(deps, 105, 5, 0.0f);
    panel.MainDraw(deps, 5, 75, 0.0f);
    grid.MainDraw(deps, 105, 75, 0.0f);
    gui.End();
    ASSERT_EQ(host.m_drawn.size(), 8u);  // each: its static list, then its linked content
    EXPECT_EQ(host.m_drawn[2].y, 5 + 5 - 10);  // the layer's children start above its margin by the scroll
    const std::vector<uint32_t> picture = Picture();
    EXPECT_EQ(PixelAt(picture, 2, 2), 0xFF000000u);
    EXPECT_EQ(PixelAt(picture, 20, 30), 0xFFE04040u);     // the box's first child: 5 + 4 + 2 across, 5 + 16 + 4 + 2 down
    EXPECT_EQ(PixelAt(picture, 80, 20), 0xFF203060u);     // the frame, from half the header's height down
    EXPECT_EQ(PixelAt(picture, 97, 50), 0xFF000000u);     // the wide child stops inside the box
    EXPECT_EQ(PixelAt(picture, 120, 12), 0xFF4040E0u);    // the layer's first child below its top margin
    EXPECT_EQ(PixelAt(picture, 192, 50), 0xFF000000u);    // its second clipped by the right margin
    EXPECT_EQ(CompareWithGolden(picture, 200, 125, "layout_containers.png"), "");
    gui.RemoveCurrentTexture(gui.GetCurrentTexture());
    m_core->OnEndFrame();
}

}  // namespace
}  // namespace tvk::ui
