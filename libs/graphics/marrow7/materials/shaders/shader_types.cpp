/*
 * Builds the table of source pairs once and serves it through operator* on ShaderType. Position in
 * the table is the only link between a type and its sources.
 */
#include <array>

#include "core/assert.h"

#include "graphics/marrow7/materials/shaders/shader_sources.h"

namespace tvk::graphics {

namespace {

// Naming the vertex class first matters: swapped arguments would still compile, as both derive
// from ShaderSource.
template <class VS, class FS>
ShaderTypeValue Pair() {
    return ShaderTypeValue{std::make_unique<VS>(), std::make_unique<FS>()};
}

// In ShaderType order; the three ambient-occlusion types and the two depth
// downsamples each own their vertex source.
const std::array<ShaderTypeValue, SHADER_TYPE_COUNT>& ShaderTypes() {
    // Being local to the function, the table is built on the first call, even one from another
    // file's static initialiser. Too few rows would still compile and leave null sources at the
    // end.
    static const std::array<ShaderTypeValue, SHADER_TYPE_COUNT> shaderTypes = {
        Pair<ModelGeometryVS, ModelGeometryFS>(),
        Pair<ModelGeometryHighlightVS, ModelGeometryHighlightFS>(),
        Pair<ModelGeometryNormalVS, ModelGeometryNormalFS>(),
        Pair<ModelGeometryShadowVS, ModelGeometryShadowFS>(),
        Pair<ModelGeometryPointShadowVS, ModelGeometryPointShadowFS>(),
        Pair<ModelBillboardVS, ModelBillboardFS>(),
        Pair<TerrainVS, TerrainFS>(),
        Pair<TerrainNormalVS, TerrainNormalFS>(),
        Pair<TerrainSimpleVS, TerrainSimpleFS>(),
        Pair<TerrainShadowVS, TerrainShadowFS>(),
        Pair<WaterVS, WaterFS>(),
        Pair<ParticleVS, ParticleFS>(),
        Pair<ParticleShadowVS, ParticleShadowFS>(),
        Pair<ParticleDistortionVS, ParticleDistortionFS>(),
        Pair<ParticleOverdrawVS, ParticleOverdrawFS>(),
        Pair<GUIVS, GUIFS>(),
        Pair<LineVS, LineFS>(),
        Pair<SkyBoxVS, SkyBoxFS>(),
        Pair<TextureToQuadVS, TextureToQuadFS>(),
        Pair<SSAOVS, GeometryAwareBlurFS>(),
        Pair<SSAOVS, HBAOFS>(),
        Pair<SSAOVS, SSAOFS>(),
        Pair<LightProbeVS, LightProbeFS>(),
        Pair<CubemapBlendVS, CubemapBlendFS>(),
        Pair<ShadowCascadeSelectionVS, ShadowCascadeSelectionFS>(),
        Pair<DeferredShadowsVS, DeferredShadowsFS>(),
        Pair<DepthDownsampleVS, DepthDownsampleFS>(),
        Pair<DepthDownsampleVS, DepthDownsamplePackedFS>(),
    };
    return shaderTypes;
}

// Built before any engine object exists.
[[maybe_unused]] const auto& g_shaderTypesAtStart = ShaderTypes();

}  // namespace

// The reference stays valid until the program's static objects are destroyed.
const ShaderTypeValue& operator*(ShaderType type) {
    TVK_ASSERT(type >= 0 && type < SHADER_TYPE_COUNT);
    // The cast turns a negative type into a huge number, so one comparison covers both ends: -1
    // and 28 both give entry 0.
    return ShaderTypes()[size_t(type) < size_t(SHADER_TYPE_COUNT) ? size_t(type) : 0];
}

}  // namespace tvk::graphics
