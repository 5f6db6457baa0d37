// The version-7 camera against the classic one, for the three view sizes
// the client draws at (the default window's 765 x 503 game view, 800 x 600,
// and a window resized to 1920 x 1080), each with the zoom the client gives
// it (the view's height times the zoom rule's 205, over 334):
//  - points of a village's hilly ground (tile corners ahead, the player's
//    feet and its head) land on the same pixel, within one, in the classic
//    GPU picture (the classic view-space transform of the ground projection,
//    drawn by the triangle shader: centre + zoom * x / depth) and in the
//    version-7 picture (the view and projection matrices the render thread
//    paints with, the NDC mapped onto the view);
//  - a click at the middle of a tile on screen finds the same tile by the
//    classic picking (the GPU world renderer's ground triangles) and by the
//    version-7 picking (the mouse ray through the same matrices, marched
//    over the ground).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "quellmark/torvik3/clientbuild/ground/client_build_ground.h"
#include "quellmark/torvik3/dash3d/model/model_unlit.h"
#include "quellmark/torvik3/dash3d/picking/mouse_picking_helper.h"
#include "quellmark/torvik3/dash3d/raster/follow_eye.h"
#include "quellmark/torvik3/dash3d/raster/pix3d.h"
#include "quellmark/torvik3/dash3d/render/ground_projection.h"
#include "quellmark/torvik3/dash3d/render/heptar_model_lit_renderer.h"
#include "quellmark/torvik3/dash3d/render/tests/vyr_core_fixture.h"
#include "quellmark/torvik3/dash3d/render/vyr_world_renderer.h"
#include "quellmark/torvik3/dash3d/world/world.h"

namespace tvk::quellmark::dash3d {
namespace {

using MPH = MousePickingHelper;

struct ViewSize {
    const char* name;
    int width, height;
    // The client's viewport-scaled zoom: height * 205 / 334 (SceneDraw).
    int Zoom() const { return height * 205 / 334; }
};
constexpr ViewSize kSizes[] = {{"765 x 503", 765, 503}, {"800 x 600", 800, 600}, {"1920 x 1080", 1920, 1080}};

// A camera as the client's follow camera places it: `distance` back from
// the focus, turned by pitch and yaw (CameraState::CamFollow).
struct Camera {
    int x, y, z, pitch, yaw;
};
Camera Follow(int x, int y, int z, int pitch, int yaw, int distance) {
    const FollowEyeOffset eye = FollowEye(pitch, yaw, distance);
    return {x - eye.dx, y - eye.dy, z - eye.dz, pitch, yaw};
}

struct Pixel {
    double x, y;
};

// The classic GPU picture: the point into view space as the classic ground
// projection turns it (16.16 sines and cosines, whole fine units), then the
// triangle shader's projection: clip x = x * 2 zoom / width, clip y =
// -y * 2 zoom / height, w = depth, over the render view. False behind the
// classic near limit.
bool ClassicPixel(const Camera& c, const ViewSize& size, int x, int y, int z, Pixel& out) {
    GroundProjPoints p;
    for (size_t i = 0; i < 4; ++i) {
        p.x[i] = x - c.x;
        p.y[i] = y - c.y;
        p.z[i] = z - c.z;
    }
    const auto& sine = Pix3D::GetSinTable();
    const auto& cosine = Pix3D::GetCosTable();
    CalculateGroundProjectionPointsInner(p, sine[size_t(c.pitch & 2047)], cosine[size_t(c.pitch & 2047)],
                                         sine[size_t(c.yaw & 2047)], cosine[size_t(c.yaw & 2047)], size.width / 2,
                                         size.height / 2, size.Zoom());
    if (!p.valid) return false;
    const double zoom = size.Zoom(), depth = p.z[0];
    out = {size.width / 2.0 + zoom * p.x[0] / depth, size.height / 2.0 + zoom * p.y[0] / depth};
    return true;
}

// The version-7 picture: world (x, -y, z) through the render thread's view
// and projection matrices, the NDC over the view (y down from its top).
Pixel HeptarPixel(const math::Matrix44T<float>& viewProjection, const ViewSize& size, int x, int y, int z) {
    const math::Vector4T<float> clip = math::Vector4T<float>(float(x), float(-y), float(z), 1.0f) * viewProjection;
    const double nx = clip.x / clip.w, ny = clip.y / clip.w;
    return {(nx + 1.0) * 0.5 * size.width, (1.0 - ny) * 0.5 * size.height};
}

math::Matrix44T<float> HeptarCamera(const Camera& c, double zoom, const ViewSize& size) {
    return HeptarModelLitRenderer::CreateViewMatrix(math::Vector3T<int>(c.x, c.y, c.z),
                                                    math::Vector2T<int>(c.pitch, c.yaw)) *
           HeptarModelLitRenderer::CreateProjectionMatrix(zoom, size.width, size.height);
}

// A village's rolling ground, 45 to 215 units up (classic heights grow
// downward; the ground lies above the zero plane, as the map builder's does).
int VillageHeight(int vx, int vz) {
    return -int(60.0 * std::sin(vx * 0.45) * std::cos(vz * 0.3) + 25.0 * std::sin(vz * 0.8 + 1.0)) - 130;
}

constexpr int kFocusTileX = 50, kFocusTileZ = 50;

// The follow camera as the client places it behind the player in a view
// 434 or more pixels high: (pitch * 3 + 600) * 320 / 256 back
// (CameraState::GetFollowCameraDistance, GetAdjustedCameraZoom), at low,
// middle and high pitch, turned three ways.
struct Pose {
    int pitch, yaw;
    int Distance() const { return (pitch * 3 + 600) * 320 / 256; }
};
constexpr Pose kPoses[] = {{128, 0}, {128, 1800}, {256, 300}, {256, 1024}, {383, 1400}, {383, 0}};

class HeptarCameraMatch : public ::testing::Test {
protected:
    void SetUp() override { Pix3D::InitTables(); }

