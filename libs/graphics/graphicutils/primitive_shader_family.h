#pragma once
// The process's family of small fixed shader programs for simple drawing
// (positions, vertex colours, textured quads, depth and cube-map copies),
// fetched by PRIM_SHADER_TYPE. The application frame creates it once the
// render contexts exist and destroys it before the render device; it hears
// of device events at priority 1 for as long as it lives.
//
// The programs come with the device's shader-program layer, which does not
// exist yet: until then the family holds no programs.
#include <cstdint>

#include "hal/render/device/render_device_callback.h"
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

class PrimitiveShaderFamily : public Singleton<PrimitiveShaderFamily>, public render::RenderDeviceCallback {
public:
    static constexpr int DEVICE_CALLBACK_PRIORITY = 1;

    // The render device must exist.
    PrimitiveShaderFamily();
    ~PrimitiveShaderFamily() override;
};

}  // namespace tvk
