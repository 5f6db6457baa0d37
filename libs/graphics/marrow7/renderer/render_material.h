/*
 * Holds what a material needs to be drawn: a bit set of the passes it takes part in and an array
 * with one effect slot per scene pass, reached through one checked index. Adding a pass only sets
 * its bit; the slot is filled in separately through its accessor. The alpha and blend modes are
 * pointers to objects owned elsewhere.
 */
#pragma once
// The base of the engine's render materials: the passes a material draws
// in, its alpha and blend modes, and one RenderPassEffect per scene pass.
#include <array>
#include <bitset>
#include <cstdint>

#include "core/assert.h"
#include "graphics/marrow7/materials/material_modes.h"
#include "graphics/marrow7/renderer/render_pass_effect.h"
#include "graphics/marrow7/renderer/render_pass_type.h"

namespace tvk::graphics {

class RenderMaterial {
public:
    static constexpr size_t OPTION_COUNT = 8;

    RenderMaterial() = default;
    // A copy shares the chosen shaders with its source through their shared pointers and points at
    // the same mode objects.
    RenderMaterial(const RenderMaterial&) = default;
    RenderMaterial& operator=(const RenderMaterial&) = default;
    // Virtual calls no longer reach derived overrides here, so a derived class must release its
    // own resources in its own destructor.
    virtual ~RenderMaterial() { DestroyPassEffects(); }

    // Drops the pass effects' shaders.
    virtual void DestroyRenderingResources() { DestroyPassEffects(); }

    RenderPassEffect& GetRenderPassEffect(RenderPassType pass) { return m_passEffects[PassIndex(pass)]; }
    const RenderPassEffect& GetRenderPassEffect(RenderPassType pass) const { return m_passEffects[PassIndex(pass)]; }

    void AddRenderPass(RenderPassType pass) { m_renderPasses.AddRenderPass(pass); }
    const RenderPassBitSet& GetRenderPasses() const { return m_renderPasses; }
    // Whether the material draws in any of the given passes.
    bool CanRenderInPasses(const RenderPassBitSet& passes) const {
        // One common bit is enough. An empty set on either side gives false, unlike in the
        // renderer's pass selection, where an empty set means every pass.
        return (m_renderPasses.GetBits() & passes.GetBits()) != 0;
    }

    // An index of OPTION_COUNT or more makes the bitset throw std::out_of_range.
    void SetOption(size_t index, bool on) { m_options.set(index, on); }
    bool GetOption(size_t index) const { return m_options.test(index); }
    void SetViewportMapID(int id) { m_viewportMapID = id; }
    int GetViewportMapID() const { return m_viewportMapID; }
    const AlphaMode& GetAlphaMode() const { return *m_alphaMode; }
    // Only the address is kept, so the mode must outlive this material and its copies, and a
    // temporary must not be passed.
    void SetAlphaMode(const AlphaMode& mode) { m_alphaMode = &mode; }
    const BlendMode& GetBlendMode() const { return *m_blendMode; }
    void SetBlendMode(const BlendMode& mode) { m_blendMode = &mode; }

private:
    // After the assertion an index outside the array falls back to slot 0, so a wrong pass would
    // share the first pass's effect rather than reach past the array.
    static size_t PassIndex(RenderPassType pass) {
        const int index = int(pass);
        TVK_ASSERT_MSG(index >= 0 && index < int(SCENE_RENDER_PASS_NTYPES), "renderPass < SCENE_RENDER_PASS_NTYPES");
        return index >= 0 && index < int(SCENE_RENDER_PASS_NTYPES) ? size_t(index) : 0;
    }
    void DestroyPassEffects() {
        for (RenderPassEffect& effect : m_passEffects) effect.Clear();
    }

    RenderPassBitSet m_renderPasses;
    const AlphaMode* m_alphaMode = &AlphaMode::ALPHA_OPAQUE;
    const BlendMode* m_blendMode = &BlendMode::NORMAL;
    int m_viewportMapID = -1;
    std::array<RenderPassEffect, SCENE_RENDER_PASS_NTYPES> m_passEffects;
    std::bitset<OPTION_COUNT> m_options;
};

}  // namespace tvk::graphics