    static int VillageHeightAtFine(int fx, int fz) {
        const int tx = fx >> 7, tz = fz >> 7;
        const double u = (fx & 127) / 128.0, v = (fz & 127) / 128.0;
        return int((1 - u) * (1 - v) * VillageHeight(tx, tz) + u * (1 - v) * VillageHeight(tx + 1, tz) +
                   u * v * VillageHeight(tx + 1, tz + 1) + (1 - u) * v * VillageHeight(tx, tz + 1));
    }
    struct Point {
        const char* name;
        int x, y, z;
    };
    static Point Ground(const char* name, int fx, int fz) { return {name, fx, VillageHeightAtFine(fx, fz), fz}; }
    static Camera FollowPlayer(const Pose& pose) {
        return Follow(kFocusX, VillageHeightAtFine(kFocusX, kFocusZ) - 50, kFocusZ, pose.pitch, pose.yaw,
                      pose.Distance());
    }
    static constexpr int kFocusX = kFocusTileX * 128 + 40, kFocusZ = kFocusTileZ * 128 + 90;
};

// The table: for each view size, the named points' largest distance
// between the two pictures, and over every tile corner of 25 x 25 tiles
// around the player that the classic picture shows, the largest distance
// and the share within a pixel. The classic picture rounds view space down
// to whole fine units, and a unit is more than a pixel near the bottom
// corners of a 1920 x 1080 view: there a corner may be up to two pixels
// from the version-7 one, and at most one in a hundred more than one.
TEST_F(HeptarCameraMatch, VillagePointsLandOnTheSamePixelInBothPicturesAtEveryViewSize) {
    const Point named[] = {
        Ground("the player's feet", kFocusX, kFocusZ),
        {"the corner of the player's tile", kFocusTileX * 128, VillageHeight(kFocusTileX, kFocusTileZ),
         kFocusTileZ * 128},
        Ground("a ground point three tiles east and four north", kFocusX + 3 * 128 + 17, kFocusZ + 4 * 128 - 33),
        Ground("a ground point five tiles west", kFocusX - 5 * 128, kFocusZ + 20),
    };
    std::printf("%-12s %5s | %-14s | %-8s %-10s %-12s\n", "view", "zoom", "named: max px", "corners", "max px",
                "within 1 px");
    for (const ViewSize& size : kSizes) {
        SCOPED_TRACE(size.name);
        const bool large = size.height > 600;
        double namedWorst = 0, cornerWorst = 0;
        int corners = 0, within = 0;
        for (const Pose& pose : kPoses) {
            SCOPED_TRACE("pitch " + std::to_string(pose.pitch) + ", yaw " + std::to_string(pose.yaw));
            const Camera c = FollowPlayer(pose);
            const math::Matrix44T<float> heptar = HeptarCamera(c, size.Zoom(), size);
            auto shown = [&](const Pixel& p) { return p.x >= 0 && p.x <= size.width && p.y >= 0 && p.y <= size.height; };
            for (const Point& point : named) {
                Pixel classic;
                if (!ClassicPixel(c, size, point.x, point.y, point.z, classic) || !shown(classic)) continue;
                const Pixel v7 = HeptarPixel(heptar, size, point.x, point.y, point.z);
                EXPECT_NEAR(v7.x, classic.x, 1.0) << point.name;
                EXPECT_NEAR(v7.y, classic.y, 1.0) << point.name;
                namedWorst = std::max({namedWorst, std::abs(v7.x - classic.x), std::abs(v7.y - classic.y)});
            }
            for (int vx = kFocusTileX - 12; vx <= kFocusTileX + 12; ++vx)
                for (int vz = kFocusTileZ - 12; vz <= kFocusTileZ + 12; ++vz) {
                    const int x = vx * 128, y = VillageHeight(vx, vz), z = vz * 128;
                    Pixel classic;
                    if (!ClassicPixel(c, size, x, y, z, classic) || !shown(classic)) continue;
                    const Pixel v7 = HeptarPixel(heptar, size, x, y, z);
                    const double gap = std::max(std::abs(v7.x - classic.x), std::abs(v7.y - classic.y));
                    EXPECT_LE(gap, large ? 2.0 : 1.0) << "the tile corner " << vx << ", " << vz;
                    cornerWorst = std::max(cornerWorst, gap);
                    within += gap <= 1.0 ? 1 : 0;
                    ++corners;
                }
        }
        std::printf("%-12s %5d | %14.3f | %8d %10.3f %11.2f%%\n", size.name, size.Zoom(), namedWorst, corners,
                    cornerWorst, 100.0 * within / std::max(corners, 1));
        EXPECT_GT(corners, 1000) << "most of the village is in view";
        EXPECT_GE(within * 100, corners * 99);
    }
}

// The zoom curve the version-7 projection had, pi / ((6.103515625e-7 t +
// 0.0083984375) t + 2.111) with t = zoom - 181, fits the 334 pixels high
// classic view alone: at the client's view sizes it puts the player's head
// tens of pixels from where the classic picture has it.
TEST_F(HeptarCameraMatch, TheFormerZoomCurveMissesTheClassicPictureAtTheClientsViewSizes) {
    const int focusX = kFocusX, focusZ = kFocusZ;
    const int feetY = VillageHeightAtFine(focusX, focusZ);
    const Camera c = FollowPlayer({256, 0});
    for (const ViewSize& size : kSizes) {
        SCOPED_TRACE(size.name);
        const double t = size.Zoom() - 181.0;
        const double fov = std::numbers::pi / ((6.103515625e-7 * t + 0.0083984375) * t + 2.111);
        // The height at which that field of view sees the classic picture.
        const double fittedHeight = 2.0 * size.Zoom() * std::tan(fov / 2.0);
        const math::Matrix44T<float> former =
            HeptarModelLitRenderer::CreateViewMatrix(math::Vector3T<int>(c.x, c.y, c.z),
                                                     math::Vector2T<int>(c.pitch, c.yaw)) *
            HeptarModelLitRenderer::CreateProjectionMatrix(size.Zoom(), fittedHeight * size.width / size.height,
                                                           fittedHeight);
        Pixel classic;
        ASSERT_TRUE(ClassicPixel(c, size, focusX, feetY - 200, focusZ, classic));
        const Pixel then = HeptarPixel(former, size, focusX, feetY - 200, focusZ);
        const Pixel now = HeptarPixel(HeptarCamera(c, size.Zoom(), size), size, focusX, feetY - 200, focusZ);
        EXPECT_GT(std::abs(then.y - classic.y), 10.0);
        EXPECT_NEAR(now.y, classic.y, 1.0);
    }
    // Where it was fitted it came within a fraction of a pixel.
    EXPECT_NEAR(HeptarModelLitRenderer::FieldOfView(181, 334), std::numbers::pi / 2.111, 3e-3);
}

// The two pickings over the same ground and camera: the classic one in the
// GPU world renderer's ground triangles, drawn by the classic traversal,
// and the version-7 one through the mouse ray of the same frame.
class HeptarPickingMatch : public test::VYRCoreFixture {
protected:
    void SetUp() override {
        VYRCoreFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Pix3D::InitTables();
        ClientBuildGround::Init();
        ClientBuildGround::ResetMapL();
        for (int level = 0; level < ClientBuildGround::LEVELS; ++level)
            for (int x = 0; x < ClientBuildGround::HEIGHT_SIZE; ++x)
                for (int z = 0; z < ClientBuildGround::HEIGHT_SIZE; ++z)
                    ClientBuildGround::Write3DArray(ClientBuildGround::m_groundh, level, x, z,
                                                    level == 0 ? VillageHeight(x, z) : VillageHeight(x, z) - 240);
        m_world = std::make_unique<world>(4, 104, 104, 25, ClientBuildGround::m_groundh, nullptr);
        for (int x = 30; x < 70; ++x)
            for (int z = 30; z < 70; ++z)
                m_world->SetGround(0, x, z, 0, 0, -1, 0, 0, 0, 0, 100, 100, 100, 100, 0, 0, 0, 0, 0, 0);
        world::SetDrawDistance(25);
        world::SetMaxGroundPickingLevel(0);
        world::m_click = false;
    }
    void BeforeShutdown() override {
        world::m_click = false;
        world::m_modelLitRendererMw7 = nullptr;
        g_usingHeptar = false;
        m_world.reset();
        for (auto& h : ClientBuildGround::m_groundh) h = 0;
        VYRCoreFixture::BeforeShutdown();
    }
    // The tile the click at (mx, my) finds in one frame of the camera.
    std::array<int, 2> Picked(const Camera& c, int mx, int my, bool heptar) {
        m_world->PrepRender(c.x, c.y, c.z, c.pitch, c.yaw, 3);
        // Every tile counts as visible in the camera's slice: the classic
        // traversal draws (and picks) all the ground around it.
        // Once a slice: the frames leave a clean slice as it is, and setting
        // it at every click was most of the test's time.
        const int xSlice = (world::ClampPitchAngle(c.pitch) - 128) / 32, ySlice = (c.yaw & 2047) / 64;
        if (m_visibleSlices.insert({xSlice, ySlice}).second)
            for (int dx = 0; dx < world::VIS_TILES; ++dx)
                for (int dz = 0; dz < world::VIS_TILES; ++dz) {
                    world::SetTileVisDataAt(xSlice, ySlice, dx, dz, true);
                    world::SetTileVisDirtyAt(xSlice, ySlice, dx, dz, false);
                }
        MPH::SetMouseCoords(mx, my, true);
        world::RequestGroundCoordsForOp(0, mx, my, false);
        g_usingHeptar = heptar;
        world::m_modelLitRendererMw7 = heptar ? &m_heptar : nullptr;
        m_world->Render(*m_classic, c.x, c.y, c.z, c.pitch, c.yaw, 3, 1);
        g_usingHeptar = false;
        world::m_modelLitRendererMw7 = nullptr;
        m_core->GetLogicRenderState().m_renderables.clear();
        m_state.m_modelSubmissionsHeptar.clear();
        const std::array<int, 2> tile = {world::m_groundX, world::m_groundZ};
        world::ResetGroundOp();
        return tile;
    }

