// A model component's view: the camera terms and drawing position, the GPU
// paths' rectangle, centre and zoom, the empty appearance that is logged on
// every drawing, what the software path draws (perspective and orthographic
// views of a lit model from our own model encoder, compared with golden
// pictures), what the GPU toolkit's 3-D interface and the version-7
// renderer are handed, and the toolkit's views drawn on Mesa.
#include "quellclient/interfaces/interface_model_view.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "cachegen/classic_record_encoder.h"
#include "cachegen/model_encoder.h"
#include "golden_image.h"
#include "log_capture.h"
#include "math/random/random.h"
#include "player_kits_fixture.h"
#include "quellclient/client/client.h"
#include "quellclient/interfaces/interface_buttons.h"
#include "quellclient/scene/npc_table.h"
#include "quellclient/scene/npc_update.h"
#include "quellclient/scene/client_player.h"
#include "quellclient/scene/player_table.h"
#include "quellmark/torvik3/dash3d/model/model_lit_impl.h"
#include "quellmark/torvik3/dash3d/model/model_unlit_impl.h"
#include "quellmark/quellrendercore/render_state.h"
#include "quellmark/torvik3/dash3d/heptar/model_heptar.h"
#include "quellmark/torvik3/dash3d/heptar/model_submission_heptar.h"
#include "quellmark/torvik3/dash3d/raster/pix3d.h"
#include "quellmark/torvik3/dash3d/render/heptar_model_lit_renderer.h"
#include "quellmark/torvik3/dash3d/model/tests/model_fixture.h"
#include "quellmark/torvik3/dash3d/render/tests/vyr_core_fixture.h"
#include "quellmark/torvik3/dash3d/render/tests/vyr_gpu_frame_fixture.h"
#include "quellmark/torvik3/graphics/offscreen/offscreen_software_pix_toolkit.h"
#include "quellmark/torvik3/graphics/tests/sprite_archive.h"
#include "quellmark/torvik3/graphics/toolkit/vyr_pix_toolkit.h"
#include "quellmark/vd2lib/configdecoder/if_type.h"
#include "quellmark/vd2lib/configdecoder/npc_type.h"
#include "quellmark/vd2lib/configdecoder/obj_type.h"
#include "quellmark/vd2lib/configdecoder/tests/config_archive.h"
#include "recording_client.h"

