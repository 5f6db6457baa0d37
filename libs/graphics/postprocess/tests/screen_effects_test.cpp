// The anti-aliasing and equirectangular effects on Mesa, read back from
// their destinations: FXAA softens an aliased pixel and leaves flat areas
// alone, builds its program only when the quality changes and picks its
// shading-language path from the capabilities; the capture turns each cube
// face into its band of the panorama and draws nothing without a cube map.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "graphics/graphicutils/texture_creation.h"
#include "graphics/postprocess/screeneffects/fxaa_shader.h"
#include "graphics/postprocess/screeneffects/screen_effects.h"
#include "graphics/postprocess/tests/post_process_fixture.h"
#include "hal/render/context/render_context.h"
#include "hal/render/device/render_device.h"
#include "hal/render/device/render_device_caps.h"

namespace tvk::postprocess {
namespace {

using Colour = std::array<uint8_t, 4>;

class ScreenEffectsTest : public test::PostProcessFixture {
protected:
    void TearDown() override {
        m_fxaa.Destroy();
        m_equirect.Destroy();
        m_cube.reset();
        PostProcessFixture::TearDown();
    }
    // A square grey-scale source from rows of 0..255 values, row 0 first.
    void MakeSource(unsigned size, const std::vector<uint8_t>& values) {
        std::vector<uint8_t> texels(size * size * 4, 255);
        for (unsigned i = 0; i < size * size; ++i) {
            for (unsigned c = 0; c < 3; ++c) texels[i * 4 + c] = values[i];
        }
        m_source = test::RGBATexture(size, size, texels);
        ASSERT_TRUE(m_source);
    }
    void Fill(const render::RenderTargets* set, const math::Vector4& c) {
        Primary().SetRenderTargets(set);
        Primary().ClearRenderTargets(&c, 1);
    }
    static render::Viewport Viewport(unsigned width, unsigned height) {
        render::Viewport viewport;
        viewport.m_Width = int32_t(width);
        viewport.m_Height = int32_t(height);
        return viewport;
    }
    Colour Pixel(unsigned x, unsigned y) { return PixelOf(m_destination.get(), x, y); }

