#pragma once
// The render material of a water patch: the effects it asks for in forward
// lighting, the minimap, water seen in reflections and the caustics pass;
// the legacy materials whose textures the water samples (three normal
// maps, foam, emissive map) and the water's shading parameters.
#include <array>

#include "graphics/marrow7/materials/render_material.h"
#include "graphics/marrow7/water/config/water_parameters.h"
#include "graphics/marrow7/water/config/water_patch_config.h"

namespace tvk::graphics {

class Material;
class MaterialManager;
class TextureManager;

class WaterMaterial : public RenderMaterial {
public:
    // The pass of water drawn into the reflection of other water.
    static constexpr RenderPassType PASS_WATER_IN_REFLECTION = RenderPassType(6);

    // Materials, parameters, textures, then the pass lists.
    void Init(const WaterPatchConfig& config, const MaterialManager& materials, TextureManager& textures);
    void InitMaterials(const WaterPatchConfig& config, const MaterialManager& materials);
    void InitWaterParameters(const WaterPatchConfig& config);
    // True when every present material's texture is available; the
    // texture pointers are replaced each call.
    bool LoadTextures(TextureManager& textures);
    void InitRenderPassEffects();
    // 1 / (material size x configured scale) of normal map `index`; 0
    // without that material.
    float GetNormalMapScale(const WaterPatchConfig& config, int index) const;

    WaterParameters& GetWaterParameters() { return m_parameters; }
    const WaterParameters& GetWaterParameters() const { return m_parameters; }
    bool HasNormalMaps() const;
    bool HasFoamMaps() const { return m_parameters.GetFoamTexture() != nullptr; }
    const Material* GetNormalMapMaterial(int index) const { return m_normalMapMaterials[size_t(index)]; }
    const Material* GetFoamMaterial() const { return m_foamMaterial; }
    const Material* GetEmissiveMapMaterial() const { return m_emissiveMapMaterial; }

private:
    WaterParameters m_parameters;
    std::array<const Material*, 3> m_normalMapMaterials{nullptr, nullptr, nullptr};
    const Material* m_foamMaterial = nullptr;
    const Material* m_emissiveMapMaterial = nullptr;
};

}  // namespace tvk::graphics
