// Interface layers drawn by a real client into a pixel canvas: components
// of both formats written by cachegen's interface encoder, sprites and the
// font from its sprite and font encoders, laid out by the client's layout
// and drawn through Client::DrawInterface. What a person sees is checked
// against golden pictures, and the state behind it (areas, stamps, the
// game view's place) as well.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "cachegen/classic_record_encoder.h"
#include "cachegen/interface_encoder.h"
#include "cachegen/sprite_encoder.h"
#include "golden_image.h"
#include "log_capture.h"
#include "math/random/random.h"
#include "quellclient/client/client.h"
#include "quellclient/input/client_input_state.h"
#include "quellclient/interfaces/interface_loop.h"
#include "quellclient/options/device_options.h"
#include "quellclient/quell_client.h"
#include "quellmark/torvik3/dash3d/model/model_unlit.h"
#include "quellmark/torvik3/graphics/canvas/vyr_pix2d.h"
#include "quellmark/torvik3/graphics/toolkit/vyr_pix_toolkit.h"
#include "quellmark/torvik3/vyrrenderer/vyr_renderer.h"
#include "quellmark/torvik3/graphics/sprites/pixloader.h"
#include "quellmark/torvik3/graphics/tests/sprite_archive.h"
#include "quellmark/torvik3/jstring/pixfont_loader.h"
#include "quellmark/torvik3/jstring/tests/test_font.h"
#include "quellmark/vd2lib/configdecoder/if_type.h"
#include "quellmark/vd2lib/shared/server_active.h"
#include "quellmark/vd2lib/util/player_model.h"
#include "quellmark/vd2lib/configdecoder/obj_type.h"
#include "quellmark/vd2lib/configdecoder/tests/config_archive.h"
#include "quellmark/vd2lib/configdecoder/tests/model_archive.h"

