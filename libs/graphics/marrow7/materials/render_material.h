#pragma once
// The base of the engine's render materials (model, billboard, terrain,
// water, particle, sky box, light probe): what every drawn material holds for
// the frame renderer. Its alpha and blend modes, alpha-test threshold,
// environment and viewport-map ids, a 32-bit option set whose meaning is the
// owner's, the set of passes it draws in and, for each scene render pass,
// the effects and shader it draws with there.
#include <array>
#include <cstdint>

#include "core/assert.h"
#include "graphics/marrow7/materials/material_modes.h"
#include "graphics/marrow7/materials/render_pass_effect.h"
#include "graphics/marrow7/materials/render_pass_type.h"

namespace tvk::graphics {

class RenderMaterial {
public:
    static constexpr uint32_t OPTION_COUNT = 32;

    RenderMaterial() = default;
    RenderMaterial(const RenderMaterial&) = default;
    RenderMaterial& operator=(const RenderMaterial&) = default;
    virtual ~RenderMaterial() = default;
    // Drops the pass effects' lists and shaders.
    virtual void DestroyRenderingResources();
    virtual void Activate() {}

    const AlphaMode& GetAlphaMode() const { return *m_alphaMode; }
    void SetAlphaMode(const AlphaMode& mode) { m_alphaMode = &mode; }
    const BlendMode& GetBlendMode() const { return *m_blendMode; }
    void SetBlendMode(const BlendMode& mode) { m_blendMode = &mode; }
    // Blended or tested.
    bool IsAlpha() const { return m_alphaMode != &AlphaMode::ALPHA_OPAQUE; }
    uint8_t GetAlphaTestThreshold() const { return m_alphaTestThreshold; }
    void SetAlphaTestThreshold(uint8_t threshold) { m_alphaTestThreshold = threshold; }
    int32_t GetEnvironmentMaterialID() const { return m_environmentMaterialID; }
    void SetEnvironmentMaterialID(int32_t id) { m_environmentMaterialID = id; }
    // -1: none.
    int32_t GetViewportMapID() const { return m_viewportMapID; }
    void SetViewportMapID(int32_t id) { m_viewportMapID = id; }

    bool GetOption(uint32_t option) const { return option < OPTION_COUNT && (m_options & (1u << option)) != 0; }
    void SetOption(uint32_t option, bool on) {
        if (option >= OPTION_COUNT) return;
        m_options = on ? m_options | (1u << option) : m_options & ~(1u << option);
    }
    uint32_t GetOptions() const { return m_options; }
    void SetOptions(uint32_t options) { m_options = options; }

    // Only the scene passes (0 to 9) have effects; another pass asserts and
    // reads the first one's.
    RenderPassEffect& GetRenderPassEffect(RenderPassType pass) { return m_passEffects[PassIndex(pass)]; }
    const RenderPassEffect& GetRenderPassEffect(RenderPassType pass) const { return m_passEffects[PassIndex(pass)]; }
    void AddRenderPass(RenderPassType pass) { m_renderPasses.AddRenderPass(pass); }
    const RenderPassBitSet& GetRenderPasses() const { return m_renderPasses; }
    // Whether the material draws in any of the given passes.
    bool CanRenderInPasses(const RenderPassBitSet& passes) const {
        return (m_renderPasses.GetBits() & passes.GetBits()) != 0;
    }

private:
    static size_t PassIndex(RenderPassType pass) {
        const int index = int(pass);
        TVK_ASSERT_MSG(index >= 0 && index < SCENE_RENDER_PASS_NTYPES, "renderPass < SCENE_RENDER_PASS_NTYPES");
        return index >= 0 && index < SCENE_RENDER_PASS_NTYPES ? size_t(index) : 0;
    }

    uint32_t m_options = 0;
    const AlphaMode* m_alphaMode = &AlphaMode::ALPHA_OPAQUE;
    const BlendMode* m_blendMode = &BlendMode::NORMAL;
    uint8_t m_alphaTestThreshold = 0;
    int32_t m_environmentMaterialID = -1;
    int32_t m_viewportMapID = -1;
    std::array<RenderPassEffect, SCENE_RENDER_PASS_NTYPES> m_passEffects{};
    RenderPassBitSet m_renderPasses;
};

}  // namespace tvk::graphics
