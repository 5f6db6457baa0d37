// The particle quad's turn as every particle vertex shader works it out,
// run on the device (Mesa under Xvfb): the rotation stored with the
// particle, and with the emitter's turn-in-the-shader flag the direction
// of its velocity across the view as well, read back as the corner's
// world offset.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "graphics/shaderlib/shader_source_provider.h"
#include "graphics/shaderlib/tests/shader_compile_fixture.h"
#include "hal/render/device/tests/raw_gl_program.h"

namespace tvk::graphics {
namespace {

struct V3 {
    float x, y, z;
};

// The flag bits of the animation bytes.
constexpr int SHADER_ROTATION = 2;
constexpr int FLIPBOOK = 4;
// A quarter turn as the rotation stream stores it.
constexpr int QUARTER_TURN = 16384;

struct Case {
    const char* what;
    int flags;
    int rotation;  // 16 bits, 65536 a turn
    V3 velocity;
    V3 right, up;  // the camera's, in world space
    V3 corner;     // the world offset of corner (1, 0)
};

class ParticleRotationTest : public test::ShaderCompileFixture {
protected:
    // One case drawn into one pixel: the particle's inputs are uniforms of
    // the attributes' names, so the include reads them as it reads them.
    V3 Corner(const Case& c) {
        const std::string vs = std::string("#version 330 core\n") + FULL_VIEW_TRIANGLE;
        const std::string fs = std::string("#version 330 core\n") +
                               "uniform vec4 aParticleOrigin_CreationTime;\nuniform vec2 aParticleOffset;\n"
                               "uniform vec4 aMaterialSettingsSlotXY_Rotation;\nuniform vec4 aParticleUVAnimationData;\n"
                               "uniform vec3 aParticleVelocity;\nuniform mat4 uInvViewMatrix;\n"
                               "uniform float uTextureAnimationTime;\nout vec4 oColour;\n" +
                               shadersourceprovider::GetShaderString(PARTICLE_COMMON_INC) +
                               "\nvoid main() { oColour = vec4(ParticleCornerOffset(), 1.0); }\n";
        EXPECT_EQ(CompileAndLink(vs, fs), "");
        const GLuint program = test::LinkRawProgram(vs.c_str(), fs.c_str());
        const std::vector<float> out = DrawRow(program, 1, [&] {
            const auto at = [&](const char* name) { return glGetUniformLocation(program, name); };
            glUniform2f(at("aParticleOffset"), 1.0f, 0.0f);
            glUniform4f(at("aMaterialSettingsSlotXY_Rotation"), 3.0f, 5.0f, float(c.rotation & 0xFF),
                        float(c.rotation >> 8));
            glUniform4f(at("aParticleUVAnimationData"), 0.0f, 0.0f, float(c.flags), 0.0f);
            glUniform3f(at("aParticleVelocity"), c.velocity.x, c.velocity.y, c.velocity.z);
            const V3 forward = {c.right.y * c.up.z - c.right.z * c.up.y, c.right.z * c.up.x - c.right.x * c.up.z,
                                c.right.x * c.up.y - c.right.y * c.up.x};
            const float inverseView[16] = {c.right.x, c.right.y, c.right.z, 0, c.up.x,    c.up.y,    c.up.z,    0,
                                           forward.x, forward.y, forward.z, 0, 0,         0,         0,         1};
            glUniformMatrix4fv(at("uInvViewMatrix"), 1, GL_FALSE, inverseView);
        });
        glDeleteProgram(program);
        if (out.size() < 3) return {NAN, NAN, NAN};
        return {out[0], out[1], out[2]};
    }
};

TEST_F(ParticleRotationTest, WithTheFlagTheShaderTurnsTheQuadAlongTheVelocityAcrossTheView) {
    if (IsSkipped()) return;
    const V3 x = {1, 0, 0}, y = {0, 1, 0}, z = {0, 0, 1};
    const float h = std::sqrt(0.5f);
    const Case cases[] = {
        {"no flag: the velocity is not looked at", 0, 0, {0, 1, 0}, x, y, {1, 0, 0}},
        {"no flag: the stored quarter turn", 0, QUARTER_TURN, {0, 1, 0}, x, y, {0, 1, 0}},
        {"flag: rising particles stand up", SHADER_ROTATION, 0, {0, 3, 0}, x, y, {0, 1, 0}},
        {"flag: moving left turns half round", SHADER_ROTATION, 0, {-2, 0, 0}, x, y, {-1, 0, 0}},
        {"flag: on top of the stored turn", SHADER_ROTATION, QUARTER_TURN, {1, 1, 0}, x, y, {-h, h, 0}},
        {"flag: moving along the view keeps the stored turn", SHADER_ROTATION, 0, {0, 0, 5}, x, y, {1, 0, 0}},
        {"flag among others", SHADER_ROTATION | FLIPBOOK, 0, {0, -1, 0}, x, y, {0, -1, 0}},
        {"other flags alone do not turn it", FLIPBOOK, 0, {0, -1, 0}, x, y, {1, 0, 0}},
        // A camera looking along -x: its right is +z, so a particle moving
        // along +z moves right across the view and keeps the corner right.
        {"turned camera: moving right", SHADER_ROTATION, 0, {0, 0, 4}, z, y, {0, 0, 1}},
        {"turned camera: rising", SHADER_ROTATION, 0, {0, 4, 0}, z, y, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        const V3 got = Corner(c);
        EXPECT_NEAR(got.x, c.corner.x, 1e-3f) << c.what;
        EXPECT_NEAR(got.y, c.corner.y, 1e-3f) << c.what;
        EXPECT_NEAR(got.z, c.corner.z, 1e-3f) << c.what;
    }
}

}  // namespace
}  // namespace tvk::graphics