namespace tvk::quellmark {
namespace {

using vd2lib::IfType;
using Component = std::variant<cachegen::NewComponent, cachegen::OldComponent>;

constexpr int32_t kGroup = 1, kMountedGroup = 2;
constexpr uint32_t kBackground = 0xFF202020;
constexpr int kFontGroup = 3;
// Sprites of the sprite archive by group.
constexpr int kTile = 0, kScrollUp = 1, kScrollDown = 2;

cachegen::Bytes Sprite(int w, int h, uint32_t inner, uint32_t edge) {
    std::vector<uint32_t> pixels(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels[size_t(y * w + x)] = (x == 0 || y == 0 || x == w - 1 || y == h - 1) ? edge : inner;
    return cachegen::EncodeSpriteFile(cachegen::SpriteFileFromPixels(pixels, w, h));
}

std::vector<graphics::test::NamedGroup> SpriteGroups() {
    std::array<uint8_t, 256> advances;
    const std::array<cachegen::FontGlyph, 256> glyphs = jstring::test::TestGlyphs(advances);
    return {{"tile", {{"", Sprite(20, 20, 0xFF3080C0, 0xFFE0E040)}}},
            {"scrollup", {{"", Sprite(16, 16, 0xFF808080, 0xFFFFFFFF)}}},
            {"scrolldown", {{"", Sprite(16, 16, 0xFF606060, 0xFF000001)}}},
            {"font", {{"", cachegen::EncodeFontSprites(glyphs, 8, 14)}}}};
}

std::vector<graphics::test::NamedGroup> MetricGroups() {
    std::array<uint8_t, 256> advances;
    const std::array<cachegen::FontGlyph, 256> glyphs = jstring::test::TestGlyphs(advances);
    std::vector<graphics::test::NamedGroup> out;
    for (int g = 0; g <= kFontGroup; ++g)
        out.push_back({"f" + std::to_string(g),
                       {{"", cachegen::EncodeFontMetricsB(cachegen::MeasureFontMetrics(glyphs, advances))}}});
    return out;
}

// Group 1 of the components, and group 2 of the mounted ones when there are.
std::vector<graphics::test::NamedGroup> InterfaceGroups(const std::vector<Component>& components,
                                                        const std::vector<Component>& mounted) {
    std::vector<graphics::test::NamedGroup> groups {{"g0", {{"", {0}}}}};
    for (const std::vector<Component>* list : {&components, &mounted}) {
        if (list->empty() && list == &mounted) break;
        graphics::test::NamedGroup group {"g" + std::to_string(groups.size()), {}};
        for (size_t i = 0; i < list->size(); ++i) {
            const Component& c = (*list)[i];
            const cachegen::Bytes bytes = std::holds_alternative<cachegen::NewComponent>(c)
                                              ? cachegen::EncodeNewComponent(std::get<cachegen::NewComponent>(c))
                                              : cachegen::EncodeOldComponent(std::get<cachegen::OldComponent>(c));
            group.files.push_back({"c" + std::to_string(i), bytes});
        }
        groups.push_back(group);
    }
    return groups;
}

// A component of either record form, placed in its layer.
template <class Component>
Component Placed(uint8_t type, int16_t x, int16_t y, uint16_t w, uint16_t h, uint16_t layer) {
    Component c;
    c.type = type;
    c.x = x;
    c.y = y;
    c.width = w;
    c.height = h;
    c.layer = layer;
    return c;
}

cachegen::NewComponent New(uint8_t type, int16_t x, int16_t y, uint16_t w, uint16_t h, uint16_t layer = 0xFFFF) {
    return Placed<cachegen::NewComponent>(type, x, y, w, h, layer);
}

cachegen::OldComponent Old(uint8_t type, int16_t x, int16_t y, uint16_t w, uint16_t h, uint16_t layer = 0xFFFF) {
    return Placed<cachegen::OldComponent>(type, x, y, w, h, layer);
}

cachegen::NewComponent Rect(int16_t x, int16_t y, uint16_t w, uint16_t h, int32_t colour, uint16_t layer = 0xFFFF) {
    cachegen::NewComponent c = New(IfType::RECTANGLE, x, y, w, h, layer);
    c.colour = colour;
    c.filled = true;
    return c;
}

// A client drawing group 1 of the given components into a canvas of its own;
// group 2, when given, is mounted on group 1's first component.
class DrawnInterface {
public:
    DrawnInterface(const std::vector<Component>& components, int width, int height,
                   const std::vector<Component>& mounted = {})
        : m_interfaces(3, InterfaceGroups(components, mounted)), m_sprites(8, SpriteGroups()), m_metrics(13, MetricGroups()),
          m_pixels(uint64_t(width) * uint64_t(height)) {
        IfType::Init(nullptr, nullptr, nullptr, nullptr);
        IfType::CloseInterface(kGroup);
        IfType::CloseInterface(kMountedGroup);
        IfType::ResetCache();
        IfType::Init(m_interfaces.archive, nullptr, m_sprites.archive, m_metrics.archive);
        // The memory loader answers a group's first request with the download.
        for (int g = 0; g <= kFontGroup; ++g) {
            m_sprites.archive->RequestGroupDownload(g);
            m_metrics.archive->RequestGroupDownload(g);
        }
        if (!IfType::OpenInterface(kGroup)) IfType::OpenInterface(kGroup);
        if (!mounted.empty() && !IfType::OpenInterface(kMountedGroup)) IfType::OpenInterface(kMountedGroup);
        m_app = std::make_unique<QuellClient>();
        if (!mounted.empty()) client().GetInterfaceTree().GetSubInterfaces()[kGroup << 16] = SubInterface {kMountedGroup, 1};
        for (uint64_t i = 0; i < m_pixels.size(); ++i) m_pixels[i] = kBackground;
        m_canvas.SetPixels(m_pixels, width, height);
        client().GetFrameComposer().SetFrameTarget(&m_canvas);
        client().GetInterfaceDraw().SetupInterfaceRenderer();
        client().GetInterfaceTree().InterfaceCalculateSizeAndPosInterface(kGroup, width, height, false, false);
    }
    ~DrawnInterface() {
        m_app.reset();
        IfType::CloseInterface(kGroup);
        IfType::CloseInterface(kMountedGroup);
        IfType::Init(nullptr, nullptr, nullptr, nullptr);
        IfType::ResetCache();
    }

    Client& client() { return m_app->GetClient(); }
    static IfType::Ptr Get(int32_t index) { return IfType::Get((kGroup << 16) | index); }
    torvik3::Cask& Sprites() { return *m_sprites.archive; }
    // The whole group as the top level, clipped to the canvas.
    void Draw() {
        client().GetScreenAreas().Restart();
        client().GetInterfaceDraw().DrawInterface(kGroup, 0, 0, m_canvas.GetWidth(), m_canvas.GetHeight(), 0, 0, -1);
    }
    uint32_t Pixel(int x, int y) const { return m_canvas.GetPixel(x, y); }
    int Count(uint32_t value) const {
        int n = 0;
        for (uint64_t i = 0; i < m_pixels.size(); ++i) n += m_pixels[i] == value;
        return n;
    }
    // Whether anything but the background is drawn in the rectangle.
    bool DrawnIn(int x1, int y1, int x2, int y2) const {
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x)
                if (Pixel(x, y) != kBackground) return true;
        return false;
    }
    // The rows from firstRow down.
    std::string Golden(const std::string& name, int firstRow = 0) const {
        return tvk::test::CompareWithGolden(m_pixels.data() + size_t(firstRow) * size_t(m_canvas.GetWidth()),
                                            m_canvas.GetWidth(), m_canvas.GetHeight() - firstRow,
                                            std::string(TVK_INTERFACES_GOLDEN_DIR) + "/" + name + ".png");
    }
    graphics::VYRPix2D& Canvas() { return m_canvas; }

private:
    graphics::test::SpriteArchive m_interfaces;
    graphics::test::SpriteArchive m_sprites;
    graphics::test::SpriteArchive m_metrics;
    std::unique_ptr<QuellClient> m_app;
    SharedArray<uint32_t> m_pixels;
    graphics::VYRPix2D m_canvas;
};

TEST(InterfaceDraw, ATiledSpriteIsDrawnThreeByTwoTimesClippedToItsComponent) {
    cachegen::NewComponent tiled = New(IfType::GRAPHIC, 5, 5, 50, 30);
    tiled.graphic = kTile;
    tiled.tiling = true;
    DrawnInterface d({tiled}, 64, 40);
    d.Draw();
    d.Draw();  // the sprite is in after the first frame's request
    EXPECT_EQ(d.Golden("draw_tiled_sprite"), "");
    // Tile edges at 5, 25, 45 across and 5, 25 down; the third column and
    // the second row are cut at the component's edge.
    for (const int x : {5, 25, 45}) EXPECT_EQ(d.Pixel(x, 10), 0xFFE0E040u) << x;
    EXPECT_EQ(d.Pixel(10, 25), 0xFFE0E040u);
    EXPECT_EQ(d.Pixel(54, 34), 0xFF3080C0u) << "inside the last, cut tile";
    EXPECT_FALSE(d.DrawnIn(55, 0, 64, 40)) << "nothing right of the component";
    EXPECT_FALSE(d.DrawnIn(0, 35, 64, 40)) << "nothing below it";
}

TEST(InterfaceDraw, ADraggedComponentLeavesItsPlaceAndIsDrawnLastAtHalfTransparency) {
    // A red square, dragged, under a blue one drawn after it.
    DrawnInterface d({Rect(4, 4, 24, 24, 0xFF0000), Rect(16, 16, 24, 24, 0x0000FF)}, 48, 48);
    const IfType::Ptr red = DrawnInterface::Get(0);
    red->m_dragParent = red;  // its own drag layer
    d.client().GetInterfaceLoop().DragTryPickup(red, 2, 2);
    ASSERT_EQ(d.client().GetInterfaceLoop().GetDragComponent(), red);
    d.Draw();
    EXPECT_EQ(d.Golden("draw_dragged_last"), "");
    const uint32_t overlap = d.Pixel(20, 20), redOnly = d.Pixel(6, 6);
    EXPECT_NE(overlap, 0xFF0000FFu) << "the dragged square is above the blue one";
    EXPECT_GT((overlap >> 16) & 0xFF, 0x60u);
    EXPECT_GT(overlap & 0xFF, 0x60u) << "half of each";
    EXPECT_LT((redOnly >> 16) & 0xFF, 0xC0u) << "half transparent over the background";
    EXPECT_EQ(red->m_drawRectIndex, 2) << "the last pass gives the dragged root an area of its own";

    // Drawn in its place, in its own transparency, when it says so.
    red->m_dragRenderBehaviour = true;
    d.Draw();
    EXPECT_EQ(d.Pixel(20, 20), 0xFF0000FFu) << "under the blue square";
    EXPECT_EQ(d.Pixel(6, 6), 0xFFFF0000u);
}

TEST(InterfaceDraw, AComponentDraggedInsideAMountedGroupIsStillDrawnAboveTheWholeInterface) {
    // The red square is in the group mounted on the first layer; the blue
    // one comes after that layer in the top-level group.
    DrawnInterface d({New(IfType::LAYER, 0, 0, 48, 48), Rect(16, 16, 24, 24, 0x0000FF)}, 48, 48,
                     {Rect(4, 4, 24, 24, 0xFF0000)});
    const IfType::Ptr red = IfType::Get(kMountedGroup << 16);
    ASSERT_TRUE(red);
    red->m_dragParent = red;
    d.client().GetInterfaceLoop().DragTryPickup(red, 2, 2);
    ASSERT_EQ(d.client().GetInterfaceLoop().GetDragComponent(), red);
    d.Draw();
    const uint32_t overlap = d.Pixel(20, 20);
    EXPECT_NE(overlap, 0xFF0000FFu) << "the dragged square is above the later blue one";
    EXPECT_GT((overlap >> 16) & 0xFF, 0x60u);
    EXPECT_NE(d.Pixel(6, 6), kBackground) << "and drawn at all";
}

TEST(InterfaceDraw, OnceTheDragStartsTheComponentFollowsThePointerInsideItsDragLayer) {
    // A 10 x 10 red square in a 40 x 40 layer at (4, 4); the server lets it
    // be dragged within its layer.
    DrawnInterface d({New(IfType::LAYER, 4, 4, 40, 40), Rect(2, 2, 10, 10, 0xFF0000, 0)}, 48, 48);
    Client& client = d.client();
    const IfType::Ptr red = DrawnInterface::Get(1);
    red->m_hasHooks = true;
    client.GetInterfaceTree().GetServerActive()[vd2lib::ServerActive::Key(red->m_id, -1)] = 1 << 17;
    client.GetInterfaceTree().SetToplevelInterface(kGroup);
    ClientInputHandler& input = client.GetInputHandler();
    input.Init();
    uint64_t time = 1000;
    int32_t cycle = 100;
    const auto tick = [&] {
        client.GetGameSession().SetLoopCycleForTesting(++cycle);
        client.GetInterfaceLoop().Tick(48, 48);
        input.ServicePreDispatch();
    };
    input.MouseMove(8, 9, ++time);
    input.PointerPress(0, ClientInputHandler::BUTTON_LEFT, 8, 9, ++time);  // 2, 3 into the square
    tick();
    ASSERT_EQ(client.GetInterfaceLoop().GetDragComponent(), red);
    struct Step {
        int32_t pointerX, pointerY, x, y;
    };
    // Where the square's top left is drawn: the pointer less the pick-up
    // point, kept inside the layer (4..44), the far edges winning.
    const Step steps[] = {{20, 25, 18, 22}, {60, 2, 34, 4}, {0, 60, 4, 34}};
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.pointerX << "," << s.pointerY);
        for (int i = 0; i < 2; ++i) {
            input.PointerDrag(0, s.pointerX, s.pointerY, ++time);
            input.MouseMove(s.pointerX, s.pointerY, ++time);
            tick();
        }
        ASSERT_TRUE(client.GetInterfaceLoop().IsDragAccepted());
        for (uint64_t i = 0; i < d.Canvas().GetPixels().size(); ++i) d.Canvas().GetPixels()[i] = kBackground;
        d.Draw();
        int left = 48, top = 48, right = -1, bottom = -1;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x)
                if (d.Pixel(x, y) != kBackground) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        EXPECT_EQ(left, s.x);
        EXPECT_EQ(top, s.y);
        EXPECT_EQ(right, s.x + 9);
        EXPECT_EQ(bottom, s.y + 9);
    }
}