namespace tvk::quellmark {
namespace {

using dash3d::Pix3D;

// The rasteriser's tables as the client's render set-up makes them; the
// colour table's brightness jitters by the shared generator, seeded here so
// that the pictures do not depend on the suites run before.
void InitTables() {
    static const bool done = [] {
        Pix3D::InitTables();
        dash3d::ModelUnlitImpl::Init();
        return true;
    }();
    (void)done;
    math::g_Rand.SetSeed(81);
    Pix3D::InitColourTable(0.8);
}

TEST(InterfaceModelView, CameraTermsAndDrawingPosition) {
    InitTables();
    struct Case {
        int32_t xAngle, zoom;
        int32_t sy, sz;
    };
    const Case cases[] = {{512, 0, 0, 0}, {0, 1000, 0, 1000}, {512, 1000, 1000, 0}, {256, 1000, 707, 707}};
    for (const Case& c : cases) {
        const InterfaceModelView::CameraTerms t = InterfaceModelView::GetCameraTerms(c.xAngle, c.zoom);
        EXPECT_NEAR(t.sy, c.sy, 1) << c.xAngle << " at " << c.zoom;
        EXPECT_NEAR(t.sz, c.sz, 1) << c.xAngle << " at " << c.zoom;
    }
    vd2lib::IfType c;
    c.m_if3 = true;
    c.m_modelZoom = 0;
    c.m_modelXAngle = 300;
    c.m_modelXOffset = 7;
    c.m_modelYOffset = -4;
    EXPECT_EQ(InterfaceModelView::GetDrawingPosition(c, 0), (math::Vector3T<int> {7, -4, -4})) << "zoom 0: the offsets";
    EXPECT_EQ(InterfaceModelView::GetDrawingPosition(c, 10), (math::Vector3T<int> {7, 6, -4}));
    c.m_if3 = false;
    EXPECT_EQ(InterfaceModelView::GetDrawingPosition(c, 10), (math::Vector3T<int> {0, 0, 0})) << "older: no offsets";
}

TEST(InterfaceModelView, GpuViewsScaleTheClipByTheInterfaceZoom) {
    struct Case {
        int32_t l, t, r, b;
        float zoom;
        InterfaceModelView::GpuView view;
    };
    const Case cases[] = {
        {0, 0, 200, 100, 1.5f, {0, 0, 300, 150, 150, 75, 768, 1.5f}},
        {1, 1, 201, 101, 1.25f, {1, 1, 251, 126, 126, 63, 640, 1.25f}},
        {10, 20, 31, 41, 1.0f, {10, 20, 31, 41, 20, 30, 512, 1.0f}},
    };
    for (const Case& c : cases) {
        const InterfaceModelView::GpuView v = InterfaceModelView::GetGpuView(c.l, c.t, c.r, c.b, c.zoom);
        EXPECT_EQ(v.left, c.view.left);
        EXPECT_EQ(v.top, c.view.top);
        EXPECT_EQ(v.right, c.view.right);
        EXPECT_EQ(v.bottom, c.view.bottom);
        EXPECT_EQ(v.centreX, c.view.centreX);
        EXPECT_EQ(v.centreY, c.view.centreY);
        EXPECT_EQ(v.renderZoom, c.view.renderZoom);
    }
}

using InterfaceModelViewClient = tvk::test::RecordingClientTest;

TEST_F(InterfaceModelViewClient, AnEmptyAppearanceIsLoggedOnEveryDrawing) {
    vd2lib::IfType c;
    c.m_modelType = InterfaceModelView::KIND_APPEARANCE;
    tvk::test::LogCapture log;
    int32_t half = -1;
    EXPECT_FALSE(InterfaceModelView::BuildModel(client(), c, false, half));
    EXPECT_FALSE(InterfaceModelView::BuildModel(client(), c, false, half));
    EXPECT_EQ(log.Count("Trying to render a null PlayerModel"), 2u);
    EXPECT_EQ(half, 0);
}

// Active components show their active model: an active appearance that is
// empty is logged, the inactive model of the archive with no id is not.
TEST_F(InterfaceModelViewClient, AnActiveComponentShowsItsActiveModel) {
    struct Case {
        int32_t reference;
        size_t logged;
    };
    // Without programs every value is -2, so "equal to -2" holds.
    for (const Case k : {Case {-2, 1}, Case {5, 0}}) {
        vd2lib::IfType c;
        c.m_modelType = 1;
        c.m_modelId = -1;
        c.m_activeModelType = InterfaceModelView::KIND_APPEARANCE;
        c.m_scriptComparators = {1};
        c.m_scriptOperands = {k.reference};
        tvk::test::LogCapture log;
        int32_t half = 0;
        EXPECT_FALSE(InterfaceModelView::BuildModel(client(), c, false, half));
        EXPECT_EQ(log.Count("Trying to render a null PlayerModel"), k.logged) << k.reference;
    }
}

// Kind 5 shows the local player (tinted in its window, as the scene draws
// it) or, with id 0, the appearance being designed.
TEST_F(InterfaceModelViewClient, KindFiveIsTheLocalPlayerOrTheDesign) {
    test::PlayerKits kits;
    vd2lib::IfType c;
    c.m_modelType = InterfaceModelView::KIND_LOCAL_PLAYER;
    c.m_modelId = 1;
    int32_t half = 0;
    EXPECT_FALSE(InterfaceModelView::BuildModel(client(), c, false, half)) << "no local player";
    ClientPlayer& self = client().GetPlayerTable().CreatePlayer(3);
    self.m_appearance = std::make_shared<vd2lib::PlayerModel>();
    self.m_appearance->SetAppearance({}, {}, {0, 0, 0, 0, 0}, 0, -1);
    self.m_tintAmount = 90;
    self.m_tintStartCycle = -1000;
    self.m_tintEndCycle = 1000000;
    client().GetPlayerTable().SetLocalPlayer(3);
    const shared_ptr<dash3d::ModelLit> player = InterfaceModelView::BuildModel(client(), c, false, half);
    ASSERT_TRUE(player);
    EXPECT_EQ(static_cast<dash3d::ModelLitImpl&>(*player).m_tintAmount, 90);
    c.m_modelId = 0;
    client().GetInterfaceButtons().GetDesignModel().SetAppearance({}, {}, {0, 0, 0, 0, 0}, 0, -1);
    const shared_ptr<dash3d::ModelLit> design = InterfaceModelView::BuildModel(client(), c, false, half);
    ASSERT_TRUE(design);
    EXPECT_EQ(static_cast<dash3d::ModelLitImpl&>(*design).m_tintAmount, 0) << "not the local player";
    EXPECT_EQ(half, 0);
}

// A lit dome of n x n vertices cell apart.
shared_ptr<dash3d::ModelLitImpl> LitDome(int n, int cell) {
    InitTables();
    const std::vector<uint8_t> bytes = cachegen::EncodeModel(cachegen::DomeModel(n, cell), cachegen::ModelLayout::OB3);
    auto unlit = make_shared<dash3d::ModelUnlitImpl>(bytes.data(), bytes.size(), 1);
    return static_pointer_cast<dash3d::ModelLitImpl>(unlit->Light(64, 768, -50, -10, -50));
}

constexpr uint32_t kBackground = 0xff202020;

void ClearCanvas(graphics::VYRPix2D& canvas) {
    for (uint64_t i = 0; i < canvas.GetPixels().size(); ++i) canvas.GetPixels()[i] = kBackground;
}

// The pixels a drawing changed on a cleared canvas and their extent.
struct Drawn {
    int count = 0, minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
};

Drawn FindDrawn(graphics::VYRPix2D& canvas) {
    Drawn d;
    for (int y = 0; y < canvas.GetHeight(); ++y)
        for (int x = 0; x < canvas.GetWidth(); ++x)
            if (canvas.GetPixel(x, y) != kBackground) {
                ++d.count;
                d.minX = std::min(d.minX, x);
                d.maxX = std::max(d.maxX, x);
                d.minY = std::min(d.minY, y);
                d.maxY = std::max(d.maxY, y);
            }
    return d;
}

// A newer-format component of 64 x 48 looking down at a turned model.
void MakeComponent(vd2lib::IfType& c) {
    c.m_if3 = true;
    c.m_renderWidth = 64;
    c.m_renderHeight = 48;
    c.m_modelXAngle = 300;
    c.m_modelYAngle = 200;
    c.m_modelZoom = 1200;
}

// A model drawn for a 64 x 48 component at (16, 8): inside it, around its
// centre (16 + 32) across.
void ExpectCentredInTheComponent(const Drawn& d, const char* what) {
    EXPECT_GT(d.count, 100) << what;
    EXPECT_GE(d.minX, 16) << what;
    EXPECT_LT(d.maxX, 16 + 64) << what;
    EXPECT_GE(d.minY, 8) << what;
    EXPECT_LT(d.maxY, 8 + 48) << what;
    EXPECT_NEAR((d.minX + d.maxX) / 2, 48, 3) << what;
}

TEST(InterfaceModelView, TheSoftwarePathCentresTheModelInTheComponent) {
    graphics::OffscreenSoftwarePixToolkit toolkit;
    toolkit.SetScreenSize(96, 64);
    dash3d::SoftwarePix3D& pix3D = *toolkit.GetPix3D();
    const shared_ptr<dash3d::ModelLitImpl> dome = LitDome(8, 12);
    vd2lib::IfType c;
    MakeComponent(c);
    struct View {
        const char* golden;
        bool orthographic;
    };
    for (const View v : {View {"model_view_perspective", false}, View {"model_view_orthographic", true}}) {
        graphics::VYRPix2D& canvas = toolkit.GetPix2D();
        ClearCanvas(canvas);
        c.m_modelOrthographic = v.orthographic;
        const int originX = pix3D.GetXOrigin(), originY = pix3D.GetYOrigin();
        InterfaceModelView::DrawSoftware(pix3D, *toolkit.GetWorldRenderer().GetModelLitRenderer(), c, *dome, 16, 8, 0);
        // Drawn around the component's centre (16 + 32, 8 + 24), inside it.
        ExpectCentredInTheComponent(FindDrawn(canvas), v.golden);
        EXPECT_EQ(pix3D.GetXOrigin(), originX) << "the origin is reset";
        EXPECT_EQ(pix3D.GetYOrigin(), originY);
        EXPECT_EQ(tvk::test::CompareWithGolden(canvas.GetPixels().data(), 96, 64,
                                               std::string(TVK_INTERFACES_GOLDEN_DIR) + "/" + v.golden + ".png"),
                  "");
    }
}

}  // namespace
}  // namespace tvk::quellmark

