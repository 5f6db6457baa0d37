/*
 * Declares a ShaderSource class for each stage text and the pair that joins a vertex and a pixel
 * source into one shader type. Two macros stamp out the classes, which differ only in name and in
 * whether they hold an atlas lookup. Users dereference a ShaderType to reach its pair, then call
 * GetSource on both halves with the same effect list. There are fewer vertex than pixel classes,
 * because some types share a vertex class.
 */
#pragma once
// The vertex and pixel sources of the 28 shader types, and the type table
// that owns one pair per type. Every source writes its stream's opening
// blocks, then its own declarations, fragments and library files.
#include <memory>
#include <string>

#include "graphics/marrow7/materials/shaders/shader_type.h"
#include "graphics/marrow7/materials/shaders/shared/shader_fragments.h"

namespace tvk::graphics {

// The base has no default constructor, so each class's own constructor must hand it the mandatory
// and optional effects. GetSource is const because one instance in the type table serves all
// requests for its type.
#define TVK_DECLARE_SHADER_SOURCE(Name)                                                       \
    class Name final : public ShaderSource {                                                  \
    public:                                                                                   \
        Name();                                                                               \
        std::string GetSource(const EffectManager& effects, const EffectList& requested) const override; \
    };
// Pixel sources that sample the texture atlas own a lookup builder.
#define TVK_DECLARE_ATLAS_SHADER_SOURCE(Name)                                                 \
    class Name final : public ShaderSource {                                                  \
    public:                                                                                   \
        Name();                                                                               \
        std::string GetSource(const EffectManager& effects, const EffectList& requested) const override; \
    private:                                                                                  \
        TextureAtlasLookup m_atlasLookup;                                                     \
    };

// A declaration here does not attach a class to a type; the table behind operator* does that. A
// new source needs its line here, definitions of its constructor and GetSource, and a place in
// that table. Choose the atlas macro when GetSource needs m_atlasLookup.
TVK_DECLARE_SHADER_SOURCE(ModelGeometryVS)
TVK_DECLARE_ATLAS_SHADER_SOURCE(ModelGeometryFS)
TVK_DECLARE_SHADER_SOURCE(ModelGeometryHighlightVS)
TVK_DECLARE_ATLAS_SHADER_SOURCE(ModelGeometryHighlightFS)
TVK_DECLARE_SHADER_SOURCE(ModelGeometryNormalVS)
TVK_DECLARE_ATLAS_SHADER_SOURCE(ModelGeometryNormalFS)
TVK_DECLARE_SHADER_SOURCE(ModelGeometryShadowVS)
TVK_DECLARE_ATLAS_SHADER_SOURCE(ModelGeometryShadowFS)
TVK_DECLARE_SHADER_SOURCE(ModelGeometryPointShadowVS)
TVK_DECLARE_ATLAS_SHADER_SOURCE(ModelGeometryPointShadowFS)
TVK_DECLARE_SHADER_SOURCE(ModelBillboardVS)
TVK_DECLARE_ATLAS_SHADER_SOURCE(ModelBillboardFS)
TVK_DECLARE_SHADER_SOURCE(TerrainVS)
TVK_DECLARE_ATLAS_SHADER_SOURCE(TerrainFS)
TVK_DECLARE_SHADER_SOURCE(TerrainNormalVS)
TVK_DECLARE_ATLAS_SHADER_SOURCE(TerrainNormalFS)
TVK_DECLARE_SHADER_SOURCE(TerrainSimpleVS)
TVK_DECLARE_SHADER_SOURCE(TerrainSimpleFS)
TVK_DECLARE_SHADER_SOURCE(TerrainShadowVS)
TVK_DECLARE_SHADER_SOURCE(TerrainShadowFS)
TVK_DECLARE_SHADER_SOURCE(WaterVS)
// Water samples its own maps, never the atlas.
TVK_DECLARE_SHADER_SOURCE(WaterFS)
TVK_DECLARE_SHADER_SOURCE(ParticleVS)
TVK_DECLARE_ATLAS_SHADER_SOURCE(ParticleFS)
TVK_DECLARE_SHADER_SOURCE(ParticleShadowVS)
TVK_DECLARE_ATLAS_SHADER_SOURCE(ParticleShadowFS)
TVK_DECLARE_SHADER_SOURCE(ParticleDistortionVS)
TVK_DECLARE_ATLAS_SHADER_SOURCE(ParticleDistortionFS)
TVK_DECLARE_SHADER_SOURCE(ParticleOverdrawVS)
TVK_DECLARE_SHADER_SOURCE(ParticleOverdrawFS)
TVK_DECLARE_SHADER_SOURCE(GUIVS)
TVK_DECLARE_SHADER_SOURCE(GUIFS)
TVK_DECLARE_SHADER_SOURCE(LineVS)
TVK_DECLARE_SHADER_SOURCE(LineFS)
TVK_DECLARE_SHADER_SOURCE(SkyBoxVS)
TVK_DECLARE_SHADER_SOURCE(SkyBoxFS)
TVK_DECLARE_SHADER_SOURCE(TextureToQuadVS)
TVK_DECLARE_SHADER_SOURCE(TextureToQuadFS)
TVK_DECLARE_SHADER_SOURCE(SSAOVS)
TVK_DECLARE_SHADER_SOURCE(GeometryAwareBlurFS)
TVK_DECLARE_SHADER_SOURCE(HBAOFS)
TVK_DECLARE_SHADER_SOURCE(SSAOFS)
TVK_DECLARE_SHADER_SOURCE(LightProbeVS)
TVK_DECLARE_SHADER_SOURCE(LightProbeFS)
TVK_DECLARE_SHADER_SOURCE(CubemapBlendVS)
TVK_DECLARE_SHADER_SOURCE(CubemapBlendFS)
TVK_DECLARE_SHADER_SOURCE(ShadowCascadeSelectionVS)
TVK_DECLARE_SHADER_SOURCE(ShadowCascadeSelectionFS)
TVK_DECLARE_SHADER_SOURCE(DeferredShadowsVS)
TVK_DECLARE_SHADER_SOURCE(DeferredShadowsFS)
TVK_DECLARE_SHADER_SOURCE(DepthDownsampleVS)
TVK_DECLARE_SHADER_SOURCE(DepthDownsampleFS)
TVK_DECLARE_SHADER_SOURCE(DepthDownsamplePackedFS)

#undef TVK_DECLARE_SHADER_SOURCE
#undef TVK_DECLARE_ATLAS_SHADER_SOURCE

struct ShaderTypeValue {
    // Deleted through the base pointer, which relies on ShaderSource's virtual destructor. Owning
    // pointers also make the pair movable but not copyable, so users hold it by reference.
    std::unique_ptr<ShaderSource> m_vertexSource;
    // Its effect lists may differ from the vertex source's; an effect that only one stage lists
    // produces a define in that stage alone.
    std::unique_ptr<ShaderSource> m_pixelSource;
};

// The entry of a type; built once at start and never changed.
const ShaderTypeValue& operator*(ShaderType type);

}  // namespace tvk::graphics
