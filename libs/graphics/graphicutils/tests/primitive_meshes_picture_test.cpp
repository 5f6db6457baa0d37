// The primitive meshes drawn on Mesa through the primitive programs: a
// sphere, a cone, a cylinder and a capsule as lit-by-normal triangles in the
// top row, their wire frames and the box's edges in the bottom row, compared
// with a golden PNG; the depth-tested picture shows every triangle list
// closed and every line list on its shape.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "golden_image.h"
#include "graphics/graphicutils/createprimitive/create_capsule.h"
#include "graphics/graphicutils/createprimitive/create_cone.h"
#include "graphics/graphicutils/createprimitive/create_cube.h"
#include "graphics/graphicutils/createprimitive/create_cylinder.h"
#include "graphics/graphicutils/createprimitive/create_sphere.h"
#include "graphics/graphicutils/primitive_shader_family.h"
#include "graphics/graphicutils/tests/primitive_draw_fixture.h"
#include "hal/render/buffers/device_buffers.h"
#include "hal/render/state/builtin_states.h"
#include "math/matrix/matrix44.h"

namespace tvk::graphicutils {
namespace {

using Points = std::vector<math::Vector3T<float>>;

constexpr uint32_t WIDTH = 160;
constexpr uint32_t HEIGHT = 80;

// Turned 25 degrees about x so caps and rims show, then placed in clip
// space at (x, y), 0.16 high (x scaled for the 2:1 target).
math::Vector3T<float> Place(const math::Vector3T<float>& p, float x, float y, float size) {
    const float c = std::cos(0.436f), s = std::sin(0.436f);
    const math::Vector3T<float> turned(p.x, p.y * c - p.z * s, p.y * s + p.z * c);
    // Depth is squeezed around 0.5: a turned z from -1 to 1 lands between 0.25 and 0.75, in front
    // of the cleared depth of 1.
    return math::Vector3T<float>(x + turned.x * size * 0.5f, y + turned.y * size, 0.5f + turned.z * 0.25f);
}

// positions and normals run in parallel, so one index names an entry in both. triangles takes
// three indices a face and lines two an edge.
struct Mesh {
    Points positions, normals;
    std::vector<uint32_t> triangles, lines;
};

// The builders write through raw pointers, so every array is resized from the matching count
// function first, with the same h and v. The base vertex is 0 because each mesh keeps its own
// vertex arrays.
Mesh Sphere() {
    Mesh m;
    const unsigned h = 16, v = 8, n = GetSphereVertexCount(h, v);
    m.positions.resize(n);
    m.normals.resize(n);
    // One stride serves both positions and normals, which works because the two arrays hold the
    // same element type.
    CreateSphereVertices(m.positions.data(), m.normals.data(), nullptr, sizeof(m.positions[0]), h, v);
    m.triangles.resize(GetSphereTriListIndexCount(h, v));
    CreateSphereTriListIndices<uint32_t>(m.triangles.data(), 0, h, v, false);
    m.lines.resize(GetSphereLineListIndexCount(h, v));
    CreateSphereLineListIndices<uint32_t>(m.lines.data(), 0, h, v);
    return m;
}

Mesh Cone() {
    Mesh m;
    const unsigned n = 16;
    m.positions.resize(GetConeVertexCount(n));
    m.normals.resize(m.positions.size());
    CreateConeVertices(m.positions.data(), m.normals.data(), sizeof(m.positions[0]), n);
    m.triangles.resize(GetConeTriListIndexCount(n));
    CreateConeTriListIndices<uint32_t>(m.triangles.data(), 0, n, true);
    m.lines.resize(GetConeLineListIndexCount(n));
    CreateConeLineListIndices<uint32_t>(m.lines.data(), 0, n);
    return m;
}

Mesh Cylinder() {
    Mesh m;
    const unsigned n = 16;
    m.positions.resize(GetCylinderVertexCount(n));
    m.normals.resize(m.positions.size());
    CreateCylinderVertices(m.positions.data(), m.normals.data(), sizeof(m.positions[0]), n, 0.8f, 1.4f);
    m.triangles.resize(GetCylinderTriListIndexCount(n));
    CreateCylinderTriListIndices<uint32_t>(m.triangles.data(), 0, n, false);
    m.lines.resize(GetCylinderLineListIndexCount(n));
    CreateCylinderLineListIndices<uint32_t>(m.lines.data(), 0, n);
    return m;
}

// The test draws this mesh at size 0.3 where the others get 0.45, so changing these dimensions may
// call for a new size there.
Mesh Capsule() {
    Mesh m;
    const unsigned h = 16, v = 8;
    m.positions.resize(GetCapsuleVertexCount(h, v));
    m.normals.resize(m.positions.size());
    CreateCapsuleVertices(m.positions.data(), m.normals.data(), sizeof(m.positions[0]), h, v, 0.5f, 1.0f);
    m.triangles.resize(GetCapsuleTriListIndexCount(h, v));
    CreateCapsuleTriListIndices<uint32_t>(m.triangles.data(), 0, h, v);
    m.lines.resize(GetCapsuleLineListIndexCount(h, v));
    CreateCapsuleLineListIndices<uint32_t>(m.lines.data(), 0, h, v);
    return m;
}

class PrimitiveMeshesPictureTest : public test::PrimitiveDrawFixture {
protected:
    void SetUp() override {
        PrimitiveDrawFixture::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be looked for here before the device is used.
        if (Unready()) return;
        m_target = MakeColourSet("meshes", WIDTH, HEIGHT, render::FORMAT_D24_S8_UINT);
        ASSERT_TRUE(m_target);
    }
    void TearDown() override {
        // The target is released first, while the program family and the device fixture beneath it
        // are still up.
        m_target.reset();
        PrimitiveDrawFixture::TearDown();
    }
    // The indexed vertices spelled out, coloured by their normals (or white),
    // drawn as a list of `primitive`; the first draw clears.
    void Draw(const Mesh& mesh, const std::vector<uint32_t>& indices, render::PrimitiveType primitive, float x,
              float y, float size, bool shaded) {
        // The draw call takes no index buffer, so each index becomes a full vertex of its own and
        // shared corners are repeated.
        std::vector<PrimVertPosCol> vertices;
        for (uint32_t i : indices) {
            const math::Vector3T<float> p = Place(mesh.positions[i], x, y, size);
            const math::Vector3T<float>& n = mesh.normals[i];
            // A normal component from -1 to 1 maps to a colour from 0 to 1: (0, 1, 0) gives (0.5,
            // 1, 0.5). The normal is not turned with the position, so colours follow the mesh's
            // own axes.
            vertices.push_back(shaded ? PrimVertPosCol{{p.x, p.y, p.z}, {n.x * 0.5f + 0.5f, n.y * 0.5f + 0.5f, n.z * 0.5f + 0.5f, 1}}
                                      : PrimVertPosCol{{p.x, p.y, p.z}, {1, 1, 1, 1}});
        }
        render::ShaderProgram& program = PrimitiveShaderFamily::Instance().GetShaderProgram(PRIM_SHADER_COLOUR);
        // Place has already put the vertices in clip space, so both matrices must leave them
        // unchanged.
        const math::Matrix44 identity;
        program.SetShaderConstMatrix4(HashedString("uWorldMat"), 1u, &identity);
        program.SetShaderConstMatrix4(HashedString("uViewProjMat"), 1u, &identity);
        render::VertexBuffer buffer;
        ASSERT_TRUE(buffer.Create(uint32_t(vertices.size() * sizeof(PrimVertPosCol)), 0, vertices.data()));
        render::InputAssemblerState input;
        input.SetPrimitiveType(primitive);
        input.SetVertexStreamData(&program.GetVertexDecl(), &buffer);
        render::DrawCallState state;
        state.SetInputAssemblerState(&input);
        render::RenderPipelineState& pipeline = state.GetRenderPipelineState();
        pipeline.SetShaderProgram(&program);
        pipeline.SetDepthStencilState(&render::BuiltinStates::Instance().m_DefaultDepthStencilState);
        // With culling off, triangles of either winding are drawn, and the depth test alone
        // decides which surface shows.
        pipeline.SetRasteriserState(&render::BuiltinStates::Instance().m_CullNoneRasteriserState);
        render::OutputMergerState& output = state.GetOutputMergerState();
        output.SetRenderTargets(m_target.get());
        render::Viewport viewport;
        viewport.m_Width = WIDTH;
        viewport.m_Height = HEIGHT;
        output.SetViewports(&viewport, 1);
        // All draws of a test share one target. Clearing again would wipe the shapes already
        // drawn, so only the first call sets the clear flags.
        if (!m_cleared) {
            const math::Vector4T<float> clear(0.1f, 0.1f, 0.15f, 1.0f);
            output.SetClearColours(&clear, 1);
            output.SetDepthStencilClear(1.0f, 0);
            output.SetClearFlags(render::OutputMergerState::CLEAR_COLOUR | render::OutputMergerState::CLEAR_DEPTH);
            m_cleared = true;
        }
        Primary().DrawPrimitives(state, primitive, 0, int(vertices.size()));
        // input and buffer are locals of this call, so the context is made to let go of them
        // before the buffer is destroyed.
        Primary().SetInputAssemblerState(nullptr);
        buffer.Destroy();
    }
    std::vector<uint32_t> Picture() {
        std::vector<uint8_t> rgba(size_t(WIDTH) * HEIGHT * 4);
        Primary().ReadColourTargetData(m_target.get(), rgba.data(), render::FORMAT_R8G8B8A8_UNORM, 0, 0, 0, 0, WIDTH,
                                       HEIGHT);
        std::vector<uint32_t> out(size_t(WIDTH) * HEIGHT);
        for (uint32_t y = 0; y < HEIGHT; ++y) {
            for (uint32_t x = 0; x < WIDTH; ++x) {
                // The read-back starts with the bottom row while the picture starts with the top
                // one, so row 0 of the result comes from row 79 of the data.
                const uint8_t* p = &rgba[((size_t(HEIGHT) - 1 - y) * WIDTH + x) * 4];
                // The R, G, B, A bytes are packed as 0xAARRGGBB, the layout the background check
                // below is written in.
                out[size_t(y) * WIDTH + x] =
                    uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | uint32_t(p[2]);
            }
        }
        return out;
    }

