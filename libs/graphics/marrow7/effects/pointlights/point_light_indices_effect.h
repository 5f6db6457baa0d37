#pragma once
// The point lights of one map square: the texture that maps a position to
// the indices of the lights reaching it, those lights' intensities (index 0
// stands for no light) and the bounds lookups into the texture are clamped
// to. One effect per loaded map square, kept in a registry by square;
// renderers look a draw's effect up by its world position.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "graphics/marrow7/materials/shadereffects/effect.h"
#include "math/vector/vector3.h"
#include "math/vector/vector4.h"
#include "math/volumes/sphere.h"
#include "tvl/memory/make_shared_pool.h"
#include "tvl/shared_ptr.h"

namespace tvk::render {
class Texture;
}

namespace tvk::graphics {

class MW7Core;

class PointLightIndicesEffect : public Effect {
public:
    static constexpr uint32_t TEXTURE_SLOT_ID = 7;
    static constexpr uint32_t MAX_INTENSITIES = 256;
    static constexpr float MAP_SQUARE_FINE_SIZE = 8192.0f;

    PointLightIndicesEffect(MW7Core& core, int unused);

    // z << 8 | x.
    static uint32_t GetKeyFromMapSquare(int x, int z) { return uint32_t(z) << 8 | uint32_t(x); }
    // The square containing the position, the division truncated towards 0.
    static uint32_t GetKeyFromWorldPos(const math::Vector3T<float>& position);

    // A square is registered once and never negative.
    static void AddEffect(int x, int z, const shared_ptr<PointLightIndicesEffect>& effect);
    static void AddEffect(const math::Vector3T<float>& position, const shared_ptr<PointLightIndicesEffect>& effect);
    static void RemoveEffect(int x, int z);
    static size_t RemoveEffect(const math::Vector3T<float>& position);
    // The registered effect, or an empty pointer.
    static const shared_ptr<PointLightIndicesEffect>& GetEffect(int x, int z);
    static const shared_ptr<PointLightIndicesEffect>& GetEffect(const math::Vector3T<float>& position);
    // Every registered effect, by square key.
    static const std::unordered_map<uint32_t, shared_ptr<PointLightIndicesEffect>>& GetEffects() { return EffectMap(); }

    // The square inset by half a tile on every side.
    void SetMapSquareFineCoordBounds(int x, int z);
    // The rectangle (min x, min z, max x, max z) cut to the square's bounds.
    void SetFineCoordBounds(const math::Vector4T<float>& bounds);
    void SetLevel(int level) { m_level = level > 0 ? level : 0; }
    void SetTexture(const shared_ptr<render::Texture>& texture) { m_texture = texture; }
    bool IsReady() const { return m_texture != nullptr; }
    // Grows (never past 256 entries) to hold the values after entry 0.
    void SetPointLightIntensities(const std::vector<float>& values);
    std::vector<math::Sphere>& GetVisiblePointLights() { return m_visiblePointLights; }
    // Whether any visible light's sphere meets the given one.
    bool TestVisiblePointLightInfluence(const math::Sphere& sphere) const;

    int GetLevel() const { return m_level; }
    const math::Vector4T<float>& GetClampLimits() const { return m_clampLimits; }
    const math::Vector4T<float>& GetMapSquareBounds() const { return m_mapSquareBounds; }
    uint32_t GetIntensityCount() const { return m_intensityCount; }
    const float* GetIntensities() const { return m_intensities.get(); }
    int GetTextureSlot() const { return m_textureSlot; }

    void SetShaderConstants(render::DrawCallState& state, render::RenderContext& context,
                            Shader& shader) const override;
    bool CreateRenderingResources() override { return true; }
    void DestroyRenderingResources() override { m_texture.reset(); }

private:
    int m_textureSlot;
    shared_ptr<render::Texture> m_texture;
    uint32_t m_intensityCount = 0;
    std::unique_ptr<float[]> m_intensities;
    int m_level = 0;
    math::Vector4T<float> m_clampLimits{0.0f, 0.0f, 0.0f, 0.0f};
    math::Vector4T<float> m_mapSquareBounds{0.0f, 0.0f, 0.0f, 0.0f};
    std::vector<math::Sphere> m_visiblePointLights;

    static std::unordered_map<uint32_t, shared_ptr<PointLightIndicesEffect>>& EffectMap();
    static inline const shared_ptr<PointLightIndicesEffect> s_nullEffect;
};

// The grid textures make their squares' effects from one pool of 64.
using PointLightIndicesEffectPool = MakeSharedPool<PointLightIndicesEffect, 64>;

}  // namespace tvk::graphics
