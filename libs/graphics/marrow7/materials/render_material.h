#pragma once
// The base of the engine's render materials (model, billboard, terrain,
// water): the render passes the material draws in, its alpha and blend
// modes, alpha-test threshold, environment and viewport maps, numbered
// options, and one pass effect per scene render pass.
#include <array>
#include <bitset>
#include <cstdint>

#include "core/assert.h"
#include "graphics/marrow7/materials/material_modes.h"
#include "graphics/marrow7/materials/render_pass_effect.h"

namespace tvk::graphics {

class RenderMaterial {
public:
    // The scene render passes, 0 to 9, that own drawable groups.
    static constexpr unsigned PASS_COUNT = 10;
    static constexpr unsigned OPTION_COUNT = 32;

    RenderMaterial() = default;
    virtual ~RenderMaterial() = default;
    RenderMaterial(const RenderMaterial&) = default;
    RenderMaterial& operator=(const RenderMaterial&) = default;

    // Drops the pass effects' shaders.
    virtual void DestroyRenderingResources();
    virtual void Activate() {}

    RenderPassEffect& GetRenderPassEffect(int pass) {
        TVK_ASSERT_MSG(unsigned(pass) < PASS_COUNT, "renderPass < SCENE_RENDER_PASS_NTYPES");
        return m_passEffects[unsigned(pass) % PASS_COUNT];
    }
    const RenderPassEffect& GetRenderPassEffect(int pass) const {
        TVK_ASSERT_MSG(unsigned(pass) < PASS_COUNT, "renderPass < SCENE_RENDER_PASS_NTYPES");
        return m_passEffects[unsigned(pass) % PASS_COUNT];
    }
    void AddRenderPass(int pass) { m_renderPassBits |= 1u << unsigned(pass); }
    uint32_t GetRenderPassBits() const { return m_renderPassBits; }
    // Whether the material draws in any of the passes of the mask.
    bool CanRenderInPasses(uint32_t passBits) const { return (m_renderPassBits & passBits) != 0; }

    const AlphaMode& GetAlphaMode() const { return *m_alphaMode; }
    void SetAlphaMode(const AlphaMode& mode) { m_alphaMode = &mode; }
    const BlendMode& GetBlendMode() const { return *m_blendMode; }
    void SetBlendMode(const BlendMode& mode) { m_blendMode = &mode; }
    uint8_t GetAlphaTestThreshold() const { return m_alphaTestThreshold; }
    void SetAlphaTestThreshold(uint8_t threshold) { m_alphaTestThreshold = threshold; }
    int GetEnvironmentMaterialID() const { return m_environmentMaterialId; }
    void SetEnvironmentMaterialID(int id) { m_environmentMaterialId = id; }
    // -1: none.
    int GetViewportMapID() const { return m_viewportMapId; }
    void SetViewportMapID(int id) { m_viewportMapId = id; }
    bool GetOption(unsigned index) const { return index < OPTION_COUNT && m_options[index]; }
    void SetOption(unsigned index, bool on) {
        if (index < OPTION_COUNT) m_options[index] = on;
    }

private:
    uint32_t m_renderPassBits = 0;
    const AlphaMode* m_alphaMode = &AlphaMode::ALPHA_OPAQUE;
    const BlendMode* m_blendMode = &BlendMode::NORMAL;
    uint8_t m_alphaTestThreshold = 0;
    int m_environmentMaterialId = -1;
    int m_viewportMapId = -1;
    std::array<RenderPassEffect, PASS_COUNT> m_passEffects;
    std::bitset<OPTION_COUNT> m_options;
};

}  // namespace tvk::graphics
