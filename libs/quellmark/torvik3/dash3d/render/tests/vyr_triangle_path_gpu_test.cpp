// The classic GPU triangle path end to end on a real window and Mesa: the
// logic thread draws through the GPU 3-D rasteriser and the GPU model
// renderer, presents at the renderer's frame barrier, and the render thread
// transforms, sorts and draws what it took. Each frame is grabbed by the
// screenshot grabber and compared with a golden PNG beside this test.
#include <algorithm>

#include "quellmark/torvik3/dash3d/render/tests/vyr_gpu_frame_fixture.h"
#include "tvl/string/hashed_string.h"

namespace tvk::quellmark::dash3d {
namespace {

using namespace test;
using TrianglePathGpuTest = TrianglePathGpuFixture;
using FrontToBack = QuellRenderCore_RenderThread_JavaStyle::FrontToBack;

// One blue face tinted towards hue 21 by `amount`.
shared_ptr<ModelLitImpl> TintedBlueFace(uint8_t amount) {
    ModelRecord record;
    AddFace(record, -40, -30, 0, 60, uint16_t(BLUE));
    shared_ptr<ModelLitImpl> model = Lit(record);
    model->m_tintHue = 21;
    model->m_tintSaturation = -1;
    model->m_tintLightness = -1;
    model->m_tintAmount = amount;
    model->m_tintFaceCount = 1;
    return model;
}

TEST_F(TrianglePathGpuTest, GouraudAndTexturedTrianglesAreDrawnWhereTheirViewSpaceCornersProject) {
    StartLogic({[](Logic& l) {
        // At depth 512 and zoom 256 a view-space unit is half a pixel.
        // One hue, shaded from dark to light across the corners.
        l.pix.GouraudTriangleOpenGL(-40, 40, 40, -60, -60, -4, 512, 512, 512, DARK_RED, RED, LIGHT_RED);
        l.pix.TextureTriangleOpenGL(-40, 40, -40, 4, 4, 60, 512, 512, 512, 64, 64, 64, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f,
                                    0.0f, 0);
    }});
    FrameGrabbed("warm-up");
    const std::vector<uint8_t> frame = FrameGrabbed("triangles");
    EXPECT_EQ(Matches(frame, "classic_gouraud_and_textured.png"), "");
    EXPECT_EQ(DrawnModes(), (std::vector<Mode>{Mode::UISCENE_TRANSFORM, Mode::PLAIN}));
    EXPECT_EQ(m_core->GetNumVerts(), 6);
    EXPECT_EQ(m_core->GetLastDrawnSectionCount(), 1);
    // The view's middle is left as cleared; the triangles are not.
    EXPECT_EQ(Pixel(frame, 32, 2)[0] + Pixel(frame, 32, 2)[1] + Pixel(frame, 32, 2)[2], 0);
    EXPECT_GT(Pixel(frame, 8, 30)[0] + Pixel(frame, 8, 30)[1] + Pixel(frame, 8, 30)[2], 60);
    EXPECT_GT(Pixel(frame, 38, 18)[0] + Pixel(frame, 38, 18)[1] + Pixel(frame, 38, 18)[2], 60);
}

TEST_F(TrianglePathGpuTest, OverlappingFacesOfAModelAreDrawnFarToNearAndTrianglesInOrder) {
    ModelRecord record;
    AddFace(record, -30, -30, -40, 60, uint16_t(RED));  // near, first in index order
    AddFace(record, -20, -20, 40, 60, uint16_t(BLUE));  // far
    shared_ptr<ModelLitImpl> model = Lit(record);
    StartLogic({[model](Logic& l) {
        l.models.WorldRender(*model, 0, 0, 65536, 0, 65536, 0, 0, 400, 0, 0, RenderableOverlay{}, false);
        // Two plain triangles: the later one covers the earlier.
        l.pix.GouraudTriangleOpenGL(-40, 40, -40, 30, 30, 100, 512, 512, 512, GREEN, GREEN, GREEN);
        l.pix.GouraudTriangleOpenGL(-20, 60, -20, 40, 40, 110, 512, 512, 512, RED, RED, RED);
    }});
    FrameGrabbed("warm-up");
    const std::vector<uint8_t> frame = FrameGrabbed("overlap");
    EXPECT_EQ(Matches(frame, "classic_sort_order.png"), "");
    // The model's near red face lies over its far blue one.
    const uint8_t* overlap = Pixel(frame, 24, 16);
    EXPECT_GT(int(overlap[0]), int(overlap[2]));
    EXPECT_EQ(m_core->GetVyrUploadedModels().size(), 1u);
    EXPECT_EQ(m_core->GetNumVerts(), 12);
}

TEST_F(TrianglePathGpuTest, AHighlightedTintedModelHasItsOutlineAndTintQuad) {
    shared_ptr<ModelLitImpl> model = TintedBlueFace(200);  // drawn at full weight
    StartLogic({[model](Logic& l) {
        RenderableOverlay overlay;
        overlay.m_colour = uint16_t(PackHSL(10, 7, 80));
        overlay.m_outlineWidth = 3;
        overlay.m_tintAlpha = 100;
        l.models.WorldRender(*model, 0, 0, 65536, 0, 65536, 0, 0, 400, 5, 0, std::move(overlay), false);
    }});
    FrameGrabbed("warm-up");
    const std::vector<uint8_t> frame = FrameGrabbed("decorated");
    EXPECT_EQ(Matches(frame, "classic_outline_and_tint.png"), "");
    EXPECT_EQ(DrawnModes(),
              (std::vector<Mode>{Mode::UISCENE_TRANSFORM, Mode::MODEL_DECORATED, Mode::OUTLINE, Mode::TINT_QUAD}));
    const QuellRenderCore_RenderThread_JavaStyle::SectionList& sections = m_core->GetReadSections();
    ASSERT_EQ(sections.size(), 4u);
    EXPECT_EQ(sections[1].m_tint.weight, 200);
    EXPECT_EQ(sections[1].m_vertexCount, 3);
    // The outline and the quad are drawn with the plain program.
    EXPECT_EQ(sections[2].m_tint, TintMode());
    EXPECT_EQ(sections[2].m_vertexCount, 15);
    EXPECT_EQ(sections[3].m_vertexCount, 6);
    EXPECT_EQ(m_core->GetLastDrawnSectionCount(), 3);
    // A weight of 200 is drawn as 1.0, only the hue is changed.
    std::lock_guard<render::RenderContext> lock(*m_app->GetDefaultRenderContext());
    render::ShaderProgram& tinted = m_core->GetTintedTriangleProgram();
    GLfloat weight[4] = {}, mask[3] = {};
    glGetUniformfv(tinted.GetNativeShaderProgram(), tinted.GetConstIndex(HashedString("uTintHSL_Weight")), weight);
    glGetUniformfv(tinted.GetNativeShaderProgram(), tinted.GetConstIndex(HashedString("uTintHSL_Mask")), mask);
    EXPECT_FLOAT_EQ(weight[3], 1.0f);
    EXPECT_EQ(std::vector<float>(mask, mask + 3), (std::vector<float>{1.0f, 0.0f, 0.0f}));
}

TEST_F(TrianglePathGpuTest, ATexturedOutlinedSceneModelIsDrawnWithItsAtlasCell) {
    ModelRecord record;
    record.textures = true;
    AddFace(record, -40, -30, 0, 60, uint16_t(PackHSL(0, 0, 100)));
    AddFace(record, -10, -10, 30, 50, uint16_t(GREEN));
    record.faces[0].texture = 0;
    shared_ptr<ModelUnlitImpl> unlit = Decode(record, ModelLayout::OB3);
    shared_ptr<ModelLitImpl> model = static_pointer_cast<ModelLitImpl>(unlit->Light(64, 768, -50, -10, -50));
    StartLogic({[model](Logic& l) {
        RenderableOverlay overlay;
        overlay.m_colour = uint16_t(PackHSL(10, 7, 80));
        overlay.m_outlineWidth = 4;
        l.models.WorldRender(*model, 0, 0, 65536, 0, 65536, 0, 0, 400, 5, 0, std::move(overlay), false);
    }});
    FrameGrabbed("warm-up");
    const std::vector<uint8_t> frame = FrameGrabbed("textured-outlined");
    EXPECT_EQ(Matches(frame, "classic_textured_outlined_model.png"), "");
    EXPECT_EQ(DrawnModes(), (std::vector<Mode>{Mode::UISCENE_TRANSFORM, Mode::MODEL_DECORATED, Mode::OUTLINE}));
    EXPECT_EQ(m_core->GetReadSections()[2].m_vertexCount, 30);
}

TEST_F(TrianglePathGpuTest, ATwoDimensionalFrameRepaintsTheLastSceneUnderItsNewInterface) {
    std::atomic<int> uiPainted{0};
    StartLogic({
        [](Logic& l) { l.pix.GouraudTriangleOpenGL(-40, 40, 40, -60, -60, 60, 512, 512, 512, RED, RED, RED); },
        [&uiPainted](Logic& l) {
            const SharedArray<uint32_t>& pixels = l.screen.GetPixels();
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) pixels[uint64_t(y) * W + uint64_t(x)] = 0xFF00FF00u;
            l.screen.GetCurrentRenderCanvas()->Set2DOnlyFrame();
            ++uiPainted;
        },
    });
    FrameGrabbed("warm-up");
    const std::vector<uint8_t> scene = FrameGrabbed("scene");
    const std::vector<uint8_t> twoD = FrameGrabbed("two-d");
    EXPECT_EQ(uiPainted.load(), 1);
    EXPECT_EQ(m_core->GetNumVerts(), 0);
    EXPECT_EQ(m_core->GetLastDrawnSectionCount(), 1);
    // The scene is the same; the interface is new.
    EXPECT_EQ(std::vector<uint8_t>(Pixel(scene, 20, 24), Pixel(scene, 20, 24) + 4),
              std::vector<uint8_t>(Pixel(twoD, 20, 24), Pixel(twoD, 20, 24) + 4));
    EXPECT_EQ(Pixel(twoD, 2, 2)[1], 255);
    EXPECT_EQ(Pixel(twoD, 2, 2)[0], 0);
}

// Opaque draws go front to back by their place in the list; the picture must
// be the list order's, bit for bit, wherever the order and the faces' depth
// disagree: coplanar faces, a later face behind an earlier one, see-through
// faces over and under opaque ones, a face cut by the near plane, a model's
// own faces, and a decorated model half covered by a later face.
TEST_F(TrianglePathGpuTest, OpaqueDrawsFrontToBackPaintTheListOrdersPicture) {
    ModelRecord overlapping;
    AddFace(overlapping, -30, -30, -40, 50, uint16_t(RED));
    AddFace(overlapping, -20, -20, 40, 50, uint16_t(BLUE));
    shared_ptr<ModelLitImpl> model = Lit(overlapping);
    shared_ptr<ModelLitImpl> decorated = TintedBlueFace(100);
    const auto scene = [model, decorated](Logic& l) {
        // A far ground, two coplanar faces over it (the later shows), and a
        // later face behind them that still covers them.
        l.pix.GouraudTriangleOpenGL(-60, 60, -60, -70, -70, 70, 900, 900, 900, GREEN, GREEN, GREEN);
        l.pix.GouraudTriangleOpenGL(-40, 30, -40, -50, -50, 20, 500, 500, 500, RED, RED, RED);
        l.pix.GouraudTriangleOpenGL(-30, 40, -30, -40, -40, 30, 500, 500, 500, BLUE, BLUE, BLUE);
        l.pix.GouraudTriangleOpenGL(-10, 20, -10, -20, -20, 10, 800, 800, 800, DARK_RED, LIGHT_RED, DARK_RED);
        // See-through over opaque, a later opaque face over it, and another
        // see-through face over both.
        l.pix.SetTrans(128);
        l.pix.GouraudTriangleOpenGL(0, 50, 0, 0, 0, 60, 400, 400, 400, LIGHT_RED, LIGHT_RED, LIGHT_RED);
        l.pix.SetTrans(0);
        l.pix.GouraudTriangleOpenGL(10, 40, 10, 20, 20, 50, 700, 700, 700, GREEN, GREEN, GREEN);
        l.pix.SetTrans(60);
        l.pix.GouraudTriangleOpenGL(5, 45, 45, 5, 45, 5, 600, 600, 600, BLUE, BLUE, BLUE);
        l.pix.SetTrans(0);
        l.pix.TextureTriangleOpenGL(-50, -10, -50, 30, 30, 60, 650, 650, 650, 64, 64, 64, 0.0f, 0.0f, 1.0f, 0.0f,
                                    1.0f, 0.0f, 0);
        l.models.WorldRender(*model, 0, 0, 65536, 0, 65536, -30, 10, 450, 0, 0, RenderableOverlay{}, false);
        RenderableOverlay overlay;
        overlay.m_colour = uint16_t(PackHSL(10, 7, 80));
        overlay.m_outlineWidth = 3;
        overlay.m_tintAlpha = 100;
        l.models.WorldRender(*decorated, 0, 0, 65536, 0, 65536, 20, -10, 500, 5, 0, std::move(overlay), false);
        // A later opaque face over half of the decorated model and its
        // outline.
        l.pix.GouraudTriangleOpenGL(-40, 0, -40, 20, 20, 60, 950, 950, 950, LIGHT_RED, LIGHT_RED, LIGHT_RED);
        // Last, a face whose near corner, in the view's middle, lies in front
        // of the near plane: its cut shows.
        l.pix.GouraudTriangleOpenGL(0, 30, 30, 0, -30, 30, 40, 300, 300, LIGHT_RED, GREEN, BLUE);
    };
    // The depth buffer switch reaches the frame after the one it was set in.
    m_core->SetOpaqueFrontToBack(FrontToBack::ALWAYS);
    StartLogic({scene, scene,
                [scene](Logic& l) {
                    l.toolkit.SetDepthBufferEnabled(true);
                    scene(l);
                },
                scene});
    FrameGrabbed("warm-up");
    const std::vector<uint8_t> ordered = FrameGrabbed("front-to-back");
    EXPECT_TRUE(m_core->GetLastFrameFrontToBack());
    const std::vector<Section>& sections = m_core->GetReadSections();
    const auto count = [&](bool blended) {
        return std::count_if(sections.begin(), sections.end(), [&](const Section& s) {
            return s.m_stencilMode == Mode::PLAIN && s.m_blended == blended;
        });
    };
    EXPECT_GE(count(false), 3);
    EXPECT_GE(count(true), 2);
    EXPECT_EQ(std::count_if(sections.begin(), sections.end(),
                            [](const Section& s) { return s.m_stencilMode == Mode::TINT_QUAD; }),
              1);
    m_core->SetOpaqueFrontToBack(FrontToBack::NEVER);
    const std::vector<uint8_t> painted = FrameGrabbed("painter");
    EXPECT_FALSE(m_core->GetLastFrameFrontToBack());
    ASSERT_EQ(ordered.size(), painted.size());
    size_t differing = 0;
    for (size_t i = 0; i < ordered.size(); ++i) differing += ordered[i] != painted[i] ? 1 : 0;
    EXPECT_EQ(differing, 0u);
    // The scene is drawn, not a cleared frame twice.
    EXPECT_NE(std::vector<uint8_t>(Pixel(painted, 32, 10), Pixel(painted, 32, 10) + 3),
              std::vector<uint8_t>(Pixel(painted, 0, 0), Pixel(painted, 0, 0) + 3));
    // With the client's own depth buffer on, the frame keeps the list's
    // order and the positions' depth.
    m_core->SetOpaqueFrontToBack(FrontToBack::ALWAYS);
    FrameGrabbed("depth-buffer-set");
    FrameGrabbed("depth-buffer");
    EXPECT_TRUE(m_core->IsDepthBufferEnabled());
    EXPECT_FALSE(m_core->GetLastFrameFrontToBack());
}

// By default the frames go front to back only once the probes have counted
// enough fragments a pixel: a pile of faces over the whole view does, a
// single small face does not.
TEST_F(TrianglePathGpuTest, OpaqueDrawsGoFrontToBackOnlyWhereTheFacesOverlapEnough) {
    constexpr int FRAMES = 5 * int(QuellRenderCore_RenderThread_JavaStyle::PROBE_INTERVAL);
    int pile = 0;
    const auto piled = [&pile](Logic& l) {
        // Four layers over the view, and a small face in the first frames.
        if (pile >= FRAMES) {
            l.pix.GouraudTriangleOpenGL(0, 10, 0, 0, 0, 10, 512, 512, 512, RED, RED, RED);
            return;
        }
        ++pile;
        for (int layer = 0; layer < 4; ++layer) {
            const int colour = layer % 2 == 0 ? GREEN : BLUE;
            l.pix.GouraudTriangleOpenGL(-200, 200, -200, -200, -200, 200, 512, 512, 512, colour, colour, colour);
            l.pix.GouraudTriangleOpenGL(200, 200, -200, -200, 200, 200, 512, 512, 512, colour, colour, colour);
        }
    };
    StartLogic(std::vector<std::function<void(Logic&)>>(size_t(2 * FRAMES), piled));
    EXPECT_FALSE(m_core->GetLastFrameFrontToBack());
    FrameGrabbed("warm-up");
    int frontToBack = 0;
    for (int i = 0; i < FRAMES; ++i) {
        Pass();
        frontToBack += m_core->GetLastFrameFrontToBack() ? 1 : 0;
    }
    EXPECT_GE(m_core->GetFragmentsPerPixel(), 3.9f);
    // Once the first counts came back, every frame but the probes.
    EXPECT_GT(frontToBack, FRAMES / 4);
    EXPECT_LT(frontToBack, FRAMES);
    for (int i = 0; i < FRAMES; ++i) Pass();
    EXPECT_LT(m_core->GetFragmentsPerPixel(), 0.1f);
    EXPECT_FALSE(m_core->GetLastFrameFrontToBack());
}

TEST_F(TrianglePathGpuTest, AFrameThatDoesNotRenderWritesNoVerticesButTakesTheModelsOver) {
    ModelRecord record;
    AddFace(record, -40, -30, 0, 60, uint16_t(BLUE));
    shared_ptr<ModelLitImpl> model = Lit(record);
    m_renderer.SetPermitRendering(false);
    StartLogic({[model](Logic& l) {
        l.models.WorldRender(*model, 0, 0, 65536, 0, 65536, 0, 0, 400, 5, 0, RenderableOverlay{}, false);
    }});
    FrameGrabbed("warm-up");
    FrameGrabbed("not-rendered");
    EXPECT_EQ(m_renderer.RenderThread_GetRenderCanvas()->GetLastVertexCount(), 0);
    EXPECT_EQ(m_core->GetVyrUploadedModels().size(), 1u);
    EXPECT_TRUE(m_core->GetRenderStateVYR().m_uploadedModels.empty());
}

}  // namespace
}  // namespace tvk::quellmark::dash3d
