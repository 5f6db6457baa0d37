#pragma once
// What every drawn material holds for the frame renderer: its alpha and
// blend modes, alpha-test threshold, environment and viewport-map ids, a
// 32-bit option set whose meaning is the owner's, and for each render pass
// the effect list that pass may use with it, with the set of passes it
// draws in.
#include <array>
#include <cstdint>

#include "graphics/marrow7/materials/material_modes.h"
#include "graphics/marrow7/materials/render_pass_type.h"
#include "graphics/marrow7/materials/shaders/effect_list.h"

namespace tvk::graphics {

// One pass's effects for one material.
class RenderPassEffect {
public:
    EffectList& GetEffectList() { return m_effectList; }
    const EffectList& GetEffectList() const { return m_effectList; }

private:
    EffectList m_effectList;
};

class RenderMaterial {
public:
    static constexpr int PASS_TYPE_COUNT = 16;

    RenderMaterial() = default;
    RenderMaterial(const RenderMaterial&) = default;
    RenderMaterial& operator=(const RenderMaterial&) = default;
    virtual ~RenderMaterial() = default;
    virtual void DestroyRenderingResources() {}
    virtual void Activate() {}

    const AlphaMode& GetAlphaMode() const { return *m_alphaMode; }
    void SetAlphaMode(const AlphaMode& mode) { m_alphaMode = &mode; }
    const BlendMode& GetBlendMode() const { return *m_blendMode; }
    void SetBlendMode(const BlendMode& mode) { m_blendMode = &mode; }
    uint8_t GetAlphaTestThreshold() const { return m_alphaTestThreshold; }
    void SetAlphaTestThreshold(uint8_t threshold) { m_alphaTestThreshold = threshold; }
    int32_t GetEnvironmentMaterialID() const { return m_environmentMaterialID; }
    void SetEnvironmentMaterialID(int32_t id) { m_environmentMaterialID = id; }
    int32_t GetViewportMapID() const { return m_viewportMapID; }
    void SetViewportMapID(int32_t id) { m_viewportMapID = id; }
    // Blended or tested.
    bool IsAlpha() const { return m_alphaMode != &AlphaMode::ALPHA_OPAQUE; }

    bool GetOption(uint32_t option) const { return option < 32 && (m_options & (1u << option)) != 0; }
    void SetOption(uint32_t option, bool on) {
        if (option >= 32) return;
        m_options = on ? m_options | (1u << option) : m_options & ~(1u << option);
    }
    uint32_t GetOptions() const { return m_options; }
    void SetOptions(uint32_t options) { m_options = options; }

    RenderPassEffect& GetRenderPassEffect(RenderPassType pass) { return m_passEffects[Index(pass)]; }
    const RenderPassEffect& GetRenderPassEffect(RenderPassType pass) const { return m_passEffects[Index(pass)]; }
    void AddRenderPass(RenderPassType pass) { m_renderPasses.AddRenderPass(pass); }
    const RenderPassBitSet& GetRenderPasses() const { return m_renderPasses; }
    // Whether the material draws in any of the passes.
    bool CanRenderInPasses(const RenderPassBitSet& passes) const {
        return (m_renderPasses.GetBits() & passes.GetBits()) != 0;
    }

private:
    static size_t Index(RenderPassType pass) {
        const int n = int(pass);
        return n >= 0 && n < PASS_TYPE_COUNT ? size_t(n) : size_t(PASS_TYPE_COUNT);
    }

    const AlphaMode* m_alphaMode = &AlphaMode::ALPHA_OPAQUE;
    const BlendMode* m_blendMode = &BlendMode::NORMAL;
    uint8_t m_alphaTestThreshold = 0;
    int32_t m_environmentMaterialID = -1;
    int32_t m_viewportMapID = -1;
    uint32_t m_options = 0;
    RenderPassBitSet m_renderPasses;
    // One more than the pass kinds: where an unknown kind's asks go.
    std::array<RenderPassEffect, PASS_TYPE_COUNT + 1> m_passEffects{};
};

}  // namespace tvk::graphics