namespace tvk::quellmark {
namespace {

// A newer-format component with the GPU flag.
void MakeGpuComponent(vd2lib::IfType& c) {
    c.m_if3 = true;
    c.m_modelFlag = true;
    c.m_modelXAngle = 300;
    c.m_modelYAngle = 200;
    c.m_modelZoom = 1200;
}

// The toolkit's 3-D interface on the real render core: what it is told
// for the view (clip, origin, zoom) and the scene-model record it sends.
class InterfaceModelViewGpu : public dash3d::test::VYRCoreFixture {
protected:
    const UISceneSettings* SettingsBeforeTheModel() {
        const UISceneSettings* last = nullptr;
        for (const Renderable& r : Renderables()) {
            if (r.GetType() == RenderableType::UISCENE_SETTINGS) last = &r.GetUISceneSettings();
            if (r.GetType() == RenderableType::MODEL) return last;
        }
        return nullptr;
    }
};

TEST_F(InterfaceModelViewGpu, TheToolkitGetsTheScaledClipItsCentreAndZoomAndDrawsASceneModel) {
    InitTables();
    graphics::VYRPixToolkit toolkit(320, 240, 320, 240, &m_renderer);
    dash3d::VYRPix3D& pix = *toolkit.GetPix3D();
    pix.SetMaxViewport(0, 0, 0, 0, 320, 240);
    pix.CalculateRenderDepth(25);
    const shared_ptr<dash3d::ModelLitImpl> dome = LitDome(8, 12);
    vd2lib::IfType c;
    MakeGpuComponent(c);
    const InterfaceModelView::GpuView view = InterfaceModelView::GetGpuView(0, 0, 200, 100, 1.5f);
    InterfaceModelView::DrawGpu(toolkit, c, *dome, view, 0, 7);
    const UISceneSettings* s = SettingsBeforeTheModel();
    ASSERT_NE(s, nullptr) << "a model record after the view's settings";
    EXPECT_EQ(s->scissor, math::Rect<int>(0, 0, 300, 150));
    // The origin is kept as an offset from the maximum viewport's centre.
    EXPECT_EQ(s->originX, 150 - 160);
    EXPECT_EQ(s->originY, 75 - 120);
    EXPECT_EQ(s->zoom, 768);
    EXPECT_EQ(s->zoom2, 60);
    const ModelRenderable* model = nullptr;
    for (const Renderable& r : Renderables())
        if (r.GetType() == RenderableType::MODEL) model = &r.GetModel();
    ASSERT_NE(model, nullptr);
    const math::Vector3T<int> at = InterfaceModelView::GetDrawingPosition(c, 0);
    EXPECT_EQ(model->x, at.x);
    EXPECT_EQ(model->y, at.y);
    EXPECT_EQ(model->z, at.z);
    // The view looks down by the x angle; the y angle turns the model.
    EXPECT_EQ(model->sinPitch, Pix3D::GetSinTable()[300]);
    EXPECT_EQ(model->cosPitch, Pix3D::GetCosTable()[300]);
    EXPECT_EQ(model->sinYaw, 0);
    EXPECT_EQ(model->cosYaw, 65536);
    EXPECT_EQ(model->sinRot, Pix3D::GetSinTable()[200]);
    EXPECT_EQ(model->cosRot, Pix3D::GetCosTable()[200]);
    EXPECT_EQ(model->typeCode, 0);
    EXPECT_EQ(pix.GetSceneSettings().originX, 0) << "the origin is reset";
}

// The version-7 renderer's path: an overlay in the scaled clip moved by
// minus the game view's corner, with the centre and the zoom.
TEST(InterfaceModelViewHeptar, TheViewportIsTheScaledClipMovedByTheGameViewsCorner) {
    RenderState state;
    dash3d::HeptarModelLitRenderer renderer([&state]() -> RenderState& { return state; });
    dash3d::ModelHeptarUnlit unlit(tvk::make_shared<::tvk::graphics::Model>(), false);
    const shared_ptr<dash3d::ModelLit> model = unlit.Light(64, 768, -50, -10, -50);
    vd2lib::IfType c;
    MakeGpuComponent(c);
    struct Case {
        int32_t viewX, viewY;
        math::Rect<uint32_t> rect;
    };
    const Case cases[] = {{0, 0, {0, 0, 300, 150}}, {4, 8, {0, 0, 296, 142}}};
    const InterfaceModelView::GpuView view = InterfaceModelView::GetGpuView(0, 0, 200, 100, 1.5f);
    for (const Case& k : cases) {
        state.m_overlaysHeptar.clear();
        InterfaceModelView::DrawHeptar(renderer, c, *model, view, k.viewX, k.viewY, 0);
        ASSERT_EQ(state.m_overlaysHeptar.size(), 1u);
        const RenderState::OverlayViewportState& v = state.m_overlaysHeptar[0].m_viewport;
        EXPECT_EQ(v.m_rect, k.rect) << k.viewX << ", " << k.viewY;
        EXPECT_EQ(v.m_origin, math::Vector2T<int>(150, 75));
        EXPECT_EQ(v.m_scale, 1.5f);
        const math::Vector3T<int> at = InterfaceModelView::GetDrawingPosition(c, 0);
        EXPECT_EQ(state.m_overlaysHeptar[0].m_submission->m_y, -at.y);
        EXPECT_EQ(state.m_overlaysHeptar[0].m_submission->m_yaw, 200);
    }
}

// Model views drawn by the render thread on Mesa through the game window's
// toolkit, compared with golden pictures.
class InterfaceModelViewFrames : public dash3d::test::TrianglePathGpuFixture {
protected:
    std::string Golden(const std::vector<uint8_t>& frame, const char* name) {
        return MatchesIn(frame, TVK_INTERFACES_GOLDEN_DIR, name);
    }
};

TEST_F(InterfaceModelViewFrames, ADomeAndATurnedCubeInTheirClips) {
    using dash3d::test::Logic;
    const shared_ptr<dash3d::ModelLitImpl> dome = LitDome(8, 12);
    const shared_ptr<dash3d::ModelLit> cube = dash3d::test::Cube(40)->Light(64, 768, -50, -10, -50);
    vd2lib::IfType domeView, cubeView;
    MakeGpuComponent(domeView);
    MakeGpuComponent(cubeView);
    cubeView.m_modelXAngle = 200;
    cubeView.m_modelYAngle = 700;
    cubeView.m_modelZoom = 1800;
    StartLogic({
        [&](Logic& l) {
            InterfaceModelView::DrawGpu(l.toolkit, domeView, *dome,
                                        InterfaceModelView::GetGpuView(4, 4, 60, 44, 1.0f), 0, 1);
        },
        [&](Logic& l) {
            InterfaceModelView::DrawGpu(l.toolkit, cubeView, *cube,
                                        InterfaceModelView::GetGpuView(8, 8, 40, 40, 1.0f), 0, 2);
        },
    });
    FrameGrabbed("warm-up");
    EXPECT_EQ(Golden(FrameGrabbed("dome"), "model_view_gpu_dome.png"), "");
    EXPECT_EQ(Golden(FrameGrabbed("cube"), "model_view_gpu_cube.png"), "");
}

}  // namespace
}  // namespace tvk::quellmark

