// The classic GPU triangle path end to end on a real window and Mesa: the
// logic thread draws through the GPU 3-D rasteriser and the GPU model
// renderer, presents at the renderer's frame barrier, and the render thread
// transforms, sorts and draws what it took. Each frame is grabbed by the
// screenshot grabber and compared with a golden PNG beside this test.
#include "quellmark/torvik3/dash3d/render/tests/vyr_gpu_frame_fixture.h"
#include "tvl/string/hashed_string.h"

namespace tvk::quellmark::dash3d {
namespace {

using namespace test;
using TrianglePathGpuTest = TrianglePathGpuFixture;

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
    ModelRecord record;
    AddFace(record, -40, -30, 0, 60, uint16_t(BLUE));
    shared_ptr<ModelLitImpl> model = Lit(record);
    model->m_tintHue = 21;
    model->m_tintSaturation = -1;
    model->m_tintLightness = -1;
    model->m_tintAmount = 200;  // drawn at full weight
    model->m_tintFaceCount = 1;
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
