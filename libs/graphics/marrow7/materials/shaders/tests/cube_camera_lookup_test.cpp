// The shaders' lookup of a direction in faces drawn by the engine's cube
// face cameras, run on the device (Mesa under Xvfb): for each direction it
// must name the face whose camera drew it and the spot in that face where
// the camera's projection put it. The point-light shadow atlas and the
// light probes are drawn by these cameras.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "graphics/graphicutils/createprimitive/cubemap_face_rotations.h"
#include "graphics/shaderlib/shader_source_provider.h"
#include "graphics/shaderlib/tests/shader_compile_fixture.h"
#include "graphics/view/camera.h"
#include "graphics/view/view_transforms.h"
#include "hal/render/device/tests/raw_gl_program.h"
#include "math/vector/vector4.h"

namespace tvk::graphics {
namespace {

using V3 = math::Vector3T<float>;

struct FaceSpot {
    int face = -1;
    float u = 0.0f, v = 0.0f;
};

// Which face camera sees the direction, and where in its view (0..1 from
// the view's left and bottom, as the face's texels are stored).
FaceSpot SeenBy(const V3& d) {
    const std::array<math::QuaternionT<float>, 6> rotations =
        graphicutils::CUBEMAP_FACE_CAMERA_ROTATIONS(math::QuaternionT<float>(0.0f, -1.0f, 0.0f, 0.0f));
    for (int face = 0; face < 6; ++face) {
        Camera camera(tvk::PERSPECTIVE_PROJECTION);
        camera.SetVerticalFov(float(M_PI) * 0.5f);
        camera.SetAspect(1.0f);
        camera.SetNearClip(0.1f);
        camera.SetFarClip(1000.0f);
        camera.SetRot(rotations[size_t(face)]);
        const math::Vector4T<float> clip =
            math::Vector4T<float>(d.x * 10.0f, d.y * 10.0f, d.z * 10.0f, 1.0f) * ViewTransforms(camera).GetViewProjMatrix();
        if (clip.w <= 0.0f) continue;
        const float x = clip.x / clip.w, y = clip.y / clip.w;
        if (std::fabs(x) > 1.0f || std::fabs(y) > 1.0f) continue;
        return {face, x * 0.5f + 0.5f, y * 0.5f + 0.5f};
    }
    return {};
}

class CubeCameraLookupTest : public test::ShaderCompileFixture {
protected:
    // One pixel a direction: the face the shader names and its face UV.
    std::vector<FaceSpot> LookUp(const std::vector<V3>& directions) {
        const std::string vs = std::string("#version 330 core\n") + FULL_VIEW_TRIANGLE;
        const std::string fs = std::string("#version 330 core\n") +
                               shadersourceprovider::GetShaderString(TEXTURE_CUBE_UTILS_INC) +
                               "\nuniform vec3 uDirections[16];\nout vec4 c;\n"
                               "void main() { vec3 d = uDirections[int(gl_FragCoord.x)];"
                               " int face = CubeCameraFaceOfDirection(d);"
                               " c = vec4(float(face), CubeCameraFaceUV(d, face), 1.0); }\n";
        EXPECT_EQ(Compile(GL_FRAGMENT_SHADER, fs), "");
        const GLuint program = test::LinkRawProgram(vs.c_str(), fs.c_str());
        GLint linked = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE);

        const GLsizei width = GLsizei(directions.size());
        const std::vector<float> pixels = DrawRow(program, width, [&] {
            glUniform3fv(glGetUniformLocation(program, "uDirections"), width, &directions[0].x);
        });
        glDeleteProgram(program);

        std::vector<FaceSpot> spots;
        for (size_t i = 0; i < directions.size(); ++i) {
            spots.push_back({int(std::lround(pixels[i * 4])), pixels[i * 4 + 1], pixels[i * 4 + 2]});
        }
        return spots;
    }
};

// Each side of the cube, and directions near the edges between the z faces
// and the others, where a mirrored or swapped face shows first.
TEST_F(CubeCameraLookupTest, EachDirectionIsFoundWhereItsFaceCameraDrewIt) {
    if (IsSkipped()) return;
    const std::vector<V3> directions = {
        {1.0f, 0.2f, 0.3f},   {-1.0f, -0.4f, 0.1f}, {0.3f, 1.0f, -0.2f},  {-0.2f, -1.0f, 0.4f},
        {0.25f, -0.35f, 1.0f}, {-0.1f, 0.45f, -1.0f}, {0.6f, 0.3f, 0.7f},  {0.7f, -0.5f, -0.6f},
        {-0.55f, 0.2f, 0.6f}, {0.2f, 0.7f, 0.65f},
    };
    const std::vector<FaceSpot> found = LookUp(directions);
    ASSERT_EQ(found.size(), directions.size());
    std::array<bool, 6> facesSeen{};
    for (size_t i = 0; i < directions.size(); ++i) {
        const FaceSpot drawn = SeenBy(directions[i]);
        ASSERT_NE(drawn.face, -1) << i;
        facesSeen[size_t(drawn.face)] = true;
        EXPECT_EQ(found[i].face, drawn.face) << i;
        EXPECT_NEAR(found[i].u, drawn.u, 1e-4f) << i;
        EXPECT_NEAR(found[i].v, drawn.v, 1e-4f) << i;
    }
    for (size_t face = 0; face < 6; ++face) EXPECT_TRUE(facesSeen[face]) << "face " << face << " untested";
}

}  // namespace
}  // namespace tvk::graphics
