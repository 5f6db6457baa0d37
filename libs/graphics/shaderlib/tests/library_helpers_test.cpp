// The library's helper files run on the device's own GLSL (Mesa under
// Xvfb): the three-direction basis lighting, the shadow-map depth
// adjustment and the ALU probe, each asked one question a pixel and read
// back against the same arithmetic on the CPU.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "graphics/shaderlib/shader_source_provider.h"
#include "hal/render/shaders/shader_source.h"
#include "shader_compile_fixture.h"

namespace tvk::graphics {
namespace {

namespace ssp = shadersourceprovider;

const render::ShaderPrecisionProfile HIGH{{render::PRECISION_HIGH, render::PRECISION_HIGH, render::PRECISION_HIGH,
                                           render::PRECISION_HIGH, render::PRECISION_HIGH, render::PRECISION_HIGH}};

struct V3 {
    float x, y, z;
};

class ShaderLibraryHelpers : public test::ShaderCompileFixture {
protected:
    // `body` (a main that writes gl_FragColor from the pixel's x, 0 to
    // width - 1) after the library file `include`, drawn into one row.
    std::vector<float> Run(ShaderResource include, const std::string& body, int width,
                           const std::function<void(GLuint)>& bind = {}) {
        render::VertexShaderSourceStream vertexStream(HIGH);
        vertexStream << "\n" << FULL_VIEW_TRIANGLE;
        render::PixelShaderSourceStream pixelStream(HIGH);
        pixelStream << "\n" << ssp::GetShaderString(include) << "\n" << body;
        const std::string vertex = vertexStream.str(), pixel = pixelStream.str();
        const std::string failure = CompileAndLink(vertex, pixel);
        EXPECT_EQ(failure, "");
        if (!failure.empty()) return {};
        const GLuint program = test::LinkRawProgram(vertex.c_str(), pixel.c_str());
        std::vector<float> out = DrawRow(program, width, [&] {
            if (bind) bind(program);
        });
        glDeleteProgram(program);
        return out;
    }
    // A vec3 literal of the shader's.
    static std::string Vec3(const V3& v) {
        return "vec3(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
    }
};

TEST_F(ShaderLibraryHelpers, TheBasisWeighsItsThreeColoursByTheNormal) {
    if (IsSkipped()) return;
    const float k = 1.0f / std::sqrt(3.0f);
    struct Case {
        const char* what;
        V3 normal;
        V3 weights;
    };
    const Case cases[] = {
        {"flat: the mean of the three", {0, 0, 1}, {1.0f / 3, 1.0f / 3, 1.0f / 3}},
        {"along the first direction", {-0.40824829f, 0.70710678f, k}, {1, 0, 0}},
        {"along the second", {-0.40824829f, -0.70710678f, k}, {0, 1, 0}},
        {"along the third", {0.81649658f, 0, k}, {0, 0, 1}},
        // (1, 0, 0) faces the third direction by 0.816 and the other two
        // by -0.408: behind them, so they take nothing.
        {"tilted to +x", {1, 0, 0}, {0, 0, 1}},
    };
    std::string body = "void main()\n{\n    int i = int(gl_FragCoord.x);\n    vec3 n = vec3(0.0);\n";
    for (size_t i = 0; i < std::size(cases); ++i)
        body += "    if (i == " + std::to_string(i) + ") n = " + Vec3(cases[i].normal) + ";\n";
    // The three colours are the unit axes, so the lighting is the weights.
    body += "    vec3 w = HL2BasisWeights(n);\n"
            "    vec3 lit = HL2BasisLighting(n, vec3(1.0, 0.0, 0.0), vec3(0.0, 1.0, 0.0), vec3(0.0, 0.0, 1.0));\n"
            "    gl_FragColor = vec4(lit, w.x + w.y + w.z);\n}\n";
    const std::vector<float> out = Run(HL2_BASIS_INC, body, int(std::size(cases)));
    ASSERT_EQ(out.size(), std::size(cases) * 4);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_NEAR(out[i * 4 + 0], c.weights.x, 1e-4f) << c.what;
        EXPECT_NEAR(out[i * 4 + 1], c.weights.y, 1e-4f) << c.what;
        EXPECT_NEAR(out[i * 4 + 2], c.weights.z, 1e-4f) << c.what;
        EXPECT_NEAR(out[i * 4 + 3], 1.0f, 1e-4f) << c.what << ": the weights sum to 1";
    }
}

TEST_F(ShaderLibraryHelpers, TheShadowDepthMovesTowardsTheLightByTheConstantAndTheSlope) {
    if (IsSkipped()) return;
    struct Case {
        const char* what;
        float depth, constantBias, slopeBias, cosAngle;
        float adjusted;
    };
    const float cos60 = 0.5f, tan60 = std::sqrt(3.0f);
    const Case cases[] = {
        {"facing the light: the constant alone", 0.5f, 0.001f, 0.01f, 1.0f, 0.499f},
        {"at 60 degrees: tan 60 of the slope bias", 0.5f, 0.001f, 0.01f, cos60, 0.5f - 0.001f - 0.01f * tan60},
        {"edge-on: the slope capped at 10", 0.5f, 0.0f, 0.01f, 0.0f, 0.4f},
        {"facing away counts as edge-on", 0.5f, 0.0f, 0.01f, -0.7f, 0.4f},
        {"no bias: the depth as it is", 0.75f, 0.0f, 0.0f, 0.3f, 0.75f},
        {"never below the map's range", 0.001f, 0.01f, 0.0f, 1.0f, 0.0f},
    };
    std::string body = "void main()\n{\n    int i = int(gl_FragCoord.x);\n    vec4 c = vec4(0.0);\n";
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        body += "    if (i == " + std::to_string(i) + ") c = vec4(" + std::to_string(c.depth) + ", " +
                std::to_string(c.constantBias) + ", " + std::to_string(c.slopeBias) + ", " +
                std::to_string(c.cosAngle) + ");\n";
    }
    // The clip-to-map mapping beside it: (0.5, -0.5, 0, 1) x 2 lands at
    // (0.75, 0.25, 0.5).
    body += "    vec3 mapped = ShadowMapCoordFromClip(vec4(1.0, -1.0, 0.0, 2.0));\n"
            "    gl_FragColor = vec4(AdjustShadowMapDepth(c.x, c.y, c.z, c.w), mapped);\n}\n";
    const std::vector<float> out = Run(SHADOW_MAPPING_INC, body, int(std::size(cases)));
    ASSERT_EQ(out.size(), std::size(cases) * 4);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_NEAR(out[i * 4], cases[i].adjusted, 1e-5f) << cases[i].what;
        EXPECT_NEAR(out[i * 4 + 1], 0.75f, 1e-6f);
        EXPECT_NEAR(out[i * 4 + 2], 0.25f, 1e-6f);
        EXPECT_NEAR(out[i * 4 + 3], 0.5f, 1e-6f);
    }
}