TEST(InterfaceDraw, ANewerComponentOutsideTheClipIsSkippedWithItsChildrenAnOlderOneIsProcessed) {
    const cachegen::OldComponent olderLayer = Old(IfType::LAYER, 70, 0, 20, 20);
    cachegen::OldComponent olderChild = Old(IfType::RECTANGLE, 0, 0, 4, 4, 2);
    olderChild.filled = true;
    olderChild.colour = 0xFF00;
    DrawnInterface d({New(IfType::LAYER, 70, 0, 20, 20), Rect(0, 0, 4, 4, 0xFF00, 0), olderLayer, olderChild}, 64, 32);
    d.Draw();
    EXPECT_EQ(DrawnInterface::Get(0)->m_drawCycle, 0) << "the root is stamped before the test";
    EXPECT_EQ(DrawnInterface::Get(1)->m_drawCycle, -1) << "its child is never visited";
    EXPECT_EQ(DrawnInterface::Get(3)->m_drawCycle, 0) << "the older layer's child is";
    EXPECT_EQ(d.Count(kBackground), 64 * 32) << "and nothing shows";
}

TEST(InterfaceDraw, TheGameViewIsDrawnWhereItsLayerIsAndNoneOfItsChildren) {
    cachegen::NewComponent view = New(IfType::LAYER, 8, 6, 40, 20);
    view.contentType = 1337;
    DrawnInterface d({view, Rect(0, 0, 10, 10, 0xFF00, 0)}, 64, 32);
    d.Draw();
    const InterfaceDraw& draw = d.client().GetInterfaceDraw();
    EXPECT_EQ(draw.GetGameViewX(), 8);
    EXPECT_EQ(draw.GetGameViewY(), 6);
    EXPECT_EQ(draw.GetGameViewGroup(), kGroup);
    EXPECT_EQ(DrawnInterface::Get(1)->m_drawCycle, -1) << "the child is not visited";
    EXPECT_EQ(d.Count(0xFF00FF00u), 0);
    EXPECT_TRUE(d.client().GetScreenAreas().GetRedraw(0)) << "the view's area is drawn again next frame";
    EXPECT_EQ(d.client().GetSceneDraw().GetViewport().x, 8) << "the scene draws into the component";
    EXPECT_EQ(d.client().GetSceneDraw().GetViewport().width, 40);
}

