#pragma once
// What a modular particle system puts into the frame: its emitters'
// materials in one atlas, resolved at the first gather; per view pass the
// elements of its particle kinds (early and late alpha in groups 4 and 5,
// distortion in group 6, translucent shadows in the sun's pass); and the
// view-distance pass and back-to-front sort the renderer asks for, done
// once per view matrix however many of the system's elements it batches.
#include <cstdint>
#include <mutex>
#include <optional>

#include "graphics/marrow7/renderer/drawable.h"
#include "math/matrix/matrix44.h"
#include "tvl/shared_ptr.h"

namespace tvk::math {
struct OBB;
}

namespace tvk::graphics {

class EffectManager;
class MaterialManager;
class ModularParticleSystem;
class TextureAtlasManager;
class TextureAtlasReference;

class ModularParticleSystemDrawable final : public Drawable {
public:
    static constexpr uint32_t DRAWABLE_VALUE = 8;
    static constexpr uint32_t FLAG_CASTS_SHADOW = 1;

    // Casts shadows when the system's template draws in the sun's pass.
    explicit ModularParticleSystemDrawable(ModularParticleSystem& system);
    ~ModularParticleSystemDrawable() override { DestroyRenderingResources(); }

    void CreateRenderingResources() {}
    // The atlas reference stays empty afterwards: the materials were
    // resolved for the life of the system.
    void DestroyRenderingResources() { m_textureAtlasRef.reset(); }

    void GatherDrawableElements(DrawableQueue& queue, MW7Core& core, const SceneViewData& view,
                                const EffectManager& effects) override;
    void UpdateMaterials(const MaterialManager& materials, TextureAtlasManager& atlases);
    void GatherParticleDrawables(DrawableQueue& queue, const SceneViewData& view, const EffectManager& effects,
                                 const math::OBB& box, float distance);
    // Safe from several threads at once; false when no particle lies in
    // front of the plane of the matrix's depth column.
    bool CalculateViewDistanceAndSort(const math::Matrix44T<float>& matrix);
    // The bounds with the world box switch, then each shown emitter.
    void RenderDebug(RenderPassType pass, DrawableElement& element) override;

    bool CastsShadow() const { return GetRenderFlag(FLAG_CASTS_SHADOW); }
    bool GetMaterialsDirty() const { return m_materialsDirty; }
    const shared_ptr<TextureAtlasReference>& GetTextureAtlasReference() const { return m_textureAtlasRef; }
    int32_t GetViewportMapID() const { return m_viewportMapID; }
    ModularParticleSystem& GetSystem() const { return m_system; }

private:
    ModularParticleSystem& m_system;
    shared_ptr<TextureAtlasReference> m_textureAtlasRef;
    int32_t m_viewportMapID = -1;
    bool m_materialsDirty = true;
    std::optional<math::Matrix44T<float>> m_lastSortMatrix;
    bool m_lastSortValid = false;
    std::mutex m_sortMutex;
};

}  // namespace tvk::graphics
