// A model component's view: the camera terms and drawing position, the GPU
// paths' rectangle, centre and zoom, the empty appearance that is logged on
// every drawing, and what the software path draws (perspective and
// orthographic views of a lit model from our own model encoder, compared
// with golden pictures).
#include "quellclient/interfaces/interface_model_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cachegen/model_encoder.h"
#include "golden_image.h"
#include "log_capture.h"
#include "math/random/random.h"
#include "quellclient/client/client.h"
#include "quellmark/torvik3/dash3d/model/model_lit_impl.h"
#include "quellmark/torvik3/dash3d/model/model_unlit_impl.h"
#include "quellmark/torvik3/dash3d/raster/pix3d.h"
#include "quellmark/torvik3/graphics/offscreen/offscreen_software_pix_toolkit.h"
#include "quellmark/vd2lib/configdecoder/if_type.h"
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

// A lit dome of n x n vertices cell apart.
shared_ptr<dash3d::ModelLitImpl> LitDome(int n, int cell) {
    InitTables();
    const std::vector<uint8_t> bytes = cachegen::EncodeModel(cachegen::DomeModel(n, cell), cachegen::ModelLayout::OB3);
    auto unlit = make_shared<dash3d::ModelUnlitImpl>(bytes.data(), bytes.size(), 1);
    return static_pointer_cast<dash3d::ModelLitImpl>(unlit->Light(64, 768, -50, -10, -50));
}

TEST(InterfaceModelView, TheSoftwarePathCentresTheModelInTheComponent) {
    graphics::OffscreenSoftwarePixToolkit toolkit;
    toolkit.SetScreenSize(96, 64);
    dash3d::SoftwarePix3D& pix3D = *toolkit.GetPix3D();
    const shared_ptr<dash3d::ModelLitImpl> dome = LitDome(8, 12);
    vd2lib::IfType c;
    c.m_if3 = true;
    c.m_renderWidth = 64;
    c.m_renderHeight = 48;
    c.m_modelXAngle = 300;
    c.m_modelYAngle = 200;
    c.m_modelZoom = 1200;
    struct View {
        const char* golden;
        bool orthographic;
    };
    for (const View v : {View {"model_view_perspective", false}, View {"model_view_orthographic", true}}) {
        graphics::VYRPix2D& canvas = toolkit.GetPix2D();
        for (uint64_t i = 0; i < canvas.GetPixels().size(); ++i) canvas.GetPixels()[i] = 0xff202020;
        c.m_modelOrthographic = v.orthographic;
        const int originX = pix3D.GetXOrigin(), originY = pix3D.GetYOrigin();
        InterfaceModelView::DrawSoftware(pix3D, *toolkit.GetWorldRenderer().GetModelLitRenderer(), c, *dome, 16, 8, 0);
        // Drawn around the component's centre (16 + 32, 8 + 24), inside it.
        int drawn = 0, minX = 96, maxX = -1;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 96; ++x)
                if (canvas.GetPixel(x, y) != 0xff202020) {
                    ++drawn;
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                }
        EXPECT_GT(drawn, 100) << v.golden;
        EXPECT_GE(minX, 16) << v.golden;
        EXPECT_LT(maxX, 16 + 64) << v.golden;
        EXPECT_NEAR((minX + maxX) / 2, 48, 3) << v.golden;
        EXPECT_EQ(pix3D.GetXOrigin(), originX) << "the origin is reset";
        EXPECT_EQ(pix3D.GetYOrigin(), originY);
        EXPECT_EQ(tvk::test::CompareWithGolden(canvas.GetPixels().data(), 96, 64,
                                               std::string(TVK_INTERFACES_GOLDEN_DIR) + "/" + v.golden + ".png"),
                  "");
    }
}

}  // namespace
}  // namespace tvk::quellmark