TEST(InterfaceDraw, ALineOfNegativeWidthIsClippedFromItsFarEnd) {
    // Two lines ending left of x 30; the clip ends at 25. Of width -10 the
    // line spans 20 to 31 and is drawn up to the clip; of width 10 it starts
    // at 30 and is skipped.
    cachegen::NewComponent back = New(IfType::LINE, 30, 4, 10, 0);
    back.colour = 0xFFFFFF;
    cachegen::NewComponent forward = New(IfType::LINE, 30, 10, 10, 0);
    forward.colour = 0xFFFFFF;
    DrawnInterface d({back, forward}, 40, 16);
    DrawnInterface::Get(0)->m_renderWidth = -10;
    d.client().GetScreenAreas().Restart();
    d.client().GetInterfaceDraw().DrawInterface(kGroup, 0, 0, 25, 16, 0, 0, -1);
    EXPECT_EQ(d.Golden("draw_line_negative_width"), "");
    EXPECT_EQ(d.Pixel(20, 4), 0xFFFFFFFFu);
    EXPECT_EQ(d.Pixel(24, 4), 0xFFFFFFFFu);
    EXPECT_FALSE(d.DrawnIn(25, 0, 40, 16));
    EXPECT_EQ(DrawnInterface::Get(1)->m_drawCycle, 0);
    EXPECT_FALSE(d.DrawnIn(0, 8, 40, 16)) << "the other line is outside the clip";
}

TEST(InterfaceDraw, ThickLinesOfWidthsOneToFive) {
    std::vector<Component> lines;
    for (int w = 1; w <= 5; ++w) {
        cachegen::NewComponent line = New(IfType::LINE, int16_t(4 + (w - 1) * 14), 4, 10, 24);
        line.colour = 0xFFC000;
        line.lineWidth = uint8_t(w);
        lines.push_back(line);
    }
    DrawnInterface d(lines, 76, 32);
    d.Draw();
    EXPECT_EQ(d.Golden("draw_thick_lines"), "");
    // Wider lines cover more of their middle row.
    int previous = 0;
    for (int w = 1; w <= 5; ++w) {
        int covered = 0;
        for (int x = 0; x < 76; ++x) covered += d.Pixel(x, 16) != kBackground && x / 14 == w - 1;
        EXPECT_GE(covered, previous) << "width " << w;
        previous = covered;
    }
    EXPECT_GE(previous, 4);
}