    shared_ptr<render::RenderTargets> m_target;
    bool m_cleared = false;
};

TEST_F(PrimitiveMeshesPictureTest, MeshesAndWireFramesDrawAsTheGoldenShows) {
    const Mesh meshes[4] = {Sphere(), Cone(), Cylinder(), Capsule()};
    const float columns[4] = {-0.75f, -0.25f, 0.25f, 0.75f};
    for (int i = 0; i < 4; ++i) {
        const float size = i == 3 ? 0.3f : 0.45f;
        Draw(meshes[i], meshes[i].triangles, render::PRIMITIVE_TRIANGLES, columns[i], 0.5f, size, true);
        Draw(meshes[i], meshes[i].lines, render::PRIMITIVE_LINES, columns[i], -0.5f, size, false);
    }
    // The box's twelve edges around the sphere's wire frame.
    Mesh box;
    box.positions.resize(CUBE_SHARED_VERTEX_COUNT);
    // Draw takes a reference to a normal for each index even when it paints white, so the array
    // needs its full size although nothing fills it.
    box.normals.resize(CUBE_SHARED_VERTEX_COUNT);
    CreateCubeVerticesShared(box.positions.data(), nullptr, sizeof(box.positions[0]),
                             math::Vector3T<float>(1.0f, 1.0f, 1.0f), false);
    std::vector<uint32_t> edges(CUBE_SHARED_LINE_LIST_INDEX_COUNT);
    CreateCubeSharedLineListIndices<uint32_t>(edges.data(), 0);
    Draw(box, edges, render::PRIMITIVE_LINES, columns[0], -0.5f, 0.45f, false);

    const std::vector<uint32_t> picture = Picture();
    // The state behind the picture: each shape's centre is covered, the
    // background between the columns is not.
    const uint32_t background = picture[0];
    // The clear colour in bytes: 0.1 * 255 = 25.5 is stored as 26 (0x1A), and 0.15 * 255 = 38.25
    // as 38 (0x26). This also proves the corner pixel is uncovered before other pixels are
    // compared with it.
    EXPECT_EQ(background, 0xFF1A1A26u);
    for (int i = 0; i < 4; ++i) {
        // Maps a clip space x to a pixel column: -0.75 gives 20, and the other shapes fall on 60,
        // 100 and 140. Clip space y of 0.5 is row 20 from the top, which is HEIGHT / 4.
        const uint32_t cx = uint32_t((columns[i] + 1.0f) * 0.5f * WIDTH);
        EXPECT_NE(picture[size_t(HEIGHT / 4) * WIDTH + cx], background) << "shape " << i;
    }
    // Column 40 lies midway between the sphere's centre at 20 and the cone's at 60.
    EXPECT_EQ(picture[size_t(HEIGHT / 4) * WIDTH + WIDTH / 4], background);
    EXPECT_EQ(test::CompareWithGolden(picture.data(), int(WIDTH), int(HEIGHT),
                                      std::string(TVK_GOLDEN_DIR) + "/primitive_meshes.png"),
              "");
}

}  // namespace
}  // namespace tvk::graphicutils