    FXAAEffect m_fxaa;
    EquirectangularEffect m_equirect;
    shared_ptr<render::RenderTargets> m_cube;
};

TEST_F(ScreenEffectsTest, FXAASoftensAnIsolatedPixelAndLeavesFlatAreasAlone) {
    constexpr unsigned SIZE = 9;
    std::vector<uint8_t> values(SIZE * SIZE, 0);
    values[4 * SIZE + 4] = 255;  // one aliased white pixel in the middle
    ASSERT_NO_FATAL_FAILURE(MakeSource(SIZE, values));
    m_destination = MakeColourSet("fxaa", SIZE, SIZE);
    ASSERT_TRUE(m_destination);
    ASSERT_TRUE(m_fxaa.Init());
    ASSERT_TRUE(m_fxaa.HasProgram());
    EXPECT_EQ(m_fxaa.GetQuality(), 1);
    m_fxaa.SetEnabled(true);
    EXPECT_TRUE(m_fxaa.IsReady());
    m_fxaa.Render(Primary(), m_destination.get(), m_source.get(), nullptr, Viewport(SIZE, SIZE), nullptr,
                  *m_manager);
    // The white pixel is blended three quarters towards its dark surroundings
    // (the subpixel amount), and pixels far from it keep their black.
    const Colour centre = Pixel(4, 4);
    EXPECT_GT(centre[1], 30);
    EXPECT_LT(centre[1], 110);
    EXPECT_EQ(Pixel(0, 0)[1], 0);
    EXPECT_EQ(Pixel(8, 1)[1], 0);

    // A flat grey image is not touched.
    ASSERT_NO_FATAL_FAILURE(MakeSource(SIZE, std::vector<uint8_t>(SIZE * SIZE, 128)));
    m_fxaa.Render(Primary(), m_destination.get(), m_source.get(), nullptr, Viewport(SIZE, SIZE), nullptr,
                  *m_manager);
    for (unsigned y : {0u, 4u, 8u}) {
        for (unsigned x : {0u, 4u, 8u}) EXPECT_EQ(Pixel(x, y)[0], 128) << x << "," << y;
    }
}

TEST_F(ScreenEffectsTest, FXAAStraightensAStaircaseAtEveryQuality) {
    // A diagonal edge drawn in whole pixels: white below the line y = x.
    constexpr unsigned SIZE = 16;
    std::vector<uint8_t> values(SIZE * SIZE, 0);
    for (unsigned y = 0; y < SIZE; ++y) {
        for (unsigned x = 0; x < y; ++x) values[y * SIZE + x] = 255;
    }
    ASSERT_NO_FATAL_FAILURE(MakeSource(SIZE, values));
    m_destination = MakeColourSet("fxaa", SIZE, SIZE);
    ASSERT_TRUE(m_destination);
    for (int quality : {0, 1, 2, 3}) {
        m_fxaa.SetQuality(quality);
        ASSERT_TRUE(m_fxaa.HasProgram()) << quality;
        m_fxaa.Render(Primary(), m_destination.get(), m_source.get(), nullptr, Viewport(SIZE, SIZE), nullptr,
                      *m_manager);
        // Pixels on both sides of the steps take in some of the other side;
        // those well inside either region keep theirs.
        const uint8_t below = Pixel(7, 8)[1];
        const uint8_t above = Pixel(8, 8)[1];
        EXPECT_LT(below, 255) << quality;
        EXPECT_GT(above, 0) << quality;
        EXPECT_EQ(Pixel(2, 12)[1], 255) << quality;
        EXPECT_EQ(Pixel(12, 2)[1], 0) << quality;
    }
}

TEST_F(ScreenEffectsTest, FXAABuildsOnlyOnAChangeOfQualityAndAnyOtherValueIsTheHighestPreset) {
    EXPECT_EQ(m_fxaa.GetQuality(), -1);
    EXPECT_FALSE(m_fxaa.IsReady());
    ASSERT_TRUE(m_fxaa.Init());
    EXPECT_EQ(m_fxaa.GetBuildCount(), 1u);
    m_fxaa.SetQuality(1);
    EXPECT_EQ(m_fxaa.GetBuildCount(), 1u);
    m_fxaa.SetQuality(4);
    EXPECT_EQ(m_fxaa.GetBuildCount(), 2u);
    EXPECT_TRUE(m_fxaa.HasProgram());
    m_fxaa.SetQuality(4);
    EXPECT_EQ(m_fxaa.GetBuildCount(), 2u);
    // Not enabled: not ready, however built.
    EXPECT_FALSE(m_fxaa.IsReady());

    struct Case {
        int quality, preset;
    };
    for (const Case& c : {Case{0, 10}, Case{1, 15}, Case{2, 25}, Case{3, 39}, Case{4, 39}, Case{-2, 39}}) {
        EXPECT_EQ(fxaa::PresetFor(c.quality), c.preset) << c.quality;
        const std::string text = fxaa::BuildFSFragment(c.quality);
        EXPECT_NE(text.find("#define FXAA_QUALITY_PRESET " + std::to_string(c.preset) + "\n"), std::string::npos);
    }
    // Preset 39 searches twelve steps, preset 10 three.
    EXPECT_NE(fxaa::BuildFSFragment(3).find("FXAA_QUALITY__P11 8.0"), std::string::npos);
    EXPECT_EQ(fxaa::BuildFSFragment(0).find("FXAA_QUALITY__P3 "), std::string::npos);
    EXPECT_NE(fxaa::BuildFSFragment(0).find("FXAA_QUALITY__P2 12.0"), std::string::npos);
}

TEST_F(ScreenEffectsTest, FXAAPicksItsLanguagePathFromTheCapabilities) {
    struct Case {
        int major, minor;
        bool lod, gather;
        const char* path;
    };
    const Case cases[] = {
        {4, 50, true, true, "#define FXAA_GLSL_130 1\n#define FXAA_GLSL_120 0\n#define FXAA_WebGL 0\n"},
        {1, 30, true, false, "#define FXAA_GLSL_130 1\n#define FXAA_GLSL_120 0\n#define FXAA_WebGL 0\n"},
        {1, 20, true, false, "#define FXAA_GLSL_130 0\n#define FXAA_GLSL_120 1\n#define FXAA_WebGL 0\n"},
        {4, 50, false, true, "#define FXAA_GLSL_130 0\n#define FXAA_GLSL_120 0\n#define FXAA_WebGL 1\n"},
        {1, 10, true, false, "#define FXAA_GLSL_130 0\n#define FXAA_GLSL_120 0\n#define FXAA_WebGL 1\n"},
    };
    for (const Case& c : cases) {
        render::RenderDeviceCaps caps = render::RenderDevice::Instance().GetDeviceCaps();
        caps.m_GLSLVerMajor = c.major;
        caps.m_GLSLVerMinor = c.minor;
        caps.m_TextureLod = c.lod;
        caps.m_TextureGather = c.gather;
        const std::string text = fxaa::BuildFSFragment(2, caps);
        EXPECT_NE(text.find(c.path), std::string::npos) << c.major << "." << c.minor << " lod " << c.lod;
        EXPECT_EQ(text.find("\n#define FXAA_GATHER4_ALPHA 0\n") != std::string::npos, !c.gather);
        // The extension checks for offsets and gathers only from 4.00.
        EXPECT_EQ(text.find("defined(GL_ARB_gpu_shader5)") != std::string::npos, c.major > 3);
    }
}

TEST_F(ScreenEffectsTest, TheCaptureMapsEachCubeFaceToItsBandAndIgnoresTheSource) {
    ASSERT_TRUE(m_equirect.Init());
    EXPECT_TRUE(m_equirect.HasProgram());
    constexpr unsigned WIDTH = 32, HEIGHT = 16;
    m_destination = MakeColourSet("panorama", WIDTH, HEIGHT);
    ASSERT_TRUE(m_destination);
    const math::Vector4 grey(0.5f, 0.5f, 0.5f, 1.0f);
    Fill(m_destination.get(), grey);
    m_equirect.SetEnabled(true);
    EXPECT_TRUE(m_equirect.IsReady());  // enabled is enough; the cube map may come later

    // No cube map: the destination is left as it was.
    m_equirect.Render(Primary(), m_destination.get(), nullptr, nullptr, Viewport(WIDTH, HEIGHT), nullptr,
                      *m_manager);
    EXPECT_EQ(Pixel(8, 8), (Colour{128, 128, 128, 255}));

    m_cube = TargetSet("cube", SizedDesc(4, 4), render::FORMAT_UNKNOWN, render::TEXTURE_TYPE_CUBE);
    ASSERT_TRUE(m_cube);
    // +x red, -x cyan, +y green, -y magenta, +z blue, -z yellow; alpha 0
    // everywhere, which the capture replaces with 1.
    const math::Vector4 colours[6] = {{1, 0, 0, 0}, {0, 1, 1, 0}, {0, 1, 0, 0},
                                      {1, 0, 1, 0}, {0, 0, 1, 0}, {1, 1, 0, 0}};
    for (int i = 0; i < 6; ++i) {
        m_cube->SetTargetCubeMapFace(0, render::CubeFace(render::CUBEFACE_POSITIVE_X + i));
        Fill(m_cube.get(), colours[i]);
    }
    m_cube->SetTargetCubeMapFace(0, render::CUBEFACE_POSITIVE_X);
    m_equirect.SetEnvMapRT(m_cube);

    // The source is a flat white texture that must not show.
    ASSERT_NO_FATAL_FAILURE(MakeSource(4, std::vector<uint8_t>(16, 255)));
    m_equirect.Render(Primary(), m_destination.get(), m_source.get(), nullptr, Viewport(WIDTH, HEIGHT), nullptr,
                      *m_manager);
    struct Case {
        unsigned x, y;
        Colour colour;
        const char* what;
    };
    const Case cases[] = {
        {0, 8, {255, 255, 0, 255}, "u = 0 at the horizon looks down -z"},
        {8, 8, {255, 0, 0, 255}, "u = 0.25 looks along +x"},
        {16, 8, {0, 0, 255, 255}, "u = 0.5 looks along +z"},
        {24, 8, {0, 255, 255, 255}, "u = 0.75 looks along -x"},
        {31, 8, {255, 255, 0, 255}, "u = 1 is round to -z again"},
        {5, 0, {255, 0, 255, 255}, "v = 0 looks straight down"},
        {20, 15, {0, 255, 0, 255}, "v = 1 looks straight up"},
    };
    for (const Case& c : cases) EXPECT_EQ(Pixel(c.x, c.y), c.colour) << c.what;

    // Cleared again: nothing drawn.
    m_equirect.SetEnvMapRT(nullptr);
    Fill(m_destination.get(), grey);
    m_equirect.Render(Primary(), m_destination.get(), m_source.get(), nullptr, Viewport(WIDTH, HEIGHT), nullptr,
                      *m_manager);
    EXPECT_EQ(Pixel(16, 8), (Colour{128, 128, 128, 255}));
}

}  // namespace
}  // namespace tvk::postprocess