TEST(InterfaceDraw, AThickLineHasNoGapsWhicheverWayItPoints) {
    DrawnInterface d({}, 64, 64);
    struct Case {
        int dx, dy;
    };
    const Case cases[] = {{10, 24}, {24, 10}, {-10, 24}, {-24, 10}, {10, -24}, {24, -10}, {-10, -24}, {0, 20}, {20, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        for (uint64_t i = 0; i < d.Canvas().GetPixels().size(); ++i) d.Canvas().GetPixels()[i] = kBackground;
        d.Canvas().ResetClipping();
        d.client().DrawLineWithStrokeWidth(32, 32, 32 + c.dx, 32 + c.dy, 0x00FF00, 3);
        // Along the longer axis every step between the ends has at least
        // two pixels of line across it.
        const bool steep = std::abs(c.dy) >= std::abs(c.dx);
        const int n = steep ? std::abs(c.dy) : std::abs(c.dx);
        for (int s = 1; s < n; ++s) {
            int across = 0;
            for (int t = 0; t < 64; ++t) {
                const int x = steep ? t : 32 + (c.dx > 0 ? s : -s), y = steep ? 32 + (c.dy > 0 ? s : -s) : t;
                across += d.Pixel(x, y) == 0xFF00FF00u;
            }
            EXPECT_GE(across, 2) << "step " << s;
        }
    }
}

TEST(InterfaceDraw, TheScrollbarOfATallOlderLayerHasAnEightPixelThumbInItsFourColours) {
    cachegen::OldComponent layer = Old(IfType::LAYER, 4, 4, 20, 100);
    layer.scrollHeight = 1000;
    DrawnInterface d({layer}, 48, 108);
    Array<graphics::Pix8> arrows(2);
    for (const int g : {kScrollUp, kScrollDown}) {
        std::unique_ptr<graphics::Pix8> arrow = graphics::pixloader::Makepix8(d.Sprites(), g, 0);
        if (!arrow) arrow = graphics::pixloader::Makepix8(d.Sprites(), g, 0);
        ASSERT_TRUE(arrow) << g;
        arrows[g == kScrollUp ? 0 : 1] = std::move(*arrow);
    }
    d.client().GetAssetLoader().GetAssets().SetScrollbarSpritesForTesting(std::move(arrows));
    DrawnInterface::Get(0)->m_scrollY = 450;
    d.Draw();
    EXPECT_EQ(d.Golden("draw_scrollbar"), "");
    // The bar at x 24; the thumb's top at 4 + 16 + 450 * 60 / 900 = 50.
    int thumb = 0;
    for (int y = 0; y < 108; ++y) thumb += d.Pixel(24 + 8, y) == (0xFF000000u | InterfaceDraw::SCROLLBAR_THUMB);
    EXPECT_EQ(thumb, 8 - 4) << "eight rows, the edges' four not thumb-coloured";
    EXPECT_EQ(d.Pixel(24, 50), 0xFF000000u | InterfaceDraw::SCROLLBAR_LIGHT);
    EXPECT_EQ(d.Pixel(24 + 15, 52), 0xFF000000u | InterfaceDraw::SCROLLBAR_DARK);
    EXPECT_EQ(d.Pixel(24 + 8, 40), 0xFF000000u | InterfaceDraw::SCROLLBAR_TRACK);
    EXPECT_EQ(d.Pixel(24 + 8, 4 + 2), 0xFF808080u) << "the up arrow";
}

TEST(InterfaceDraw, ATooltipIsAYellowBoxOutlinedInBlackMovedInsideTheClip) {
    cachegen::OldComponent tip = Old(IfType::HOVER_TEXT, 40, 30, 20, 10);
    tip.text = "AVX<br>Hi";
    DrawnInterface d({tip}, 64, 48);
    d.client().GetAssetLoader().GetAssets().SetFontForTesting(Font::P11_FULL, jstring::test::MakeTestFont());
    d.Draw();
    EXPECT_EQ(d.Count(0xFF000000u | InterfaceDraw::TOOLTIP_BACKGROUND), 0) << "not the shown tooltip";
    d.client().GetInterfaceLoop().SetShownTooltipForTesting(DrawnInterface::Get(0));
    d.Draw();
    EXPECT_EQ(d.Golden("draw_tooltip"), "");
    // Below the component it would end past the clip's bottom edge, and
    // right of it past its right edge: it ends at both.
    EXPECT_EQ(d.Pixel(63, 47), 0xFF000000u) << "the outline's corner at the clip's corner";
    EXPECT_EQ(d.Pixel(62, 46), 0xFF000000u | InterfaceDraw::TOOLTIP_BACKGROUND);
}

TEST(InterfaceDraw, TheStatisticsPanelShowsTheFrameRateAndTheTrafficOnlyWithAConnection) {
    cachegen::NewComponent panel = New(IfType::LAYER, 0, 0, 150, 200);
    panel.contentType = 1336;
    DrawnInterface d({panel}, 160, 200);
    d.client().GetAssetLoader().GetAssets().SetFontForTesting(Font::P11_FULL, jstring::test::MakeTestFont());
    d.Draw();
    EXPECT_EQ(d.Count(0xFF000000u | InterfaceDraw::DEBUG_TEXT_COLOUR), 0) << "only with the device option on";
    d.client().SetDeviceOptions(std::make_unique<option::DeviceOptions>());
    d.client().GetComputerSettings().GetDeviceOptions()->SetDisplayFps(true);
    const auto rows = [&] {
        std::vector<int> out;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 160; ++x)
                if (d.Pixel(x, y) == (0xFF000000u | InterfaceDraw::DEBUG_TEXT_COLOUR)) {
                    out.push_back(y);
                    break;
                }
        return out;
    };
    d.Draw();
    // The first line is the frame rate, which the shell measures while it
    // runs: it is the text at its place. The figures below are a fresh
    // client's, the same on every run.
    {
        SharedArray<uint32_t> pixels(uint64_t(160) * 200);
        for (uint64_t i = 0; i < pixels.size(); ++i) pixels[i] = kBackground;
        graphics::VYRPix2D expected(pixels, 160, 200);
        char text[32];
        std::snprintf(text, sizeof(text), "Fps:%0.1f", double(javapal::RadiZeved::GetFPS()));
        jstring::test::MakeTestFont()->RightString(text, 150, 15, 0xFFFF00, -1, expected);
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 160; ++x) ASSERT_EQ(d.Pixel(x, y), expected.GetPixel(x, y)) << x << "," << y;
    }
    EXPECT_EQ(d.Golden("draw_stats_panel", 17), "");
    const std::vector<int> without = rows();
    ASSERT_FALSE(without.empty());
    EXPECT_LE(without.back() - without.front(), 15 * 9) << "nine lines";
    EXPECT_LE(without.front(), 15) << "the first baseline at y + 15";
    EXPECT_GE(without.front(), 15 - jstring::test::kBaseline);
    // Right-aligned at the component's right edge.
    int rightmost = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 160; ++x)
            if (d.Pixel(x, y) == (0xFF000000u | InterfaceDraw::DEBUG_TEXT_COLOUR)) rightmost = std::max(rightmost, x);
    EXPECT_LE(rightmost, 150);
    EXPECT_GE(rightmost, 145);

    d.client().GetGameSession().GetOrCreateConnection().BeginGameSession({1, 2, 3, 4});
    for (uint64_t i = 0; i < d.Canvas().GetPixels().size(); ++i) d.Canvas().GetPixels()[i] = kBackground;
    d.Draw();
    EXPECT_EQ(d.Golden("draw_stats_panel_connected", 17), "");
    const std::vector<int> with = rows();
    EXPECT_GE(with.back() - without.back(), 15) << "a line more";
}

