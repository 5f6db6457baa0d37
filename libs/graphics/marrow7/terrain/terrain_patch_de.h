#pragma once
// One terrain patch queued for one pass, with its own draw-call state (the
// patch's input assembly for that pass) and the render chunks to draw. The
// world matrix takes back the 16383 the vertices' x and z were biased by.
// Elements come from a pool of 256; more are made on the heap.
#include "graphics/marrow7/renderer/drawable_element_pool.h"
#include "graphics/marrow7/terrain/terrain_patch.h"
#include "hal/render/state/draw_call_state.h"

namespace tvk::graphics {

class TerrainPatch_DE final : public DrawableElementPool<TerrainPatch_DE, 256> {
public:
    static constexpr float PRECISION_OFFSET = 16383.0f;

    TerrainPatch_DE(TerrainPatch* patch, const RenderChunkIDList& chunkIDs, const math::OBB& worldBox, float distance,
                    render::InputAssemblerState* inputAssembly)
        : DrawableElementPool(worldBox, patch->GetRenderFlags(), distance),
          m_fade(patch->GetFade()), m_patch(patch), m_chunkIDs(chunkIDs) {
        m_worldMatrix = patch->GetWorldTransform();
        m_worldMatrix.m[3].x += PRECISION_OFFSET;
        m_worldMatrix.m[3].z += PRECISION_OFFSET;
        m_drawCallState.SetInputAssemblerState(inputAssembly);
    }

    void Render(MW7Core& core, const render::DrawCallState& state, const SceneViewData& view, RenderPassType pass,
                EffectManager& effects) override;
    DrawableRenderer* GetRenderer(MW7Core& core) override;

    TerrainPatch* GetPatch() const { return m_patch; }
    float GetFade() const { return m_fade; }
    const RenderChunkIDList& GetChunkIDs() const { return m_chunkIDs; }
    const math::Matrix44T<float>& GetWorldMatrix() const { return m_worldMatrix; }
    math::Matrix44T<float>& GetWorldMatrix() { return m_worldMatrix; }
    render::DrawCallState& GetDrawCallState() { return m_drawCallState; }

private:
    float m_fade;
    TerrainPatch* m_patch;
    render::DrawCallState m_drawCallState;
    RenderChunkIDList m_chunkIDs;
    math::Matrix44T<float> m_worldMatrix;
};

}  // namespace tvk::graphics