// The probe's two stages as the library completes them, drawn over a row:
// each pixel holds its rounds of the arithmetic from its own coordinate.
TEST_F(ShaderLibraryHelpers, TheAluProbeDoesItsRoundsFromEachPixelsCoordinate) {
    if (IsSkipped()) return;
    const std::string vertex = ssp::GetCompletedShader(ALUPERF_VS);
    const std::string pixel = ssp::GetCompletedShader(ALUPERF_FS);
    ASSERT_EQ(CompileAndLink(vertex, pixel), "");
    const GLuint program = test::LinkRawProgram(vertex.c_str(), pixel.c_str());
    constexpr int WIDTH = 8;
    // The same rounds on the CPU; the distance is taken round the unit
    // circle, as fract may wrap a value just below 1 to just above 0.
    const auto expected = [](int x, int rounds) {
        float v[4] = {(float(x) + 0.5f) / float(WIDTH), 0.5f, 0.25f, 0.75f};
        for (int r = 0; r < rounds; ++r) {
            float next[4];
            for (int i = 0; i < 4; ++i) {
                const float t = v[i] * 1.618034f + v[(i + 1) % 4] * 0.5f + 0.1f;
                next[i] = t - std::floor(t);
            }
            for (int i = 0; i < 4; ++i) {
                const float t = std::sqrt(next[i]) + std::sin(next[i] * 3.0f) * 0.25f;
                v[i] = t - std::floor(t);
            }
        }
        return std::vector<float>(v, v + 4);
    };
    for (int rounds : {0, 1, 3}) {
        const std::vector<float> out =
            DrawRow(program, WIDTH, [&] { glUniform1i(glGetUniformLocation(program, "uIterations"), rounds); });
        ASSERT_EQ(out.size(), size_t(WIDTH) * 4);
        for (int x = 0; x < WIDTH; ++x) {
            const std::vector<float> want = expected(x, rounds);
            for (int i = 0; i < 4; ++i) {
                const float d = std::fabs(out[size_t(x) * 4 + size_t(i)] - want[size_t(i)]);
                EXPECT_LT(std::min(d, 1.0f - d), 2e-3f) << "rounds " << rounds << " pixel " << x << " lane " << i;
            }
        }
    }
    glDeleteProgram(program);
}

}  // namespace
}  // namespace tvk::graphics