// The panel's model line: the last whole pass's model time, then its model
// components by the path that drew them and those that drew nothing.
TEST(InterfaceDraw, ThePanelsModelLineCountsTheLastPasssModelsByPath) {
    cachegen::NewComponent panel = New(IfType::LAYER, 0, 0, 150, 200);
    panel.contentType = 1336;
    cachegen::NewComponent model = New(IfType::MODEL, 0, 0, 20, 20);
    DrawnInterface d({panel, model, model}, 160, 200);
    DrawnInterface::Get(1)->m_modelType = 1;
    DrawnInterface::Get(1)->m_modelId = 4000;  // no model of that id in the store
    DrawnInterface::Get(2)->m_modelType = 1;
    DrawnInterface::Get(2)->m_modelId = 4001;
    InterfaceDraw& draw = d.client().GetInterfaceDraw();
    const auto modelLine = [&] {
        for (const std::string& line : draw.GetStatsLines())
            if (line.rfind("Model:", 0) == 0) return line;
        return std::string();
    };
    EXPECT_EQ(modelLine(), "Model:0 (0/0/0/0)") << "before any pass";
    const std::vector<std::string> lines = draw.GetStatsLines();
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[3].rfind("GDM:", 0), 0u);
    EXPECT_EQ(lines[4], "Model:0 (0/0/0/0)") << "after the game view's time";
    EXPECT_EQ(lines[5].rfind("Pointer 0 Press:", 0), 0u);
    d.Draw();
    EXPECT_EQ(draw.GetLastModelFigures().notDrawn, 2);
    EXPECT_EQ(draw.GetLastModelFigures().software, 0);
    const std::string line = modelLine();
    const std::string tail = " (0/0/0/2)";
    ASSERT_GT(line.size(), tail.size());
    EXPECT_EQ(line.substr(line.size() - tail.size()), tail) << line;
    // A pass without models counts none; the figures are per pass.
    DrawnInterface::Get(1)->m_hidden = true;
    DrawnInterface::Get(2)->m_hidden = true;
    d.Draw();
    EXPECT_EQ(draw.GetLastModelFigures().notDrawn, 0) << modelLine();
}

// With the GPU toolkit drawing, the renderer's three lines come after the
// game view's time: the last line moves down by exactly three steps. The
// pointer's release position is shown beside its press.
TEST(InterfaceDraw, WithTheGpuToolkitTheStatisticsPanelAddsTheRenderersLines) {
    cachegen::NewComponent panel = New(IfType::LAYER, 0, 0, 150, 200);
    panel.contentType = 1336;
    DrawnInterface d({panel}, 160, 200);
    d.client().GetAssetLoader().GetAssets().SetFontForTesting(Font::P11_FULL, jstring::test::MakeTestFont());
    d.client().SetDeviceOptions(std::make_unique<option::DeviceOptions>());
    d.client().GetComputerSettings().GetDeviceOptions()->SetDisplayFps(true);
    d.client().GetInputState().SetReleasePosition(12, 34);
    const auto lastRow = [&] {
        int last = -1;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 160; ++x)
                if (d.Pixel(x, y) == (0xFF000000u | InterfaceDraw::DEBUG_TEXT_COLOUR)) last = y;
        return last;
    };
    d.Draw();
    const int without = lastRow();
    ASSERT_GT(without, 0);
    dash3d::VYRRenderer renderer;
    graphics::VYRPixToolkit toolkit {1, 1, 0, 0, &renderer};
    d.client().SetPixToolkit(&toolkit);
    for (uint64_t i = 0; i < d.Canvas().GetPixels().size(); ++i) d.Canvas().GetPixels()[i] = kBackground;
    d.Draw();
    d.client().SetPixToolkit(static_cast<graphics::VYRPixToolkit*>(nullptr));
    EXPECT_EQ(d.Golden("draw_stats_panel_gpu", 17), "");
    EXPECT_EQ(lastRow() - without, 3 * 15) << "Renderables, VYR and Verts";
}

TEST(InterfaceDraw, CirclesWithEqualAnglesAreWholeOthersAreSectorsAndArcs) {
    // Filled and outlined, each whole (equal angles) and from 0 to 16384 (a
    // quarter turn), the last one half transparent.
    std::vector<Component> circles;
    for (int i = 0; i < 4; ++i) {
        cachegen::NewComponent c = New(IfType::ARC, int16_t(2 + i * 22), 2, 21, 21);
        c.colour = 0x40C0FF;
        c.filled = i < 2;
        c.lineWidth = 2;
        c.arcEnd = i % 2 == 0 ? 0 : 16384;
        c.transparency = i == 3 ? 128 : 0;
        circles.push_back(c);
    }
    DrawnInterface d(circles, 92, 26);
    d.Draw();
    EXPECT_EQ(d.Golden("draw_circles"), "");
    EXPECT_EQ(d.Pixel(2 + 10, 2 + 10), 0xFF40C0FFu) << "a whole filled circle's centre";
    EXPECT_EQ(d.Pixel(46 + 10, 2 + 10), kBackground) << "an outline's centre";
    EXPECT_TRUE(d.DrawnIn(24, 0, 44, 26)) << "the sector";
}

