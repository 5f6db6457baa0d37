/*
 * Turns a graphics quality into a reflection map size, rebuilds the reflection manager's resources
 * at that size, and hands the resulting atlas to a shader together with two scalar strengths. A
 * quality change releases the old resources first and initialises new ones only if a size was
 * found. SetShaderConstants only reads members, so both strengths must be set before the draw that
 * uses them.
 */
#include "graphics/marrow7/effects/planarreflection/planar_reflection.h"

#include "graphics/marrow7/materials/shaders/shader.h"
#include "graphics/marrow7/mw7_core.h"
#include "hal/render/device/render_device.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/state/render_pipeline_state.h"
#include "tvl/string/hashed_string.h"

namespace tvk::graphics {

PlanarReflection::PlanarReflection(MW7Core& core)
    : SlotTextureEffect(core, SLOT_ID), m_reflectionManager(core.GetRenderTargetsManager()) {}

PlanarReflection::~PlanarReflection() = default;

bool PlanarReflection::GetQualitySize(GraphicsQuality quality, bool nonPowerOfTwo, unsigned backBufferWidth,
                                      unsigned backBufferHeight, ReflectionManager::Config& config) {
    // Only GRAPHICS_QUALITY_NONE gives false. An unlisted value leaves config as the caller passed
    // it and still gives true.
    switch (quality) {
        case GRAPHICS_QUALITY_NONE:
            return false;
        case GRAPHICS_QUALITY_LOW:
            config.m_width = 512;
            config.m_height = 256;
            break;
        case GRAPHICS_QUALITY_MEDIUM:
            config.m_width = 1024;
            config.m_height = 512;
            break;
        case GRAPHICS_QUALITY_HIGH:
            config.m_width = 2048;
            config.m_height = 1024;
            break;
        case GRAPHICS_QUALITY_ULTRA:
            // With a 1920 x 1080 back buffer the map is 1920 x 1080. Without support for such
            // sizes, ultra gets the same 2048 x 1024 as high.
            config.m_width = nonPowerOfTwo ? int32_t(backBufferWidth) : 2048;
            config.m_height = nonPowerOfTwo ? int32_t(backBufferHeight) : 1024;
            break;
        default:
            break;  // the manager's own default size
    }
    return true;
}

bool PlanarReflection::OnQualityChange(GraphicsQuality quality) {
    if (!IsSupported()) return false;
    ReflectionManager::Config config;
    // Released before the size is looked up, so that switching to no quality leaves no map behind
    // instead of keeping the old one.
    m_reflectionManager.DestroyRenderingResources();
    const bool nonPowerOfTwo = render::RenderDevice::Instance().GetDeviceCaps().m_NonPowerOfTwoTextures;
    if (!GetQualitySize(quality, nonPowerOfTwo, MW7Core::GetBackBufferWidth(), MW7Core::GetBackBufferHeight(),
                        config)) {
        return false;
    }
    return m_reflectionManager.Initialise(config);
}

void PlanarReflection::SetShaderConstants(render::DrawCallState& state, render::RenderContext&,
                                          Shader& shader) const {
    // Function-local statics, so the names are hashed on the first call and not on every draw.
    static const HashedString contribution("uWaterReflectionMapContribution");
    static const HashedString strength("uWaterReflectionStrength");
    static const HashedString reflectionMap("uReflectionMap");
    render::ShaderProgram& program = shader.GetProgram();
    program.SetShaderConstFloat1(contribution, m_reflectionMapContribution);
    program.SetShaderConstFloat1(strength, m_waterReflectionStrength);
    BindSlotTexture(state, shader, reflectionMap, m_reflectionManager.GetReflectionMapAtlas(), false);
}

}  // namespace tvk::graphics