namespace tvk::quellmark {
namespace {

using configdecoder::NpcType;
using configdecoder::ObjType;

// A box of edge 2s on the origin, its twelve faces wound outwards, the top
// and the sides in three colours so that the light shows on each.
cachegen::ModelRecord BoxModel(int s) {
    cachegen::ModelRecord m;
    for (int i = 0; i < 8; ++i) m.vertices.push_back({(i & 1) ? s : -s, (i & 2) ? s : -s, (i & 4) ? s : -s, 0, {}});
    const int quads[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    const uint16_t colours[6] = {0x2050, 0x2050, 0x0A58, 0x0A58, 0x9C48, 0x9C48};
    for (int q = 0; q < 6; ++q)
        for (const auto& t : {std::array<int, 3> {0, 1, 2}, std::array<int, 3> {0, 2, 3}}) {
            cachegen::ModelFace f;
            f.a = quads[q][t[0]], f.b = quads[q][t[1]], f.c = quads[q][t[2]];
            f.colour = colours[q];
            m.faces.push_back(f);
        }
    return m;
}

constexpr int32_t kItemObj = 2, kHeadNpcType = 1, kNpcSlot = 12;

// Object 2 shows the box (model 1), NPC type 1 a dome head (model 0) on a
// body it never shows here; the records and models made by our encoders.
std::map<int, std::vector<cachegen::Bytes>> PictureRecords() {
    std::vector<cachegen::Bytes> objs(kItemObj + 1, cachegen::EncodeObj({}));
    cachegen::ObjRecord box;
    box.model = 1;
    box.name = "Box";
    objs[kItemObj] = cachegen::EncodeObj(box);
    std::vector<cachegen::Bytes> npcs(kHeadNpcType + 1, cachegen::EncodeNpc({}));
    cachegen::NpcRecord guard;
    guard.name = "Guard";
    guard.models = std::vector<uint16_t> {1};
    guard.headModels = std::vector<uint16_t> {0};
    npcs[kHeadNpcType] = cachegen::EncodeNpc(guard);
    return {{ObjType::CONFIG_GROUP, objs}, {NpcType::CONFIG_GROUP, npcs}};
}

// Components drawn through the interface's own model building on the
// software path, as an inventory, a dialogue head or an orthographic item
// view shows them.
class InterfaceModelViewPictures : public tvk::test::RecordingClientTest {
protected:
    InterfaceModelViewPictures()
        : config(PictureRecords()),
          models(7 /* the models archive */,
                 {{"m0", {{"", cachegen::EncodeModel(cachegen::DomeModel(8, 12), cachegen::ModelLayout::OB3)}}},
                  {"m1", {{"", cachegen::EncodeModel(BoxModel(24), cachegen::ModelLayout::OB3)}}}}) {}
    void SetUp() override {
        RecordingClientTest::SetUp();
        InitTables();
        Reset();
        ObjType::Init(config.archive, models.archive, false, nullptr);
        NpcType::Init(config.archive, models.archive);
        toolkit.SetScreenSize(96, 64);
    }
    void TearDown() override {
        Reset();
        ObjType::Init(nullptr, nullptr, false, nullptr);
        NpcType::Init(nullptr, nullptr);
        RecordingClientTest::TearDown();
    }
    static void Reset() {
        ObjType::ResetCache();
        NpcType::ResetCache();
    }
    // The component drawn at (16, 8) on a cleared canvas: what it changed.
    Drawn DrawAt(vd2lib::IfType& c) {
        graphics::VYRPix2D& canvas = toolkit.GetPix2D();
        ClearCanvas(canvas);
        dash3d::SoftwarePix3D& pix3D = *toolkit.GetPix3D();
        InterfaceModelView::Draw(client(), c, 16, 8, 16, 8, 16 + 64, 8 + 48, &pix3D,
                                 toolkit.GetWorldRenderer().GetModelLitRenderer());
        return FindDrawn(canvas);
    }
    // Drawn as the golden picture shows it.
    void ExpectPicture(vd2lib::IfType& c, const char* golden) {
        ExpectCentredInTheComponent(DrawAt(c), golden);
        graphics::VYRPix2D& canvas = toolkit.GetPix2D();
        EXPECT_EQ(tvk::test::CompareWithGolden(canvas.GetPixels().data(), 96, 64,
                                               std::string(TVK_INTERFACES_GOLDEN_DIR) + "/" + golden + ".png"),
                  "");
    }
    void PlaceNpc() {
        NpcUpdate update;
        NpcUpdate::Added added;
        added.index = kNpcSlot;
        added.jump = true;
        added.type = NpcType::List(kHeadNpcType);
        update.added.push_back(added);
        ASSERT_TRUE(client().GetNpcTable().Apply(update));
    }

    configdecoder::test::ConfigArchive config;
    graphics::test::SpriteArchive models;
    graphics::OffscreenSoftwarePixToolkit toolkit;
};

// An object's model by the object model kind: the object's record names
// model 1, lit by the component.
TEST_F(InterfaceModelViewPictures, AnItemByTheObjectModelKind) {
    vd2lib::IfType c;
    MakeComponent(c);
    c.m_modelType = 4;  // an object's model, the object in the model id
    c.m_modelId = kItemObj;
    ExpectPicture(c, "model_view_item");
}

// An NPC's chat head: the head model kind shows the head models of the
// type of the NPC in the model id's slot, not its body.
TEST_F(InterfaceModelViewPictures, AnNpcHeadByTheHeadModelKind) {
    vd2lib::IfType c;
    MakeComponent(c);
    c.m_modelType = InterfaceModelView::KIND_NPC_HEAD;
    c.m_modelId = kNpcSlot;
    EXPECT_EQ(DrawAt(c).count, 0) << "no NPC in the slot: nothing drawn";
    PlaceNpc();
    ExpectPicture(c, "model_view_npc_head");
}

// Whether anything was drawn is the draw's answer: the statistics panel
// counts models by it.
TEST_F(InterfaceModelViewPictures, TheDrawSaysWhetherItDrewAModel) {
    vd2lib::IfType c;
    MakeComponent(c);
    c.m_modelType = 4;
    c.m_modelId = kItemObj;
    dash3d::SoftwarePix3D& pix3D = *toolkit.GetPix3D();
    dash3d::ModelLitRenderer<dash3d::SoftwarePix3D>* renderer = toolkit.GetWorldRenderer().GetModelLitRenderer();
    EXPECT_TRUE(InterfaceModelView::Draw(client(), c, 16, 8, 16, 8, 80, 56, &pix3D, renderer)) << "the box";
    EXPECT_FALSE(InterfaceModelView::Draw(client(), c, 16, 8, 16, 8, 80, 56, nullptr, nullptr))
        << "no rasteriser for the software path";
    c.m_modelType = InterfaceModelView::KIND_NPC_HEAD;
    c.m_modelId = kNpcSlot;
    EXPECT_FALSE(InterfaceModelView::Draw(client(), c, 16, 8, 16, 8, 80, 56, &pix3D, renderer)) << "no NPC there";
}

// The component's own object, drawn orthographically at the component's
// zoom, its drawing position raised by half the model's height.
TEST_F(InterfaceModelViewPictures, AnOrthographicItemView) {
    vd2lib::IfType c;
    MakeComponent(c);
    c.m_objId = kItemObj;
    c.m_objCount = 1;
    c.m_modelOrthographic = true;
    c.m_modelZoom = 1400;
    ExpectPicture(c, "model_view_item_orthographic");
}

}  // namespace
}  // namespace tvk::quellmark
