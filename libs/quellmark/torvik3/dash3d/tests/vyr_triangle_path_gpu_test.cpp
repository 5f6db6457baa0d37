// The classic GPU triangle path end to end on a real window and Mesa: the
// logic thread draws through the GPU 3-D rasteriser and the GPU model
// renderer, presents at the renderer's frame barrier, and the render thread
// transforms, sorts and draws what it took. Each frame is grabbed by the
// screenshot grabber and compared with a golden PNG beside this test; the
// colour table is rebuilt with its small random change of brightness, so a
// channel may differ by a few levels.
#include <GL/glew.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "golden_image.h"
#include "graphics/graphicutils/screengrabber.h"
#include "hal/render/context/render_context.h"
#include "png_read.h"
#include "tvl/string/hashed_string.h"
#include "quellmark/quellrendercore/quell_render_core.h"
#include "quellmark/quellrendercore/tests/core_test_app.h"
#include "quellmark/torvik3/dash3d/model/model_lit_impl.h"
#include "quellmark/torvik3/dash3d/raster/vyr_pix3d.h"
#include "quellmark/torvik3/dash3d/render/vyr_model_lit_renderer.h"
#include "quellmark/torvik3/dash3d/tests/model_fixture.h"
#include "quellmark/torvik3/dash3d/tests/texture_fixture.h"
#include "quellmark/torvik3/dash3d/texture/texture_cache.h"
#include "quellmark/torvik3/graphics/toolkit/vyr_pix_screen.h"
#include "quellmark/torvik3/vyrrenderer/vyr_renderer.h"