    std::unique_ptr<world> m_world;
    std::set<std::pair<int, int>> m_visibleSlices;
    std::unique_ptr<VYRWorldRenderer> m_classic;
    RenderState m_state;
    HeptarModelLitRenderer m_heptar{[this]() -> RenderState& { return m_state; }};
};

TEST_F(HeptarPickingMatch, AClickFindsTheSameTileOnBothPathsAtEveryViewSize) {
    const int focusX = kFocusTileX * 128 + 40, focusZ = kFocusTileZ * 128 + 90;
    for (const ViewSize& size : kSizes) {
        SCOPED_TRACE(size.name);
        // The game view's rasteriser and world renderer, at the view's size.
        graphics::VYRPixScreen screen(size.width, size.height, size.width, size.height, &m_renderer);
        VYRPix3D pix(screen, &m_renderer);
        m_classic = std::make_unique<VYRWorldRenderer>(&pix);
        pix.SetZoom(size.Zoom());
        pix.SetClipping(0, 0, size.width, size.height);
        pix.SetRenderClipping();
        ASSERT_EQ(pix.GetXOrigin(), size.width / 2);
        MPH::SetViewportDimensions(math::Rect<int>(0, 0, size.width, size.height), size.Zoom());
        int compared = 0;
        for (const Pose& pose : kPoses) {
            SCOPED_TRACE("pitch " + std::to_string(pose.pitch) + ", yaw " + std::to_string(pose.yaw));
            const int feetY = ClientBuildGround::GetGroundHeightAtFinePos(0, focusX, focusZ);
            const Camera c = Follow(focusX, feetY - 50, focusZ, pose.pitch, pose.yaw, pose.Distance());
            const auto& sine = Pix3D::GetSinTable();
            const auto& cosine = Pix3D::GetCosTable();
            for (int dx = -8; dx <= 8; ++dx)
                for (int dz = -8; dz <= 8; ++dz) {
                    const int tx = kFocusTileX + dx, tz = kFocusTileZ + dz;
                    world::m_cx = c.x, world::m_cy = c.y, world::m_cz = c.z;
                    const GroundProjPoints p = CalculateGroundProjectionPointsGrid(
                        *m_world, 0, sine[size_t(c.pitch)], cosine[size_t(c.pitch)], sine[size_t(c.yaw)],
                        cosine[size_t(c.yaw)], tx, tz, size.width / 2, size.height / 2, size.Zoom());
                    if (!p.valid) continue;
                    // The middle of the tile on screen, and the tile big
                    // enough there that a pixel does not take it elsewhere.
                    int mx = 0, my = 0, minX = 1 << 30, maxX = -(1 << 30), minY = 1 << 30, maxY = -(1 << 30);
                    for (const auto& s : p.screen) {
                        mx += s.x, my += s.y;
                        minX = std::min(minX, s.x), maxX = std::max(maxX, s.x);
                        minY = std::min(minY, s.y), maxY = std::max(maxY, s.y);
                    }
                    mx /= 4, my /= 4;
                    if (mx < 0 || mx >= size.width || my < 0 || my >= size.height) continue;
                    if (maxX - minX < 12 || maxY - minY < 12) continue;
                    const std::array<int, 2> classic = Picked(c, mx, my, false);
                    // Hills may hide a tile behind a nearer one: the tile the
                    // classic picture shows there is the one to find.
                    if (classic[0] < 0) continue;
                    const std::array<int, 2> v7 = Picked(c, mx, my, true);
                    EXPECT_EQ(v7, classic) << "pointer " << mx << ", " << my << " over tile " << tx << ", " << tz;
                    ++compared;
                }
        }
        std::printf("%-12s: %d clicks, one tile each on both paths\n", size.name, compared);
        EXPECT_GT(compared, 200);
        m_classic.reset();
    }
}

}  // namespace
}  // namespace tvk::quellmark::dash3d
