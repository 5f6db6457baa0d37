// The render core on a real window and Mesa: its facades and their thread
// checks, the window requests and their change mask, the flip of the render
// states, the rendering resources with the six programs linked, the colour
// table and atlas uploads read back from the textures, and the UI program
// and depth-stencil choices.
#include "quellmark/quellrendercore/quell_render_core.h"

#include <GL/glew.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "assert_capture.h"
#include "core_fixture.h"
#include "hal/render/context/render_context.h"
#include "hal/render/state/state_enums.h"
#include "hal/render/textures/texture_render_buffer.h"
#include "hal/window/window.h"
#include "log_capture.h"

namespace tvk::quellmark {
namespace {

using Options = RenderState::WindowSetOptions;

class RenderCoreTest : public test::RenderCoreFixture {
protected:

    // Runs `f` as the logic thread (a thread of its own that has named
    // itself to the core).
    template <class F>
    void OnLogicThread(F f) {
        std::thread logic([&] {
            QuellRenderCore_LogicThread_Common& common = *m_core;
            common.SetThreadID();
            f();
        });
        logic.join();
    }

    std::vector<uint32_t> ReadTexture(const render::Texture2D& texture) {
        std::vector<uint32_t> texels(size_t(texture.GetDesc().m_Width) * texture.GetDesc().m_Height);
        glBindTexture(GL_TEXTURE_2D, texture.GetNativeTextureId());
        glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        return texels;
    }
};

TEST_F(RenderCoreTest, EveryFacadeIsThePartOfTheOneCore) {
    QuellRenderCore_Impl* core = m_core.get();
    EXPECT_EQ(QuellRenderCore_Impl::GetCore(), core);
    EXPECT_EQ(&QuellRenderCore_LogicThread::Instance(), static_cast<QuellRenderCore_LogicThread*>(core));
    EXPECT_EQ(&QuellRenderCore_RenderThread::Instance(), static_cast<QuellRenderCore_RenderThread*>(core));
    EXPECT_EQ(&QuellRenderCore_AnyThread::Instance(), static_cast<QuellRenderCore_AnyThread*>(core));
    EXPECT_EQ(&QuellRenderCore_RenderThread_JavaStyle::Instance(),
              static_cast<QuellRenderCore_RenderThread_JavaStyle*>(core));
    // The render thread reads state 0 and the logic thread writes state 1.
    EXPECT_NE(&core->GetRenderStateVYR(), &core->GetLogicRenderState());
    EXPECT_FALSE(core->TexturesUploaded());
    m_core.reset();
    EXPECT_EQ(QuellRenderCore_Impl::GetCore(), nullptr);
}

TEST_F(RenderCoreTest, ThreadsAreKnownOnlyAfterTheyNameThemselves) {
    QuellRenderCore_LogicThread_Common& logic = *m_core;
    QuellRenderCore_RenderThread_Common& render = *m_core;
    EXPECT_TRUE(render.IsRenderThread());
    EXPECT_FALSE(logic.IsLogicThread());  // nobody has named itself the logic thread
    bool logicSeesItself = false, logicSeesRender = true;
    OnLogicThread([&] {
        logicSeesItself = logic.IsLogicThread();
        logicSeesRender = render.IsRenderThread();
    });
    EXPECT_TRUE(logicSeesItself);
    EXPECT_FALSE(logicSeesRender);
    EXPECT_FALSE(logic.IsLogicThread());
}

TEST_F(RenderCoreTest, LogicRequestsFromAnotherThreadFailTheirCheck) {
    OnLogicThread([] {});
    test::AssertCapture asserts;
    m_core->SetClientSize(300, 200);
    m_core->SetUsingHeptar(true);
    ASSERT_EQ(asserts.Count(), 2u);
    EXPECT_EQ(asserts.LastMessage(), "QuellRenderCore_LogicThread::Instance().IsLogicThread()");
}

TEST_F(RenderCoreTest, RequestsEqualToTheWindowAsItWillBeSetNoBit) {
    RenderState& logic = m_core->GetLogicRenderState();
    logic.m_windowProperties.m_windowFrame = math::Rect<int>(10, 20, 64, 48);
    logic.m_windowProperties.m_clientRect = math::Rect<int>(0, 0, 64, 48);
    OnLogicThread([&] {
        m_core->SetClientSize(64, 48);
        m_core->SetWindowPos(10, 20);
        m_core->SetFullScreen(false);
        EXPECT_EQ(logic.m_windowSetOptions.m_changeMask, 0);

        m_core->SetFullScreen(true);
        m_core->SetFullScreen(true);  // already pending
        m_core->SetClientSize(100, 80);
        m_core->SetClientSize(120, 90);  // twice in a frame: the last one counts
        m_core->SetClientSize(120, 90);
        EXPECT_EQ(logic.m_windowSetOptions.m_changeMask, Options::FULL_SCREEN | Options::CLIENT_SIZE);
        EXPECT_EQ(logic.m_windowSetOptions.m_clientWidth, 120);
        m_core->SetResizable(true);
        m_core->SetWindowTopmost(false);
        m_core->SetMinClientSize(32, 24);
        m_core->SetWindowPos(5, 6);
        m_core->SetAntialiasingSampleLevel(2);
    });
    EXPECT_EQ(logic.m_windowSetOptions.m_changeMask, 127);
}

TEST_F(RenderCoreTest, TheRenderThreadAppliesTheRequestsAndClearsTheMask) {
    RenderState& render = m_core->GetRenderStateVYR();
    Options& options = render.m_windowSetOptions;
    options.m_minClientWidth = 40;
    options.m_minClientHeight = 30;
    options.m_clientWidth = 100;
    options.m_clientHeight = 70;
    options.m_resizable = true;
    options.m_antialiasingLevel = 33;  // the level is taken modulo 32
    options.m_changeMask = Options::MIN_CLIENT_SIZE | Options::CLIENT_SIZE | Options::RESIZABLE |
                           Options::ANTIALIASING;
    m_core->ApplyWindowSetOptions();
    EXPECT_EQ(options.m_changeMask, 0);
    EXPECT_EQ(m_core->GetSampleCount(), 2);
    EXPECT_TRUE(m_core->GetUseRenderTargets());
    Window* window = m_app->GetWindow();
    EXPECT_TRUE(window->IsResizable());
    EXPECT_EQ(std::lround(window->GetWidth()), 100);
    EXPECT_EQ(std::lround(window->GetHeight()), 70);

    m_core->UpdateWindowProperties();
    EXPECT_EQ(render.m_windowProperties.m_clientRect.width, 100);
    EXPECT_EQ(render.m_windowProperties.m_clientRect.height, 70);
    EXPECT_FALSE(render.m_windowProperties.m_monitors.empty());

    // Nothing pending: nothing changes, and the sample count stays.
    m_core->ApplyWindowSetOptions();
    EXPECT_EQ(m_core->GetSampleCount(), 2);
}

TEST_F(RenderCoreTest, TheFlipSwapsTheStatesAndHandsTheWindowAsItWillBeToTheLogicSide) {
    RenderState* logicBefore = &m_core->GetLogicRenderState();
    RenderState* renderBefore = &m_core->GetRenderStateVYR();
    renderBefore->m_windowProperties.m_windowFrame = math::Rect<int>(0, 0, 74, 78);
    renderBefore->m_windowProperties.m_clientRect = math::Rect<int>(0, 0, 64, 48);
    logicBefore->m_windowSetOptions.m_clientWidth = 200;
    logicBefore->m_windowSetOptions.m_clientHeight = 100;
    logicBefore->m_windowSetOptions.m_changeMask = Options::CLIENT_SIZE;
    logicBefore->m_usingHeptar = 1;

    m_core->FlipThreadRenderStates();
    EXPECT_EQ(&m_core->GetLogicRenderState(), renderBefore);
    EXPECT_EQ(&m_core->GetRenderStateVYR(), logicBefore);
    const RenderState& logicNow = m_core->GetLogicRenderState();
    EXPECT_EQ(logicNow.m_windowProperties.m_clientRect.width, 200);
    EXPECT_EQ(logicNow.m_windowProperties.m_windowFrame.width, 210);
    EXPECT_TRUE(logicNow.m_wasRenderContextReady);
    EXPECT_EQ(m_core->GetRenderStateVYR().m_usingHeptar, 1);
    // The requests travel with the state the render thread now reads.
    EXPECT_EQ(m_core->GetRenderStateVYR().m_windowSetOptions.m_changeMask, Options::CLIENT_SIZE);
}

TEST_F(RenderCoreTest, CreatesItsResourcesWithSixLinkedProgramsAndDestroysThem) {
    test::LogCapture log;
    ASSERT_TRUE(m_core->CreateRenderingResources());
    EXPECT_TRUE(log.Contains("CreateRenderingResources called"));
    EXPECT_TRUE(m_core->TexturesUploaded());
    render::ShaderProgram* programs[] = {&m_core->GetQuadProgram(),
                                         &m_core->GetUIProgram(QuellRenderCore_RenderThread_UI::UI_PROGRAM_PLAIN),
                                         &m_core->GetUIProgram(QuellRenderCore_RenderThread_UI::UI_PROGRAM_LANCZOS2),
                                         &m_core->GetUIProgram(QuellRenderCore_RenderThread_UI::UI_PROGRAM_BILINEAR),
                                         &m_core->GetTriangleProgram(), &m_core->GetTintedTriangleProgram()};
    for (render::ShaderProgram* program : programs) {
        EXPECT_TRUE(program->IsReady()) << program->GetName();
        EXPECT_GE(program->GetNumActiveAttributes(), 1) << program->GetName();
    }
    // Its three vertex inputs and the vertex's index, which places each face
    // in the draw list's order.
    EXPECT_EQ(m_core->GetTriangleProgram().GetNumActiveAttributes(), 4);
    // One texture holds the cells and the colour table: one fetch a pixel.
    EXPECT_GE(m_core->GetTriangleProgram().GetConstIndex(HashedString("uTextureAtlas")), 0);
    EXPECT_LT(m_core->GetTriangleProgram().GetConstIndex(HashedString("uColTab")), 0);
    EXPECT_GE(m_core->GetTintedTriangleProgram().GetConstIndex(HashedString("uTintHSL_Weight")), 0);
    EXPECT_FALSE(log.Contains("glError"));

    m_core->DestroyRenderingResources();
    EXPECT_TRUE(log.Contains("DestroyRenderingResources called"));
    EXPECT_FALSE(m_core->TexturesUploaded());
    EXPECT_FALSE(m_core->GetTextureAtlas().IsCreated());
}

TEST_F(RenderCoreTest, TexturesGoToTheirAtlasCellsAndCellZeroStaysWhite) {
    ASSERT_TRUE(m_core->CreateRenderingResources());
    const std::vector<uint32_t> red(128 * 128, 0xFFFF0000u);
    const std::vector<uint32_t> blue(128 * 128, 0xFF0000FFu);
    m_core->UploadTexture(15, reinterpret_cast<const uint8_t*>(red.data()));    // cell 16: row 1, column 0
    m_core->UploadTexture(254, reinterpret_cast<const uint8_t*>(blue.data()));  // cell 255, the last
    {
        test::AssertCapture asserts;
        m_core->UploadTexture(255, reinterpret_cast<const uint8_t*>(red.data()));  // would wrap onto cell 0
        m_core->UploadTexture(-1, reinterpret_cast<const uint8_t*>(red.data()));
        EXPECT_EQ(asserts.Count(), 2u);
    }
    const std::vector<uint32_t> atlas = ReadTexture(m_core->GetTextureAtlas());
    auto at = [&](unsigned x, unsigned y) { return atlas[size_t(y) * 2048 + x]; };
    EXPECT_EQ(at(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(at(127, 127), 0xFFFFFFFFu);
    EXPECT_EQ(at(0, 128), 0xFFFF0000u);
    EXPECT_EQ(at(127, 255), 0xFFFF0000u);
    EXPECT_EQ(at(128, 128), 0xFFFFFFFFu);
    EXPECT_EQ(at(1920, 1920), 0xFF0000FFu);
    EXPECT_EQ(at(2047, 2047), 0xFF0000FFu);

    // The colour table starts black, in the 512 rows below the cells.
    ASSERT_EQ(atlas.size(), size_t(2048) * (2048 + 512));
    EXPECT_EQ(at(0, 2048), 0u);
    EXPECT_EQ(at(127, 2559), 0u);
    EXPECT_EQ(at(128, 2048), 0xFFFFFFFFu);
    std::vector<uint32_t> table(65536);
    for (size_t i = 0; i < table.size(); ++i) table[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
    m_core->UploadColTab(reinterpret_cast<const uint8_t*>(table.data()));
    const std::vector<uint32_t> after = ReadTexture(m_core->GetTextureAtlas());
    for (unsigned y = 0; y < 512; ++y)
        for (unsigned x = 0; x < 128; ++x)
            ASSERT_EQ(after[size_t(2048 + y) * 2048 + x], table[size_t(y) * 128 + x]) << x << ", " << y;
    // The cells are untouched.
    EXPECT_EQ(after[size_t(2047) * 2048 + 2047], 0xFF0000FFu);
    EXPECT_EQ(after[size_t(2048) * 2048 + 128], 0xFFFFFFFFu);
}

TEST(RenderCoreTables, AtlasCellsAndLocalCoordinates) {
    struct Case {
        int index;
        uint16_t cell;
    };
    for (const Case& c : {Case{0, 0x0001}, Case{14, 0x000F}, Case{15, 0x0100}, Case{254, 0x0F0F}}) {
        EXPECT_EQ(QuellRenderCore_RenderThread::GetAtlasUV(c.index), c.cell) << c.index;
    }
    EXPECT_EQ(QuellRenderCore_RenderThread::GetLocalU(0.5f, 10), 74);
    EXPECT_EQ(QuellRenderCore_RenderThread::GetLocalU(0.999f, 0), 127);
}

TEST_F(RenderCoreTest, UIProgramFollowsTheQualityOnlyWhenTheImageIsSmaller) {
    using UI = QuellRenderCore_RenderThread_UI;
    struct Case {
        ScaledUIQuality quality;
        unsigned tw, th, outW, outH;
        UI::UIProgram expected;
    };
    const Case cases[] = {
        {ScaledUIQuality::LANCZOS2, 64, 48, 64, 48, UI::UI_PROGRAM_PLAIN},
        {ScaledUIQuality::BILINEAR, 64, 48, 64, 48, UI::UI_PROGRAM_PLAIN},
        {ScaledUIQuality::BILINEAR, 32, 24, 64, 48, UI::UI_PROGRAM_BILINEAR},
        {ScaledUIQuality::LANCZOS2, 64, 24, 64, 48, UI::UI_PROGRAM_LANCZOS2},  // smaller in one direction
        {ScaledUIQuality::NONE, 32, 24, 64, 48, UI::UI_PROGRAM_PLAIN},
        {ScaledUIQuality(7), 32, 24, 64, 48, UI::UI_PROGRAM_PLAIN},
        {ScaledUIQuality::LANCZOS2, 128, 96, 64, 48, UI::UI_PROGRAM_PLAIN},
    };
    for (const Case& c : cases) {
        m_core->SetScaledUIQuality(c.quality);
        EXPECT_EQ(m_core->ChooseUIProgram(c.tw, c.th, c.outW, c.outH), c.expected)
            << int(c.quality) << " " << c.tw << "x" << c.th;
    }
}

TEST_F(RenderCoreTest, DepthStencilStatesFollowTheDepthBufferMode) {
    using Mode = QuellRenderCore_RenderThread_JavaStyle::StencilMode;
    ASSERT_TRUE(m_core->CreateRenderingResources());
    EXPECT_FALSE(m_core->IsDepthBufferEnabled());
    for (Mode mode : {Mode::PLAIN, Mode::MODEL_DECORATED, Mode::MODEL_OUTLINE_ONLY, Mode::TINT_QUAD, Mode::OUTLINE}) {
        const render::DepthStencilStateDesc& desc = m_core->GetDepthStencilState(mode).GetDesc();
        // Every fragment passes and nothing is written: the depth buffer is
        // not even read.
        EXPECT_FALSE(desc.m_DepthEnable);
        EXPECT_EQ(desc.m_DepthFunc, render::COMPARISON_ALWAYS);
        EXPECT_FALSE(desc.m_DepthWriteEnable);
    }
    m_core->SetDepthBufferEnabled(true);
    const auto& plain = m_core->GetDepthStencilState(Mode::PLAIN).GetDesc();
    EXPECT_EQ(plain.m_DepthFunc, render::COMPARISON_LESS);
    EXPECT_TRUE(plain.m_DepthWriteEnable);
    EXPECT_FALSE(plain.m_StencilEnable);
    const auto& decorated = m_core->GetDepthStencilState(Mode::MODEL_DECORATED).GetDesc();
    EXPECT_TRUE(decorated.m_StencilEnable);
    EXPECT_EQ(decorated.m_FrontFace.m_StencilFunc, render::COMPARISON_ALWAYS);
    EXPECT_EQ(decorated.m_FrontFace.m_StencilPassOp, render::STENCIL_OP_REPLACE);
    EXPECT_EQ(decorated.m_StencilRef, 1);
    const auto& silhouette = m_core->GetDepthStencilState(Mode::MODEL_OUTLINE_ONLY).GetDesc();
    EXPECT_EQ(silhouette.m_DepthFunc, render::COMPARISON_ALWAYS);
    EXPECT_EQ(silhouette.m_FrontFace.m_StencilFunc, render::COMPARISON_NEVER);
    EXPECT_EQ(silhouette.m_FrontFace.m_StencilFailOp, render::STENCIL_OP_REPLACE);
    EXPECT_EQ(m_core->GetDepthStencilState(Mode::TINT_QUAD).GetDesc().m_FrontFace.m_StencilFunc,
              render::COMPARISON_EQUAL);
    const auto& outline = m_core->GetDepthStencilState(Mode::OUTLINE).GetDesc();
    EXPECT_EQ(outline.m_DepthFunc, render::COMPARISON_LESS);
    EXPECT_FALSE(outline.m_DepthWriteEnable);
    EXPECT_EQ(outline.m_FrontFace.m_StencilFunc, render::COMPARISON_NOT_EQUAL);
}

// The window's back buffer as 0xAARRGGBB pixels, top row first.
std::vector<uint32_t> ReadBackBuffer(unsigned width, unsigned height) {
    const std::vector<uint32_t> bottomUp = test::ReadBackBufferBottomUp(width, height);
    std::vector<uint32_t> pixels(bottomUp.size());
    for (unsigned y = 0; y < height; ++y) {
        std::copy_n(&bottomUp[size_t(height - 1 - y) * width], width, &pixels[size_t(y) * width]);
    }
    return pixels;
}

TEST_F(RenderCoreTest, AntialiasedFramesGoThroughMultisampledTargets) {
    ASSERT_TRUE(m_core->CreateRenderingResources());
    m_core->Init();
    std::vector<uint32_t> ui(size_t(WIDTH) * HEIGHT, 0);
    for (unsigned y = 0; y < 8; ++y) {
        for (unsigned x = 0; x < 8; ++x) ui[y * WIDTH + x] = 0xFFFF0000u;
    }
    struct Seen {
        unsigned uiW = 0, uiH = 0;
        unsigned samples = 0;
        std::vector<uint32_t> pixels;
    };
    // One frame at anti-aliasing `level`, the screen size set to half the
    // window: the UI is drawn at the multisampled buffer's size when there
    // is one, else at the screen size.
    auto frame = [&](int level) {
        Seen seen;
        m_app->m_draw = [&] {
            m_core->OnBeginFrame();  // as the renderer begins every frame
            ApplyAntialiasing(level);
            m_core->ShowSkybox(true);
            m_core->SetSkyboxColour(math::Vector4T<float>(0.0f, 0.0f, 1.0f, 1.0f));
            m_core->SetUISize(WIDTH, HEIGHT);
            m_core->SetUIViewRect(0, 0, int(WIDTH), int(HEIGHT));
            m_core->SetScreenSize(int(WIDTH / 2), int(HEIGHT / 2));
            m_core->ShowUI(true);
            m_core->UploadUI(ui.data(), ui.size());
            m_core->EndFrame3D();
            m_core->Paint();
            m_core->GetUISize(seen.uiW, seen.uiH);
            const render::TextureRenderBuffer* colour = m_core->GetColourRenderBuffer();
            seen.samples = colour != nullptr ? colour->GetDesc().m_SampleCount : 0;
            seen.pixels = ReadBackBuffer(WIDTH, HEIGHT);
        };
        Pass();
        m_app->m_draw = nullptr;
        return seen;
    };
    test::LogCapture log;
    const Seen msaa = frame(2);
    EXPECT_EQ(m_core->GetSampleCount(), 4);
    EXPECT_TRUE(m_core->GetUseRenderTargets());
    EXPECT_EQ(msaa.samples, 4u);
    EXPECT_EQ(msaa.uiW, WIDTH);
    EXPECT_EQ(msaa.uiH, HEIGHT);
    ASSERT_EQ(msaa.pixels.size(), size_t(WIDTH) * HEIGHT);
    // The sky was cleared into the multisampled buffer and resolved; the UI
    // went over it in the back buffer.
    EXPECT_EQ(msaa.pixels[0] & 0x00FFFFFFu, 0xFF0000u);
    EXPECT_EQ(msaa.pixels[7 * WIDTH + 7] & 0x00FFFFFFu, 0xFF0000u);
    EXPECT_EQ(msaa.pixels[8 * WIDTH + 8] & 0x00FFFFFFu, 0x0000FFu);
    EXPECT_EQ(msaa.pixels[(HEIGHT - 1) * WIDTH + WIDTH - 1] & 0x00FFFFFFu, 0x0000FFu);
    EXPECT_FALSE(log.Contains("glError"));
    EXPECT_FALSE(log.Contains("nothing resolved"));

    const Seen plain = frame(0);
    EXPECT_FALSE(m_core->GetUseRenderTargets());
    EXPECT_EQ(plain.samples, 0u);  // switched off: the buffers went
    EXPECT_EQ(plain.uiW, WIDTH / 2);
    EXPECT_EQ(plain.uiH, HEIGHT / 2);
    EXPECT_EQ(plain.pixels, msaa.pixels);
    EXPECT_FALSE(log.Contains("glError"));

    // After a pass the frame has let go of the context lock.
    std::lock_guard<render::RenderContext> lock(*m_app->GetDefaultRenderContext());
    m_core->DestroyRenderingResources();
    EXPECT_EQ(m_core->GetColourRenderBuffer(), nullptr);
}

// Before its resources are made the core paints the loading state: the
// whole window black, whatever the frame asked for, without a program or a
// GL error; once they are made, the same frame draws its sky and UI.
TEST_F(RenderCoreTest, WithoutItsResourcesAFramePaintsTheLoadingStateUntilTheyAreMade) {
    m_core->Init();
    std::vector<uint32_t> ui(size_t(WIDTH) * HEIGHT, 0);
    for (unsigned x = 0; x < 8; ++x) ui[x] = 0xFFFF0000u;
    std::vector<uint32_t> pixels;
    m_app->m_draw = [&] {
        m_core->OnBeginFrame();  // as the renderer begins every frame
        m_core->ShowSkybox(true);
        m_core->SetSkyboxColour(math::Vector4T<float>(0.0f, 0.0f, 1.0f, 1.0f));
        m_core->SetUISize(WIDTH, HEIGHT);
        m_core->SetUIViewRect(0, 0, int(WIDTH), int(HEIGHT));
        m_core->SetScreenSize(int(WIDTH), int(HEIGHT));
        m_core->ShowUI(true);
        // As the renderer's canvas steps a frame, with and without them.
        if (m_core->HasRenderingResources()) {
            UploadFrame3D(ui);
        } else {
            m_core->MissUIFrame();
            m_core->UploadBuffers(false);
        }
        m_core->Paint();
        pixels = ReadBackBuffer(WIDTH, HEIGHT);
    };
    test::LogCapture log;
    test::AssertCapture asserts;
    EXPECT_FALSE(m_core->HasRenderingResources());
    Pass();
    ASSERT_EQ(pixels.size(), size_t(WIDTH) * HEIGHT);
    EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](uint32_t p) { return (p & 0x00FFFFFFu) == 0; }));
    EXPECT_FALSE(m_core->GetTriangleProgram().IsReady());
    EXPECT_FALSE(m_core->GetTextureAtlas().IsCreated());

    {
        std::lock_guard<render::RenderContext> lock(*m_app->GetDefaultRenderContext());
        ASSERT_TRUE(m_core->CreateRenderingResources());
    }
    EXPECT_TRUE(m_core->HasRenderingResources());
    Pass();
    m_app->m_draw = nullptr;
    EXPECT_EQ(pixels[0] & 0x00FFFFFFu, 0xFF0000u);
    EXPECT_EQ(pixels[(HEIGHT - 1) * WIDTH + WIDTH - 1] & 0x00FFFFFFu, 0x0000FFu);
    EXPECT_FALSE(log.Contains("glError"));
    EXPECT_EQ(asserts.Count(), 0u);

    std::lock_guard<render::RenderContext> lock(*m_app->GetDefaultRenderContext());
    m_core->DestroyRenderingResources();
    EXPECT_FALSE(m_core->HasRenderingResources());
}

// Where the canvas says which rows changed, a slot's texture gets only the
// rows it lacks: those changed in this frame and the one before. The images
// handed over hold a marker outside those rows, so a row sent that should
// not have been shows in the texture.
TEST_F(RenderCoreTest, OnlyTheRowsTheSlotLacksGoUpWhenTheCanvasSaysWhichChanged) {
    ASSERT_TRUE(m_core->CreateRenderingResources());
    constexpr unsigned W = 16, H = 12;
    constexpr uint32_t kMarker = 0xFF999999u;
    using Rows = QuellRenderCore_RenderThread_UI::UIRows;
    m_core->SetUISize(W, H);
    // Image k: row y is 0xFF000000 | k << 8 | y where it changed last in
    // frame k.
    std::vector<uint32_t> image(size_t(W) * H);
    auto change = [&](uint32_t frame, unsigned top, unsigned bottom) {
        for (unsigned y = top; y < bottom; ++y) std::fill_n(&image[size_t(y) * W], W, 0xFF000000u | frame << 8 | y);
    };
    // The image with the marker outside [top, bottom).
    auto handed = [&](unsigned top, unsigned bottom) {
        std::vector<uint32_t> out(image.size(), kMarker);
        std::copy(image.begin() + ptrdiff_t(top) * W, image.begin() + ptrdiff_t(bottom) * W,
                  out.begin() + ptrdiff_t(top) * W);
        return out;
    };
    struct Frame {
        unsigned top, bottom;          // the rows changed in this frame
        bool said;                     // whether the canvas says so
        unsigned sentTop, sentBottom;  // the rows that should go up
    };
    const Frame frames[] = {
        {0, H, false, 0, H},  // slot 0: the first image, whole
        {2, 4, true, 0, H},   // slot 1 holds nothing yet: whole
        {6, 8, true, 2, 8},   // slot 0 holds frame 0: the rows of frames 1 and 2
        {0, 0, true, 6, 8},   // nothing changed; slot 1 lacks frame 2's rows
        {0, 0, true, 0, 0},   // nothing changed in two frames: nothing sent
        {1, 2, false, 0, H},  // no word: whole
        {3, 5, true, 0, H},   // the frame before gave no word: whole
        {5, 9, true, 3, 9},
    };
    std::vector<uint32_t> expected[2];
    uint32_t number = 0;
    for (const Frame& f : frames) {
        change(++number, f.top, f.bottom);
        const std::vector<uint32_t> pixels = handed(f.sentTop, f.sentBottom);
        m_core->UploadUI(pixels.data(), pixels.size(),
                         f.said ? std::optional<Rows>(Rows{f.top, f.bottom}) : std::nullopt);
        const Rows sent = m_core->GetLastUploadedUIRows();
        EXPECT_EQ(sent.top, f.sentTop) << "frame " << number;
        EXPECT_EQ(sent.bottom, f.sentBottom) << "frame " << number;
        EXPECT_EQ(ReadTexture(m_core->GetUITextureWrite()), image) << "frame " << number;
        m_core->EndFrame2D();
    }
    // A frame not uploaded breaks the chain; so does a new texture size.
    m_core->MissUIFrame();
    m_core->EndFrame2D();
    change(++number, 0, 1);
    m_core->UploadUI(image.data(), image.size(), Rows{0, 1});
    EXPECT_EQ(m_core->GetLastUploadedUIRows().bottom, H);
    m_core->EndFrame2D();
    m_core->SetUISize(W, H - 2);
    m_core->UploadUI(image.data(), image.size(), Rows{0, 1});
    m_core->EndFrame2D();
    m_core->UploadUI(image.data(), image.size(), Rows{0, 1});
    EXPECT_EQ(m_core->GetLastUploadedUIRows().bottom, H - 2);
    // Rows past the image are cut to it.
    m_core->EndFrame2D();
    m_core->UploadUI(image.data(), image.size(), Rows{7, 400});
    EXPECT_EQ(m_core->GetLastUploadedUIRows().top, 0u);
    EXPECT_EQ(m_core->GetLastUploadedUIRows().bottom, H - 2);
    m_core->EndFrame2D();
    m_core->UploadUI(image.data(), image.size(), Rows{7, 400});
    EXPECT_EQ(m_core->GetLastUploadedUIRows().top, 7u);
    EXPECT_EQ(m_core->GetLastUploadedUIRows().bottom, H - 2);
}

TEST_F(RenderCoreTest, FpsLimitSetsBothCaps) {
    QuellRenderCore_AnyThread::Instance().SetFpsLimit(30);
    EXPECT_EQ(m_app->GetMaxForegroundFps(), 30);
    EXPECT_EQ(m_app->GetMaxBackgroundFps(), 30);
}

}  // namespace
}  // namespace tvk::quellmark