namespace tvk::quellmark::dash3d {
namespace {

namespace fs = std::filesystem;
using namespace test;
using Section = QuellRenderCore_RenderThread_JavaStyle::VertexBufferSection;
using Mode = QuellRenderCore_RenderThread_JavaStyle::StencilMode;

// The window size comes from the app fixture and sizes the screen, the viewport and the pixel
// offsets alike, so a change there moves the view and needs new golden images and probe points.
constexpr int W = int(tvk::test::CoreAppFixture::WIDTH);
constexpr int H = int(tvk::test::CoreAppFixture::HEIGHT);
constexpr int ZOOM = 256;

// The parts are not masked: hue must stay within 0 to 63, saturation within 0 to 7 and lightness
// within 0 to 127, or one spills into the next. The largest result, 64512 + 896 + 127 = 65535,
// just fits the uint16_t that AddFace takes. GREEN is 21504 + 896 + 64 = 22464.
constexpr int PackHSL(int hue, int saturation, int lightness) { return (hue << 10) | (saturation << 7) | lightness; }
constexpr int RED = PackHSL(0, 7, 64);
constexpr int GREEN = PackHSL(21, 7, 64);
constexpr int BLUE = PackHSL(43, 7, 64);
// These give 912 and 1008 around RED's 960. They differ only in the low seven lightness bits, so
// shading between them keeps the hue and saturation.
constexpr int DARK_RED = PackHSL(0, 7, 16), LIGHT_RED = PackHSL(0, 7, 112);

// One front-facing triangle (screen y grows down) of `size` at depth z.
void AddFace(ModelRecord& m, int x, int y, int z, int size, uint16_t colour) {
    // Taken before the pushes, so a face never shares vertices with an earlier one: the second
    // face of a record gets indices 3, 4 and 5. The winding, down the left edge and then across to
    // the right, is what makes it front-facing; swapping two corners would turn it away.
    const int first = int(m.vertices.size());
    m.vertices.push_back({x, y, z, 0, {}});
    m.vertices.push_back({x, y + size, z, 0, {}});
    m.vertices.push_back({x + size, y, z, 0, {}});
    ModelFace f;
    f.a = first, f.b = first + 1, f.c = first + 2;
    f.colour = colour;
    m.faces.push_back(f);
}

// For untextured records only, as the layout is fixed to OB2; the textured test decodes with OB3
// itself. The cast is unchecked and relies on Light returning a ModelLitImpl.
shared_ptr<ModelLitImpl> Lit(const ModelRecord& record) {
    shared_ptr<ModelUnlitImpl> unlit = Decode(record, ModelLayout::OB2);
    return static_pointer_cast<ModelLitImpl>(unlit->Light(64, 768, -50, -10, -50));
}

// What the logic thread has to draw with.
struct Logic {
    // These refer to locals of the logic thread's function, so a step may use them while it runs
    // but must not keep them.
    VYRPix3D& pix;
    VYRModelLitRenderer& models;
    graphics::VYRPixScreen& screen;
};

// The test thread plays the render thread: it owns the core and runs one app frame per
// FrameGrabbed, while StartLogic's thread draws and presents. The two meet in m_renderer, so a
// test starts the logic first and then grabs one frame for the warm-up and one for each step.
class TrianglePathGpuTest : public tvk::test::CoreAppFixture {
protected:
    void SetUp() override {
        CoreAppFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        InitTrig();
        Pix3D::InitColourTable(0.8);
        m_core = std::make_unique<QuellRenderCore_Impl>(*m_app);
        // SetThreadID is called through the render-side base here and through the logic-side base
        // in StartLogic, so each thread registers itself for its own half of the core.
        QuellRenderCore_RenderThread_Common& render = *m_core;
        render.SetThreadID();
        m_core->Init();
        ASSERT_TRUE(m_core->CreateRenderingResources());
        m_renderer.RenderThread_Init();
        m_app->m_draw = [this] { m_renderer.RenderThead_Service(true); };
        // The texture provider is static state shared by the whole process, so the old one is kept
        // for BeforeShutdown to put back.
        m_savedProvider = Pix3D::GetTextures();
        m_cache = make_shared<TextureCache>(*m_textures.archive, *m_sprites.archive, 64, 1.0, 128);
        Pix3D::SetTextures(m_cache);
        // Both flags are static too. Raising them makes the colour table and textures go up to
        // this test's new core, whatever an earlier test left behind.
        VYRPix3D::m_needColTabUpdate = true;
        VYRPix3D::m_needUploadTextureData = true;
        ModelLitRenderer_drawModels = true;
        m_dir = fs::temp_directory_path() /
                ("triangle-path-gpu-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 std::to_string(uintptr_t(this)));
        fs::create_directories(m_dir);
    }

    void BeforeShutdown() override {
        // Shutdown comes before the join because the logic thread may be waiting at the frame
        // barrier for a frame that will not come; joining first could hang. The join must in turn
        // come before the core is destroyed, as the thread uses it until it ends.
        if (!m_renderer.IsShutdown()) m_renderer.Shutdown();
        if (m_logic.joinable()) m_logic.join();
        Pix3D::SetTextures(m_savedProvider);
        VYRPix3D::m_needColTabUpdate = false;
        VYRPix3D::m_needUploadTextureData = true;
        ModelLitRenderer_drawModels = true;
        if (m_core) {
            // The GL resources are released while the app's render context is held. The lock ends
            // with this block, before the core object itself goes.
            render::RenderContext& context = *m_app->GetDefaultRenderContext();
            std::lock_guard<render::RenderContext> lock(context);
            m_core->DestroyRenderingResources();
        }
        m_core.reset();
        // With an error code remove_all reports a file system failure instead of throwing, so a
        // leftover directory does not break the teardown.
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }

    // The logic thread: a warm-up frame (the colour table and textures go
    // up with the first flip that saw a ready context), then each step on
    // a freshly prepared view over the whole window, presented.
    void StartLogic(std::vector<std::function<void(Logic&)>> steps) {
        // The steps are moved into the thread's closure, because StartLogic returns while they are
        // still to run. Anything a step captures by reference must live until the join in
        // BeforeShutdown or, as in the two-dimensional test, until its frame has been grabbed.
        m_logic = std::thread([this, steps = std::move(steps)] {
            QuellRenderCore_LogicThread_Common& logic = *m_core;
            logic.SetThreadID();
            m_renderer.LogicThread_Init();
            // Declared in order of dependence: the model renderer points to the rasteriser, which
            // was built on the screen, so they are destroyed in the reverse order.
            graphics::VYRPixScreen screen(W, H, W, H, &m_renderer);
            VYRPix3D pix(screen, &m_renderer);
            VYRModelLitRenderer models(&pix);
            Logic l{pix, models, screen};
            const auto prepare = [&] {
                pix.PrepareRender();
                pix.SetMaxViewport(0, 0, 0, 0, W, H);
                pix.SetRenderClipping(0, 0, W, H);
                pix.SetRenderZoom(ZOOM, 0);
                pix.CalculateRenderDepth(25);
            };
            // This frame holds no geometry but still takes one grab. The picture of the first step
            // is therefore the second FrameGrabbed, and a test with two steps grabs three times.
            prepare();
            screen.Render(0, 0);
            for (const auto& step : steps) {
                prepare();
                step(l);
                screen.Render(0, 0);
            }
        });
    }

    // One app frame, grabbed; the picture as RGBA bytes.
    std::vector<uint8_t> FrameGrabbed(const char* name) {
        // The path is handed over without an extension and read back with .png added, so a name
        // such as "warm-up" must not bring its own.
        const fs::path path = m_dir / name;
        // The request has to be in place before Pass, which runs the frame to be captured.
        graphicutils::Screengrabber::Instance().RequestScreenshot(path.string());
        Pass();
        tvk::test::RgbaImage image;
        EXPECT_TRUE(tvk::test::ReadPngFile(path.string() + ".png", image)) << path;
        EXPECT_EQ(int(image.width), W);
        EXPECT_EQ(int(image.height), H);
        return image.rgba;
    }
    // An empty string means the frame matched, which is why the tests compare with ""; any other
    // text ends up in the failure message.
    std::string Matches(const std::vector<uint8_t>& frame, const char* golden) const {
        tvk::test::GoldenTolerance tolerance;
        tolerance.channelTolerance = 8;
        return tvk::test::CompareWithGoldenWithin(frame, W, H, std::string(TVK_GOLDEN_DIR) + "/" + golden, tolerance);
    }
    // Rows are W pixels of four bytes, so (32, 2) starts at byte (2 * W + 32) * 4. There is no
    // range check, and the pointer is good only as long as the frame vector lives.
    const uint8_t* Pixel(const std::vector<uint8_t>& frame, int x, int y) const {
        return &frame[(size_t(y) * W + size_t(x)) * 4];
    }
    // Modes come in list order from the sections the render side read last, so call this after the
    // grab of the frame in question.
    std::vector<Mode> DrawnModes() const {
        std::vector<Mode> out;
        for (const Section& s : m_core->GetReadSections()) out.push_back(s.m_stencilMode);
        return out;
    }

    std::unique_ptr<QuellRenderCore_Impl> m_core;
    VYRRenderer m_renderer;
    std::thread m_logic;
    fs::path m_dir;
    // A checkerboard of 16-pixel cells with a ramp across each: palette indices 1 to 16 in even
    // cells and 101 to 116 in odd ones. At (20, 0) the index is 1 + 100 + 4 = 105, at (20, 20) it
    // is 5. Index 0 is never used.
    SpriteArchive m_sprites =
        MakeSpriteArchive({SquareSprite(128, RampPalette(), [](int x, int y) { return 1 + ((x / 16 + y / 16) % 2) * 100 + x % 16; })});
    // Texture ids 0 to 3 all have the same record, with sprite image 0 as its one layer.
    SpriteArchive m_textures = MakeTextureArchive(std::vector<cachegen::TextureRecord>(4, OneLayer(0, 0x2BFF)));
    shared_ptr<TextureCache> m_cache;
    shared_ptr<TextureProvider> m_savedProvider;
};

TEST_F(TrianglePathGpuTest, GouraudAndTexturedTrianglesAreDrawnWhereTheirViewSpaceCornersProject) {
    StartLogic({[](Logic& l) {
        // At depth 512 and zoom 256 a view-space unit is half a pixel.
        // One hue, shaded from dark to light across the corners.
        l.pix.GouraudTriangleOpenGL(-40, 40, 40, -60, -60, -4, 512, 512, 512, DARK_RED, RED, LIGHT_RED);
        // Corner ys come first, then xs, then depths: (4, -40), (4, 40) and (60, -40) land 2, 2
        // and 30 pixels right of the view's centre and 20 above, 20 below and 20 above it. The
        // texture's u runs along the top edge and v down the left one; the last argument is the
        // texture id.
        l.pix.TextureTriangleOpenGL(-40, 40, -40, 4, 4, 60, 512, 512, 512, 64, 64, 64, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f,
                                    0.0f, 0);
    }});
    FrameGrabbed("warm-up");
    const std::vector<uint8_t> frame = FrameGrabbed("triangles");
    EXPECT_EQ(Matches(frame, "classic_gouraud_and_textured.png"), "");
    EXPECT_EQ(DrawnModes(), (std::vector<Mode>{Mode::UISCENE_TRANSFORM, Mode::PLAIN}));
    // Two triangles of three corners. Both share the one PLAIN section, and the UISCENE_TRANSFORM
    // section is not in the drawn count, hence 1 below.
    EXPECT_EQ(m_core->GetNumVerts(), 6);
    EXPECT_EQ(m_core->GetLastDrawnSectionCount(), 1);
    // The view's middle is left as cleared; the triangles are not.
    EXPECT_EQ(Pixel(frame, 32, 2)[0] + Pixel(frame, 32, 2)[1] + Pixel(frame, 32, 2)[2], 0);
    // The sums only show that something was drawn at these points; the golden image judges the
    // colours.
    EXPECT_GT(Pixel(frame, 8, 30)[0] + Pixel(frame, 8, 30)[1] + Pixel(frame, 8, 30)[2], 60);
    EXPECT_GT(Pixel(frame, 38, 18)[0] + Pixel(frame, 38, 18)[1] + Pixel(frame, 38, 18)[2], 60);
}

TEST_F(TrianglePathGpuTest, OverlappingFacesOfAModelAreDrawnFarToNearAndTrianglesInOrder) {
    ModelRecord record;
    // Listed before the far face on purpose: drawn in index order, the blue face would end up on
    // top and the check on the overlap pixel would fail.
    AddFace(record, -30, -30, -40, 60, uint16_t(RED));  // near, first in index order
    AddFace(record, -20, -20, 40, 60, uint16_t(BLUE));  // far
    shared_ptr<ModelLitImpl> model = Lit(record);
    // The model is captured by value, so the shared pointer keeps it alive on the logic thread.
    StartLogic({[model](Logic& l) {
        l.models.WorldRender(*model, 0, 0, 65536, 0, 65536, 0, 0, 400, 0, 0, RenderableOverlay{}, false);
        // Two plain triangles: the later one covers the earlier.
        l.pix.GouraudTriangleOpenGL(-40, 40, -40, 30, 30, 100, 512, 512, 512, GREEN, GREEN, GREEN);
        // Both triangles lie at depth 512, so depth cannot decide between them and only the order
        // of the calls does.
        l.pix.GouraudTriangleOpenGL(-20, 60, -20, 40, 40, 110, 512, 512, 512, RED, RED, RED);
    }});
    FrameGrabbed("warm-up");
    const std::vector<uint8_t> frame = FrameGrabbed("overlap");
    EXPECT_EQ(Matches(frame, "classic_sort_order.png"), "");
    // The model's near red face lies over its far blue one.
    const uint8_t* overlap = Pixel(frame, 24, 16);
    EXPECT_GT(int(overlap[0]), int(overlap[2]));
    EXPECT_EQ(m_core->GetVyrUploadedModels().size(), 1u);
    // Two model faces and two plain triangles, three vertices each.
    EXPECT_EQ(m_core->GetNumVerts(), 12);
}

TEST_F(TrianglePathGpuTest, AHighlightedTintedModelHasItsOutlineAndTintQuad) {
    ModelRecord record;
    AddFace(record, -40, -30, 0, 60, uint16_t(BLUE));
    shared_ptr<ModelLitImpl> model = Lit(record);
    model->m_tintHue = 21;
    // A component of -1 is left as the model has it; the uniform mask at the end shows this as 0
    // for saturation and lightness and 1 for hue.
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
    // The section carries the raw amount of 200; the scaling shows up only in the shader's
    // uniform.
    EXPECT_EQ(sections[1].m_tint.weight, 200);
    EXPECT_EQ(sections[1].m_vertexCount, 3);
    // The outline and the quad are drawn with the plain program.
    EXPECT_EQ(sections[2].m_tint, TintMode());
    // One face gives 15 outline vertices. The textured test has two faces and gets 30 with a wider
    // outline, so the count follows the faces and not the width.
    EXPECT_EQ(sections[2].m_vertexCount, 15);
    // Two triangles make up the quad.
    EXPECT_EQ(sections[3].m_vertexCount, 6);
    EXPECT_EQ(m_core->GetLastDrawnSectionCount(), 3);
    // A weight of 200 is drawn as 1.0, only the hue is changed.
    std::lock_guard<render::RenderContext> lock(*m_app->GetDefaultRenderContext());
    // A program keeps its uniform values after the draw, so they can be read back here, with the
    // context held by the lock above.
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
    // Only the first face is textured; the second keeps its plain green, so one model covers both
    // kinds.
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
    // Atomic because the logic thread counts and the test thread reads.
    std::atomic<int> uiPainted{0};
    StartLogic({
        [](Logic& l) { l.pix.GouraudTriangleOpenGL(-40, 40, 40, -60, -60, 60, 512, 512, 512, RED, RED, RED); },
        [&uiPainted](Logic& l) {
            const SharedArray<uint32_t>& pixels = l.screen.GetPixels();
            // Opaque green in the top left corner of the interface pixels, which the probe at (2,
            // 2) looks for at the end.
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) pixels[uint64_t(y) * W + uint64_t(x)] = 0xFF00FF00u;
            // This step draws no triangles, so the scene in its picture can only come from the
            // frame before.
            l.screen.GetCurrentRenderCanvas()->Set2DOnlyFrame();
            ++uiPainted;
        },
    });
    FrameGrabbed("warm-up");
    const std::vector<uint8_t> scene = FrameGrabbed("scene");
    const std::vector<uint8_t> twoD = FrameGrabbed("two-d");
    // The step counts before its frame is presented, so the count is already 1 once that frame has
    // been grabbed.
    EXPECT_EQ(uiPainted.load(), 1);
    // No new vertices, yet one section is drawn: the repaint of the kept scene.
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
    // Set before the logic thread starts, so the warm-up frame is not rendered either.
    m_renderer.SetPermitRendering(false);
    StartLogic({[model](Logic& l) {
        l.models.WorldRender(*model, 0, 0, 65536, 0, 65536, 0, 0, 400, 5, 0, RenderableOverlay{}, false);
    }});
    FrameGrabbed("warm-up");
    FrameGrabbed("not-rendered");
    EXPECT_EQ(m_renderer.RenderThread_GetRenderCanvas()->GetLastVertexCount(), 0);
    // The model has moved from the render state's list to the core's although nothing was drawn.
    // Were the hand-over skipped with the drawing, a model first submitted in such a frame would
    // still be waiting in the render state.
    EXPECT_EQ(m_core->GetVyrUploadedModels().size(), 1u);
    EXPECT_TRUE(m_core->GetRenderStateVYR().m_uploadedModels.empty());
}

}  // namespace
}  // namespace tvk::quellmark::dash3d
