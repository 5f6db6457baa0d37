#pragma once
// Draws water patch elements with one indexed draw each. Owns the class-wide
// water vertex declaration and the pixel-shader texture slots of the three
// normal maps, the foam and emissive maps and, where caustics run, the
// caustics map.
#include <array>
#include <cstdint>

#include "graphics/marrow7/renderer/drawable_renderer.h"
#include "graphics/marrow7/renderer/render_pass_type.h"
#include "hal/render/resources/vertex_declaration.h"

namespace tvk::graphics {

class RenderPassEffect;
class WaterParameters;
class WaterPatch_DE;

class WaterPatchRenderer final : public DrawableRenderer {
public:
    static constexpr uint32_t NORMAL_MAP_SLOT_IDS[3] = {10, 11, 12};
    static constexpr uint32_t FOAM_SLOT_ID = 13;
    static constexpr uint32_t SPARE_SLOT_ID = 14;
    static constexpr uint32_t EMISSIVE_SLOT_ID = 15;
    static constexpr uint32_t CAUSTICS_SLOT_ID = 9;

    bool Initialise(MW7Core& core);
    void InitialiseVertexDeclaration();
    void DestroyRenderingResources();
    void Destroy() { DestroyRenderingResources(); }

    static const render::VertexDeclaration& GetVertexDecl() { return m_vertexDeclaration; }
    const std::array<int32_t, 3>& GetNormalMapSlots() const { return m_normalMapSlots; }
    int32_t GetFoamSlot() const { return m_foamSlot; }
    int32_t GetEmissiveSlot() const { return m_emissiveSlot; }
    int32_t GetCausticsSlot() const { return m_causticsSlot; }

    void Render(WaterPatch_DE& element, render::RenderContext& context, const render::DrawCallState& state,
                const SceneViewData& view, RenderPassType pass, EffectManager& effects);
    // Wireframe when asked; blending off where the water is opaque (with
    // refraction, and always on the minimap) except for water seen in a
    // reflection; the element's input assembly.
    static void SetPipelineState(const RenderPassEffect& passEffect, render::DrawCallState& state, RenderPassType pass,
                                 bool refraction, WaterPatch_DE& element);
    // Hands the water's parameters to each water effect in the pass's
    // shader list, with the texture slots this renderer reserved.
    void SetEffectParameters(const RenderPassEffect& passEffect, EffectManager& effects,
                             const WaterParameters& parameters, const SceneViewData& view) const;

private:
    static inline render::VertexDeclaration m_vertexDeclaration;
    std::array<int32_t, 3> m_normalMapSlots{-1, -1, -1};
    int32_t m_foamSlot = -1;
    int32_t m_spareSlot = -1;
    int32_t m_emissiveSlot = -1;
    int32_t m_causticsSlot = -1;
};

}  // namespace tvk::graphics