TEST(InterfaceDraw, TheClientRewritesTheDesignComponentsBeforeDrawing) {
    cachegen::NewComponent body = New(IfType::GRAPHIC, 0, 0, 8, 8);
    body.contentType = 324;
    body.graphic = 11;
    cachegen::NewComponent other = body;
    other.contentType = 325;
    cachegen::NewComponent head = New(IfType::MODEL, 0, 0, 8, 8);
    head.contentType = 328;
    DrawnInterface d({body, other, head}, 8, 8);
    DrawnInterface::Get(0)->m_activeGraphic = 12;
    InterfaceDraw& draw = d.client().GetInterfaceDraw();
    // The first one seen gives the pair; afterwards the body type picks.
    draw.ClientComponent(*DrawnInterface::Get(0));
    d.client().GetInterfaceButtons().GetDesignModel().SetBodytype(1);
    draw.ClientComponent(*DrawnInterface::Get(0));
    draw.ClientComponent(*DrawnInterface::Get(1));
    EXPECT_EQ(DrawnInterface::Get(0)->m_graphic, 11);
    EXPECT_EQ(DrawnInterface::Get(1)->m_graphic, 12);
    d.client().GetInterfaceButtons().GetDesignModel().SetBodytype(0);
    draw.ClientComponent(*DrawnInterface::Get(0));
    draw.ClientComponent(*DrawnInterface::Get(1));
    EXPECT_EQ(DrawnInterface::Get(0)->m_graphic, 12);
    EXPECT_EQ(DrawnInterface::Get(1)->m_graphic, 11);
    // A turning head of the design: at cycle 40, sin(1) x 256 = 215.
    d.client().GetGameSession().SetLoopCycleForTesting(40);
    const IfType::Ptr model = DrawnInterface::Get(2);
    draw.ClientComponent(*model);
    EXPECT_EQ(model->m_modelXAngle, 150);
    EXPECT_EQ(model->m_modelYAngle, 215);
    EXPECT_EQ(model->m_modelType, 5);
    EXPECT_EQ(model->m_modelId, 1);
}

TEST(InterfaceDraw, PastAHundredTopLevelComponentsTheLastAreaServesTheRestAndItIsLoggedOnce) {
    std::vector<Component> roots;
    for (int i = 0; i < 105; ++i) roots.push_back(Rect(int16_t(i % 20), int16_t(i / 20), 1, 1, 0x808080));
    DrawnInterface d(roots, 24, 8);
    tvk::test::LogCapture log;
    d.Draw();
    d.Draw();
    const ScreenAreas& areas = d.client().GetScreenAreas();
    EXPECT_EQ(areas.GetCount(), ScreenAreas::MAX_AREAS);
    EXPECT_EQ(DrawnInterface::Get(98)->m_drawRectIndex, 98);
    for (int i = 99; i < 105; ++i) EXPECT_EQ(DrawnInterface::Get(i)->m_drawRectIndex, 99) << i;
    // The last area covers each of the roots it serves, so a redraw mark on
    // any of them reaches it.
    EXPECT_EQ(areas.GetX(99), 0);
    EXPECT_EQ(areas.GetY(99), 4);
    EXPECT_EQ(areas.GetWidth(99), 20);
    EXPECT_EQ(areas.GetHeight(99), 2);
    EXPECT_EQ(log.Count("More than 100 top-level interface components"), 1u);
    EXPECT_EQ(d.Count(0xFF808080u), 105) << "every root is drawn";
}

TEST(InterfaceDraw, AGroupNotLoadedYetIsDrawnAgainNextFrame) {
    DrawnInterface d({Rect(0, 0, 4, 4, 0x808080)}, 8, 8);
    d.client().GetScreenAreas().BeginFrame();
    d.client().GetInterfaceDraw().DrawInterface(7, 0, 0, 8, 8, 0, 0, 3);
    EXPECT_TRUE(d.client().GetScreenAreas().GetRedraw(3));
    EXPECT_FALSE(d.client().GetScreenAreas().GetRedraw(2));
    d.client().GetInterfaceDraw().DrawInterface(7, 0, 0, 8, 8, 0, 0, -1);
    EXPECT_TRUE(d.client().GetScreenAreas().GetRedraw(ScreenAreas::MAX_AREAS - 1));
}

// Objects: 0 a plain object, 1 stackable, 2 with a sprite text, 3 with a
// sprite text and stackable.
class ItemSprites : public ::testing::Test {
protected:
    void SetUp() override {
        m_models = std::make_unique<configdecoder::test::ModelArchive>(
            std::map<int, cachegen::Bytes> {{0, configdecoder::test::FacingSquareModel()}});
        // The colour table's brightness jitters by the shared generator: seeded
        // here, the pictures do not depend on the suites run before.
        math::g_Rand.SetSeed(81);
        dash3d::Pix3D::InitColourTable(0.8);
        std::vector<cachegen::ObjRecord> r(4);
        for (cachegen::ObjRecord& o : r) o.model = 0;
        r[1].stackable = true;
        r[1].name = "Ab";
        r[2].spriteText = "Ab";
        r[3].spriteText = "Ab";
        r[3].stackable = true;
        m_config = std::make_unique<configdecoder::test::ConfigArchive>(std::map<int, std::vector<cachegen::Bytes>> {
            {configdecoder::ObjType::CONFIG_GROUP, configdecoder::test::EncodeAll(r, cachegen::EncodeObj)}});
        m_font = jstring::test::MakeTestFont();
        configdecoder::ObjType::ResetCache();
        configdecoder::ObjType::Init(m_config->archive, m_models->archive, true, m_font.get());
    }
    void TearDown() override {
        configdecoder::ObjType::ResetCache();
        configdecoder::ObjType::Init(nullptr, nullptr, false, nullptr);
    }

