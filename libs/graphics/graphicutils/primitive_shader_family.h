#pragma once
// The process's family of small fixed shader programs for simple drawing
// (positions, vertex colours, textured quads, depth and cube-map copies),
// fetched by PRIM_SHADER_TYPE. The application frame creates it once the
// render contexts exist (with the calling thread's context current), or
// leaves it to its first use (Acquire), and destroys it before the render
// device. It hears of device events at priority 1 while its programs stand;
// a device's loss takes them, and the next device's first use (or Create)
// builds them again.
// The program texts are fixed here; nothing is read from files.
#include <array>
#include <cstdint>

#include "hal/render/device/render_device_callback.h"
#include "hal/render/resources/vertex_declaration.h"
#include "hal/render/shaders/shader_program.h"
#include "tvl/singleton.h"

namespace tvk {

enum PRIM_SHADER_TYPE : int32_t {
    PRIM_SHADER_POS = 0,
    PRIM_SHADER_COLOUR = 1,
    PRIM_SHADER_COLOUR_UNIFORM = 2,
    PRIM_SHADER_UV = 3,
    PRIM_SHADER_UV_EXPLICITDEPTH = 4,
    PRIM_SHADER_UV_EXPLICITDEPTH_MULTISAMPLE = 5,
    PRIM_SHADER_UV_COLOUR = 6,
    PRIM_SHADER_UV_COLOUR_ARRAY = 7,
    PRIM_SHADER_UV_COLOUR_MULTISAMPLE = 8,
    PRIM_SHADER_UV_COLOUR_UINT = 9,
    PRIM_SHADER_UV4_COLOUR = 10,
    PRIM_SHADER_UV_DEPTH = 11,
    PRIM_SHADER_IMAGECUBE = 12,
    PRIM_SHADER_IMAGE2D_DEPTH = 13,
    PRIM_SHADER_IMAGE2D_DEPTH_MULTISAMPLE = 14,
    PRIM_SHADER_IMAGE2D_SEPARATE_RGBA = 15,
    PRIM_SHADER_IMAGECUBE_DEPTH = 16,
    PRIM_SHADER_IMAGE3D = 17,
    PRIM_SHADER_COUNT = 18,
};

// The vertex records the programs read, each with the element table the
// device binds attributes by.
struct PrimVertPos {
    float m_pos[3];
    static const render::VertexElementDesc m_VertexElemDescs[1];
};
struct PrimVertUV {
    float m_uv[2];
    static const render::VertexElementDesc m_VertexElemDescs[1];
};
struct PrimVertPosCol {
    float m_pos[3];
    float m_colour[4];
    static const render::VertexElementDesc m_VertexElemDescs[2];
};
struct PrimVertPosUV {
    float m_pos[3];
    float m_uv[2];
    static const render::VertexElementDesc m_VertexElemDescs[2];
};
struct PrimVertPosUVCol {
    float m_pos[3];
    float m_uv[2];
    float m_colour[4];
    static const render::VertexElementDesc m_VertexElemDescs[3];
};
struct PrimVertPosNormUV4Col {
    float m_pos[3];
    float m_uv[4][2];
    float m_blendWeights[4];
    float m_colour[4];
    static const render::VertexElementDesc m_VertexElemDescs[7];
};
static_assert(sizeof(PrimVertPos) == 12 && sizeof(PrimVertPosCol) == 28 && sizeof(PrimVertPosUV) == 20 &&
              sizeof(PrimVertPosUVCol) == 36);

class PrimitiveShaderFamily : public Singleton<PrimitiveShaderFamily>, public render::RenderDeviceCallback {
public:
    static constexpr int DEVICE_CALLBACK_PRIORITY = 1;

    // The render device must exist. Builds every program the device can
    // run; a failed build logs "Failed to initialise primitive shaders".
    PrimitiveShaderFamily();
    ~PrimitiveShaderFamily() override;

    // Makes the family; when a program fails to build the half-built family
    // is dropped again, so that no instance exists. Whether it stands. A
    // family left from a device that has gone builds its programs again on
    // the current one instead.
    static bool Create();
    // The family, made first when it does not exist yet (with the calling
    // thread's render context current; any thread, one at a time): a program
    // that never draws a primitive never compiles their programs, which cost
    // a software driver some 17 MB. Null when it cannot be built; a build
    // that failed is not tried again.
    static PrimitiveShaderFamily* Acquire();
    // Acquire for a caller that cannot go on without the family (asserted,
    // as Instance is).
    static PrimitiveShaderFamily& Use();

    // Builds the programs; true when every attempted one was created. A
    // program whose device capability is missing is skipped, not failed.
    bool Init();
    // The programs are the device's and go with it (a primary context's
    // shutdown loses the device). The family stays, uninitialised and no
    // longer listening, until a later device's first use builds it again:
    // a program or benchmark that ends one device and starts another
    // without destroying the family would otherwise hand the new device
    // dead program names, and free them at exit after the shader managers.
    void OnDeviceLost() override;
    bool IsInitialised() const { return m_initialised; }
    // Uncreated for a program skipped for a missing capability.
    const render::ShaderProgram& GetShaderProgram(PRIM_SHADER_TYPE type) const;
    // The same program for setting its constants.
    render::ShaderProgram& GetShaderProgram(PRIM_SHADER_TYPE type);
    void DestroyGraphicResources();

private:
    std::array<render::ShaderProgram, PRIM_SHADER_COUNT> m_programs;
    bool m_initialised = false;
};

}  // namespace tvk
