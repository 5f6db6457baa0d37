// Placing the overlays over an entity: the projection of its anchors (the
// edges of the map and the near depth), scripted overlays stacked at the
// top and the bottom, overlays whose index was destroyed, and the order in
// which one entity's overlays and markers are placed. A real client holds
// the players and the overlay manager; the projection is set as a frame
// would leave it.
#include "quellclient/overlays/entity_overlay_draw.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "quellclient/client/client.h"
#include "quellclient/scene/client_player.h"
#include "quellclient/scene/scene_draw.h"
#include "quellmark/torvik3/graphics/canvas/vyr_pix2d.h"
#include "quellmark/vd2lib/social/display_name.h"
#include "quellmark/vd2lib/util/player_model.h"
#include "recording_client.h"

namespace tvk::quellmark {
namespace {

// The middle of this view is (100, 50). A height difference h at depth d moves a point by h *
// kScale / d pixels, so 100 units at depth 500 come to 51.
constexpr int32_t kViewW = 200, kViewH = 100, kScale = 256;

class EntityOverlayDrawTest : public tvk::test::RecordingClientTest {
protected:
    // Look goes through client(), so the base fixture has to be set up before it.
    void SetUp() override {
        RecordingClientTest::SetUp();
        // Level with the ground, looking north along z (pitch 0, yaw 0):
        // a point's depth is its distance in z.
        Look(3000, 3000 - 500);
    }
    // The camera's own height stays 0, which lets the expected screen rows below use the ground
    // height directly, without subtracting a camera height.
    void Look(int32_t x, int32_t z) {
        SceneDraw::Viewport view;
        view.width = kViewW;
        view.height = kViewH;
        client().GetSceneDraw().SetOverlayProjection({x, 0, z, 0, 0}, view, kScale);
    }
    EntityOverlayDraw& draw() { return client().GetSceneDraw().GetEntityOverlayDraw(); }
    // A scripted overlay on the entity under slot: its root of size (w, h)
    // at an anchor.
    int32_t AddOverlay(ClientEntity& entity, int32_t slot, int32_t anchor, int32_t w, int32_t h) {
        // The entity is given just the index, not the overlay. Destroying the overlay later
        // therefore leaves a stale index in the entity's slot, which
        // ADestroyedOverlayIsSkippedAndNotListed relies on.
        EntityOverlays& overlays = client().GetEntityOverlays();
        const int32_t index = overlays.CreateOverlay();
        vd2lib::IfType& root = *(*overlays.GetOverlay(index))[0];
        root.m_width = w;
        root.m_height = h;
        root.m_overlayType = anchor;
        entity.SetScriptedOverlay(slot, index);
        return index;
    }
    // The index must belong to a live overlay: GetOverlay can return null and the result is
    // dereferenced unchecked.
    const vd2lib::IfType& Root(int32_t index) { return *(*client().GetEntityOverlays().GetOverlay(index))[0]; }
    // With the camera from SetUp at z 2500, a player made here stands straight ahead at depth 500.
    ClientPlayer& Player(int32_t index) {
        ClientPlayer& p = client().GetPlayerTable().CreatePlayer(index);
        p.m_displayName = std::make_shared<vd2lib::social::DisplayName>("P", 0);
        p.m_appearance = std::make_shared<vd2lib::PlayerModel>();
        p.m_x = 3000;
        p.m_z = 3000;
        p.m_height = 200;
        return p;
    }
};

// Both map edges are inclusive, 128 to 13056, and the least depth is 50: from z 2950 the point at
// 3000 is still projected, from 2951 it is not. In the z edge cases the camera is moved so that
// the depth is ample (127 and 1057) and the edge alone decides.
TEST_F(EntityOverlayDrawTest, PointsOffTheMapOrTooNearAreNotProjected) {
    struct Case {
        int32_t fineX, fineZ, cameraZ;
        bool projected;
    };
    const Case cases[] = {
        {127, 3000, 2500, false}, {128, 3000, 2500, true},   {13056, 3000, 2500, true}, {13057, 3000, 2500, false},
        {3000, 127, 0, false},    {3000, 13057, 12000, false}, {3000, 3000, 2950, true}, {3000, 3000, 2951, false},
    };
    for (const Case& c : cases) {
        // The camera takes the point's own x, which keeps the point in the middle column whatever
        // x is being tried.
        Look(c.fineX, c.cameraZ);
        ClientPlayer& p = Player(1);
        // Player() has just put the position back to 3000, 3000, so the case's coordinates must be
        // written after it.
        p.m_x = c.fineX;
        p.m_z = c.fineZ;
        const OverlayPos pos = draw().GetAllOverlayPositions(p);
        EXPECT_EQ(pos.valid, c.projected) << c.fineX << "," << c.fineZ << " from z " << c.cameraZ;
        if (!c.projected) {
            // A failed projection leaves no half-filled result: the six coordinates are -1
            // together.
            for (const int32_t v : {pos.x0, pos.y0, pos.x1, pos.y1, pos.x2, pos.y2}) EXPECT_EQ(v, -1);
        } else {
            // Straight ahead: the middle of the view across, raised by the
            // height above the ground over the depth.
            const int32_t depth = c.fineZ - c.cameraZ;
            // Heights grow downwards, as screen rows do, so the top is ground - 200, the middle
            // ground - 100, and the bottom lies 15 below the ground. With ground 0 and depth 500
            // the top offset is -102.4, cut to -102, giving row -52: above the view, yet still
            // valid.
            const int32_t ground = client().GetAvH(c.fineX, c.fineZ, client().GetBuildArea().GetCurrentLevel());
            EXPECT_EQ(pos.x0, kViewW / 2);
            EXPECT_EQ(pos.y0, kViewH / 2 + int32_t(double(ground - 200) * kScale / depth));
            EXPECT_EQ(pos.y1, kViewH / 2 + int32_t(double(ground - 100) * kScale / depth));
            EXPECT_EQ(pos.y2, kViewH / 2 + int32_t(double(ground + 15) * kScale / depth));
        }
    }
}

// The anchors are set by hand, so this covers the stacking alone, without the projection. Slot
// order is stacking order, and the first slot lies nearest the anchor.
TEST_F(EntityOverlayDrawTest, TopOverlaysStackUpAndBottomOnesDown) {
    ClientPlayer& p = Player(1);
    const int32_t a = AddOverlay(p, 0, EntityOverlayDraw::ANCHOR_TOP, 40, 20);
    const int32_t b = AddOverlay(p, 1, EntityOverlayDraw::ANCHOR_TOP, 30, 30);
    const int32_t c = AddOverlay(p, 2, EntityOverlayDraw::ANCHOR_BOTTOM, 20, 12);
    const int32_t d = AddOverlay(p, 3, EntityOverlayDraw::ANCHOR_BOTTOM, 10, 8);
    const int32_t m = AddOverlay(p, 4, EntityOverlayDraw::ANCHOR_MIDDLE, 11, 7);
    draw().BeginPass(0);
    // One pos goes through the three calls and is changed by them: the top call moves y0, the
    // bottom call y2.
    OverlayPos pos {100, 60, 100, 70, 100, 80, true};
    draw().GdmEntityOverlayScripted(p.GetScriptedOverlays(), pos, EntityOverlayDraw::ANCHOR_TOP, 0, 0, kViewW, kViewH, 0);
    EXPECT_EQ(Root(a).m_renderY, 60 - 20);
    EXPECT_EQ(Root(a).m_renderX, 100 - 20);
    // The top point was moved up by a's height, so b ends where a begins: 60 - 20 - 30 = 10. The
    // moved y0 is left at 10 for whatever is stacked next.
    EXPECT_EQ(Root(b).m_renderY, 60 - 50);
    EXPECT_EQ(Root(b).m_renderX, 100 - 15);
    EXPECT_EQ(pos.y0, 10);
    draw().GdmEntityOverlayScripted(p.GetScriptedOverlays(), pos, EntityOverlayDraw::ANCHOR_BOTTOM, 0, 0, kViewW, kViewH, 0);
    EXPECT_EQ(Root(c).m_renderY, 80);
    // Bottom overlays hang from their point, so d starts under c at row 92 and y2 ends at 100, the
    // first free row.
    EXPECT_EQ(Root(d).m_renderY, 80 + 12);
    EXPECT_EQ(Root(d).m_renderX, 100 - 5);
    EXPECT_EQ(pos.y2, 80 + 12 + 8);
    draw().GdmEntityOverlayScripted(p.GetScriptedOverlays(), pos, EntityOverlayDraw::ANCHOR_MIDDLE, 0, 0, kViewW, kViewH, 0);
    EXPECT_EQ(Root(m).m_renderX, 100 - 5) << "halves truncate";
    // Half of 7 is cut to 3, giving row 67.
    EXPECT_EQ(Root(m).m_renderY, 70 - 3);
    EXPECT_EQ(pos.y1, 70) << "middle overlays do not stack";
    // The list runs on across the three calls since BeginPass, in the order of placement.
    EXPECT_EQ(draw().GetDrawnOverlays(), (std::vector<int64_t> {a, b, c, d, m}));
}

TEST_F(EntityOverlayDrawTest, ADestroyedOverlayIsSkippedAndNotListed) {
    ClientPlayer& p = Player(1);
    const int32_t a = AddOverlay(p, 0, EntityOverlayDraw::ANCHOR_TOP, 40, 20);
    const int32_t b = AddOverlay(p, 1, EntityOverlayDraw::ANCHOR_TOP, 30, 30);
    // No overlay is created after this, so the freed index stays empty; a new overlay could
    // otherwise take it and be found through slot 0.
    client().GetEntityOverlays().DestroyOverlay(a);
    draw().BeginPass(0);
    OverlayPos pos {100, 60, 100, 70, 100, 80, true};
    draw().GdmEntityOverlayScripted(p.GetScriptedOverlays(), pos, EntityOverlayDraw::ANCHOR_TOP, 0, 0, kViewW, kViewH, 0);
    // The destroyed overlay takes up no room: b rests directly on the anchor at row 30, not at 10
    // as it would above a.
    EXPECT_EQ(Root(b).m_renderY, 60 - 30);
    EXPECT_EQ(draw().GetDrawnOverlays(), (std::vector<int64_t> {b}));
}

// The slots are filled top, middle, bottom, the reverse of the expected order, so an
// implementation that simply followed the slots would fail.
TEST_F(EntityOverlayDrawTest, AnEntitysOverlaysGoBottomMiddleMarkersTop) {
    SharedArray<uint32_t> pixels(uint64_t(kViewW) * kViewH);
    graphics::VYRPix2D canvas(pixels, kViewW, kViewH);
    client().GetFrameComposer().SetFrameTarget(&canvas);
    ClientPlayer& p = Player(1);
    // Key order top, middle, bottom; a head bar between the middle and the top.
    const int32_t top = AddOverlay(p, 0, EntityOverlayDraw::ANCHOR_TOP, 10, 10);
    const int32_t middle = AddOverlay(p, 1, EntityOverlayDraw::ANCHOR_MIDDLE, 10, 10);
    const int32_t bottom = AddOverlay(p, 2, EntityOverlayDraw::ANCHOR_BOTTOM, 10, 10);
    std::vector<int32_t> drawn;
    // Overlays are recognised by address, since the drawer receives the overlay itself and not its
    // index.
    draw().SetLayerDrawer([&](EntityOverlays::Overlay& overlay, int32_t, int32_t, int32_t, int32_t, int32_t) {
        for (const int32_t k : {top, middle, bottom})
            if (&overlay == client().GetEntityOverlays().GetOverlay(k)) drawn.push_back(k);
    });
    draw().BeginPass(0);
    draw().GdmEntityOverlayPlayer(1, 0, 0, kViewW, kViewH, 0);
    EXPECT_EQ(drawn, (std::vector<int32_t> {bottom, middle, top}));
    // The markers above the top point (2 down, then 7 of room without bars)
    // come before the top overlays.
    const OverlayPos pos = draw().GetAllOverlayPositions(p);
    // The markers start from a point 15 above the player's height, not from the top anchor in pos,
    // so that point is projected separately.
    int32_t x = 0, y = 0;
    ASSERT_TRUE(client().GetSceneDraw().GetOverlayPos(client().GetBuildArea().GetCurrentLevel(), p.m_x, p.m_z, p.m_height + 15, x, y));
    // The last 10 is the overlay's own height, which puts its upper edge 15 rows above the
    // projected point.
    EXPECT_EQ(Root(top).m_renderY, y + 2 - 7 - 10);
    EXPECT_EQ(Root(bottom).m_renderY, pos.y2);
    EXPECT_EQ(draw().GetDrawnOverlays(), (std::vector<int64_t> {bottom, middle, top}));
    // The drawer refers to locals of this test and the frame target is a local canvas, while the
    // client belongs to the fixture; both are detached before the locals go.
    draw().SetLayerDrawer({});
    client().GetFrameComposer().SetFrameTarget(nullptr);
}

// No layer drawer is set here, so the pass reaches the client's real interface drawing and the
// result is checked in pixels.
TEST_F(EntityOverlayDrawTest, TheInterfaceDrawingDrawsAScriptedOverlayWhereItIsPlaced) {
    SharedArray<uint32_t> pixels(uint64_t(kViewW) * kViewH);
    graphics::VYRPix2D canvas(pixels, kViewW, kViewH);
    client().GetFrameComposer().SetFrameTarget(&canvas);
    ClientPlayer& p = Player(1);
    const int32_t index = AddOverlay(p, 0, EntityOverlayDraw::ANCHOR_MIDDLE, 12, 8);
    vd2lib::IfType& root = *(*client().GetEntityOverlays().GetOverlay(index))[0];
    // A created rectangle filling the root, as a script makes one.
    auto square = std::make_shared<vd2lib::IfType>((1 << 16) | 3);
    square->m_if3 = true;
    square->m_isEntityOverlay = true;
    square->m_type = vd2lib::IfType::RECTANGLE;
    square->m_filled = true;
    square->m_colour = 0x00FF00;
    square->m_widthMode = square->m_heightMode = 1;  // the root's size
    // The rectangle names the root as its parent and is also put in the root's children below; it
    // is not added to the overlay's own list.
    square->m_layer = root.m_id;
    square->m_subId = 0;
    root.m_children.push_back(square);
    draw().BeginPass(0);
    OverlayPos pos {100, 60, 100, 70, 100, 80, true};
    draw().GdmEntityOverlayScripted(p.GetScriptedOverlays(), pos, EntityOverlayDraw::ANCHOR_MIDDLE, 0, 0, kViewW,
                                    kViewH, 0);
    // Centred on the middle anchor: exactly the root's rectangle.
    ASSERT_EQ(root.m_renderX, 100 - 6);
    ASSERT_EQ(root.m_renderY, 70 - 4);
    const int32_t x1 = 94, x2 = 94 + 12, y1 = 66, y2 = 66 + 8;
    for (int32_t y = 0; y < kViewH; ++y)
        for (int32_t x = 0; x < kViewW; ++x)
            ASSERT_EQ(canvas.GetPixel(x, y) == 0xFF00FF00u, x >= x1 && x < x2 && y >= y1 && y < y2) << x << "," << y;
    client().GetFrameComposer().SetFrameTarget(nullptr);
}

TEST_F(EntityOverlayDrawTest, WhetherAPlayerHasAnythingToDraw) {
    ClientPlayer& p = Player(1);
    // The player has a name and an appearance by now; these alone do not count as something to
    // draw.
    EXPECT_FALSE(EntityOverlayDraw::HasAnyOverlays(p, 0, false));
    EXPECT_TRUE(EntityOverlayDraw::HasAnyOverlays(p, 0, true)) << "the hinted player";
    // Icon 0 is a real icon and -1 means none, so a test for non-zero would be wrong here.
    p.m_overheadIcon2 = 0;
    EXPECT_TRUE(EntityOverlayDraw::HasAnyOverlays(p, 0, false));
    // The icon is taken away again so that the chat text alone accounts for the last result.
    p.m_overheadIcon2 = -1;
    p.m_chatText = "x";
    EXPECT_TRUE(EntityOverlayDraw::HasAnyOverlays(p, 0, false));
}

}  // namespace
}  // namespace tvk::quellmark
