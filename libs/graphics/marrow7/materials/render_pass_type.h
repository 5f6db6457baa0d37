#pragma once
// The kinds of render pass and the set of kinds a view or a call selects.
// Types 0 to 9 own drawable groups in a drawable queue.
#include <cstdint>

namespace tvk::graphics {

enum class RenderPassType : int32_t {
    UNKNOWN = -1,
    SUN_SHADOW_CASCADE = 0,
    POINT_LIGHT_SHADOW = 1,
    WATER_REFLECTION = 2,
    GEOMETRY = 3,
    FORWARD_LIGHTING = 4,
    MINIMAP = 5,
    WATER_CAUSTICS = 7,
    OBJECT_HIGHLIGHT = 8,
    QUERY = 9,
    DEPTH_DOWNSAMPLE = 11,
    SSAO = 12,
    SHADOW_CASCADE_SELECTION = 14,
    DEFERRED_SHADOW = 15,
};

constexpr int SCENE_RENDER_PASS_NTYPES = 10;

// The passes only opaque surfaces take part in: the geometry buffer, the
// occlusion queries, ambient occlusion and the cascade selection read what
// is solid, so translucent drawables (particles, water) add nothing to them.
constexpr bool IsOpaqueOnlyPass(RenderPassType type) {
    return type == RenderPassType::GEOMETRY || type == RenderPassType::QUERY || type == RenderPassType::SSAO ||
           type == RenderPassType::SHADOW_CASCADE_SELECTION;
}

// The sun's cascades and the point lights' cube faces.
constexpr bool IsShadowPass(RenderPassType type) {
    return type == RenderPassType::SUN_SHADOW_CASCADE || type == RenderPassType::POINT_LIGHT_SHADOW;
}

// Bit n selects pass type n. An empty set handed to the renderer means every
// pass of the view.
class RenderPassBitSet {
public:
    RenderPassBitSet() = default;
    explicit RenderPassBitSet(uint32_t bits) : m_bits(bits) {}

    void AddRenderPass(RenderPassType type) { m_bits |= Bit(type); }
    void RemoveRenderPass(RenderPassType type) { m_bits &= ~Bit(type); }
    bool HasRenderPass(RenderPassType type) const { return (m_bits & Bit(type)) != 0; }
    bool HasShadowMapPass() const { return (m_bits & 3u) != 0; }
    void SetBits(uint32_t bits) { m_bits = bits; }
    uint32_t GetBits() const { return m_bits; }
    void Clear() { m_bits = 0; }
    bool IsEmpty() const { return m_bits == 0; }
    bool operator==(const RenderPassBitSet&) const = default;

private:
    static uint32_t Bit(RenderPassType type) {
        const int n = int(type);
        return n >= 0 && n < 32 ? 1u << n : 0u;
    }
    uint32_t m_bits = 0;
};

}  // namespace tvk::graphics