    // Side by side: a count of 5 (mode 1), a single stackable (mode 5), the
    // sprite text (mode 5) and a single plain object (mode 1, no count).
    static std::unique_ptr<DrawnInterface> FourSlots() {
        struct Slot {
            int32_t object, count, mode;
        };
        const Slot slots[] = {{0, 5, 1}, {1, 1, 5}, {2, 1, 5}, {0, 1, 1}};
        std::vector<Component> graphics;
        for (int i = 0; i < 4; ++i) graphics.push_back(New(IfType::GRAPHIC, int16_t(2 + i * 38), 2, 36, 32));
        auto d = std::make_unique<DrawnInterface>(graphics, 156, 36);
        for (int i = 0; i < 4; ++i) {
            const IfType::Ptr c = DrawnInterface::Get(i);
            c->m_objId = slots[i].object;
            c->m_objCount = slots[i].count;
            c->m_objNumMode = slots[i].mode;
        }
        return d;
    }

    std::unique_ptr<configdecoder::test::ModelArchive> m_models;
    std::unique_ptr<configdecoder::test::ConfigArchive> m_config;
    shared_ptr<jstring::PixfontGeneric> m_font;
};

TEST_F(ItemSprites, TheNumberModeBitsChooseCountTextOrNone) {
    using Text = configdecoder::SpriteTextType;
    struct Case {
        int32_t object, count, mode;
        Text kind;
        const char* text;
    };
    const Case cases[] = {
        {0, 5, 1, Text::COUNT, ""},   // a count other than 1 is drawn
        {0, 1, 1, Text::NONE, ""},    // 1 of a plain object is not
        {0, 1, 3, Text::COUNT, ""},   // unless bit 2 asks for it
        {0, -1, 3, Text::NONE, ""},   // no count at all
        {0, 5, 0, Text::NONE, ""},    // bit 1 off: never
        {1, 1, 1, Text::NONE, ""},    // stackable only counts once its record is read (bit 4)
        {1, 1, 5, Text::COUNT, ""},   // read: one of a stackable object is drawn
        {2, 1, 5, Text::TEXT, "Ab"},  // no count drawn: the sprite text
        {2, 7, 5, Text::COUNT, ""},   // the count wins
        {2, 1, 1, Text::NONE, ""},    // without bit 4 the text is not looked up
        {3, 1, 5, Text::COUNT, ""},   // stackable with a text: the count
        {9, 1, 5, Text::NONE, ""},    // no record: bit 4 dropped
    };
    auto app = std::make_unique<QuellClient>();
    Client& client = app->GetClient();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "object " << c.object << " count " << c.count << " mode " << c.mode);
        client.GetObjSprite(c.object, c.count, 0, 0, c.mode);  // models come in on the first request
        const shared_ptr<configdecoder::ObjSprite> sprite = client.GetObjSprite(c.object, c.count, 0, 0, c.mode);
        const shared_ptr<configdecoder::ObjSprite> expected =
            configdecoder::ObjType::GetSprite(c.object, c.count, 0, 0, c.kind, false, c.text);
        EXPECT_EQ(sprite, expected);
        if (c.object != 9) {
            EXPECT_TRUE(sprite);
        }
    }
}

TEST_F(ItemSprites, ObjectGraphicsShowTheirSpritesByNumberMode) {
    std::unique_ptr<DrawnInterface> slots = FourSlots();
    DrawnInterface& d = *slots;
    d.Draw();
    d.Draw();  // the model is in after the first frame's request
    EXPECT_EQ(d.Golden("draw_item_sprites"), "");
    EXPECT_TRUE(d.DrawnIn(2, 2, 38, 34));
    EXPECT_TRUE(d.DrawnIn(116, 2, 152, 34));
}

TEST_F(ItemSprites, ObjectGraphicsStillDrawWhileTheSceneUsesTheVersion7Models) {
    // A rebuild for the version-7 renderer leaves its model switch on; the
    // item pictures are still fetched from classic models, so the four
    // slots look as they do under the classic scene.
    struct Restore {
        bool was = dash3d::g_usingHeptar;
        ~Restore() { dash3d::g_usingHeptar = was; }
    } restore;
    std::unique_ptr<DrawnInterface> slots = FourSlots();
    DrawnInterface& d = *slots;
    dash3d::g_usingHeptar = true;
    d.Draw();
    d.Draw();
    EXPECT_TRUE(dash3d::g_usingHeptar) << "the switch is back as the scene left it";
    EXPECT_EQ(d.Golden("draw_item_sprites"), "");
    EXPECT_TRUE(d.DrawnIn(2, 2, 38, 34));
}

TEST_F(ItemSprites, TextsShowObjectNamesWithCountsValueMarkersAndThePauseText) {
    cachegen::NewComponent named = New(IfType::TEXT, 2, 2, 120, 14);
    named.font = kFontGroup;
    named.colour = 0xFFFFFF;
    cachegen::OldComponent valued = Old(IfType::TEXT, 2, 18, 120, 14);
    valued.font = kFontGroup;
    valued.colour = 0x00FF00;
    valued.text = "Hi %1";
    valued.scripts = {{20, 77, 0}};
    cachegen::NewComponent paused = New(IfType::TEXT, 2, 34, 120, 14);
    paused.font = kFontGroup;
    paused.colour = 0xFF8000;
    paused.text = "Ab";
    DrawnInterface d({named, valued, paused}, 124, 50);
    const IfType::Ptr object = DrawnInterface::Get(0);
    object->m_objId = 1;
    object->m_objCount = 5000;
    d.client().GetInterfaceTree().SetPauseContinueComponent(DrawnInterface::Get(2));
    d.Draw();
    d.Draw();
    EXPECT_EQ(d.Golden("draw_texts"), "");
    EXPECT_TRUE(d.DrawnIn(2, 2, 122, 16)) << "Ab x 5,000";
    EXPECT_TRUE(d.DrawnIn(2, 18, 122, 32)) << "Hi 77";
    EXPECT_TRUE(d.DrawnIn(2, 34, 122, 48)) << "Please wait...";
}

}  // namespace
}  // namespace tvk::quellmark
