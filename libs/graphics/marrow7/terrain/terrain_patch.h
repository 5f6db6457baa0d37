#pragma once
// The drawn ground of one level of a map square: one triangle mesh on the
// GPU (the 36-byte vertex for every pass but the sun's shadow, the 8-byte
// position for it), split into render chunks whose vertices are contiguous
// so any subset draws with one multi-draw, and its terrain material. It
// queues one element for each pass of a view it draws in.
#include <cstdint>
#include <map>
#include <vector>

#include "graphics/marrow7/materials/effects/irradiance_effect.h"
#include "graphics/marrow7/renderer/drawable.h"
#include "graphics/marrow7/terrain/terrain_material.h"
#include "hal/render/buffers/device_buffers.h"
#include "hal/render/state/draw_call_state.h"
#include "math/matrix/matrix44.h"
#include "math/volumes/aabb.h"

namespace tvk::graphics {

struct TerrainPatchVertex {
    int16_t position[3] = {0, 0, 0};
    uint16_t dummy0 = 0;
    uint16_t materialSlots01[2] = {0, 0};
    uint16_t materialSlot2[2] = {0, 0};
    int8_t normalFog[4] = {0, 0, 0, 0};
    uint8_t textureScale[4] = {0, 0, 0, 0};
    uint8_t colour[4] = {0, 0, 0, 0};
    uint8_t textureWeight[4] = {0, 0, 0, 0};
    uint8_t materialProperties[4] = {0, 0, 0, 0};
};
static_assert(sizeof(TerrainPatchVertex) == 36);

struct TerrainPatchVertexPos {
    int16_t position[3] = {0, 0, 0};
    uint16_t dummy0 = 0;
};
static_assert(sizeof(TerrainPatchVertexPos) == 8);

struct RenderChunk {
    int32_t m_firstVertex = 0;
    int32_t m_triangleCount = 0;
};
using RenderChunkMap = std::map<int32_t, RenderChunk>;

// Up to 256 render chunk ids; empty draws the whole patch.
using RenderChunkIDList = fixed_vector<uint8_t, 256>;

// Render-flag bit 1: the patch casts shadows.
constexpr uint32_t TERRAIN_RENDER_FLAG_SHADOW_CASTER = 1u << 1;

class TerrainPatch : public Drawable {
public:
    // Takes over the arrays and the chunk map; `worldTransform` and `fade`
    // (either may be null: identity, 0) outlive the patch.
    TerrainPatch(int level, const math::AABB& localBox, std::vector<TerrainPatchVertex>&& vertices,
                 std::vector<TerrainPatchVertexPos>&& positions, int gridResolution, int gridSize, int viewportMapID,
                 bool hasTextureAtlas, RenderChunkMap&& renderChunks, const math::Matrix44T<float>* worldTransform,
                 const float* fade);
    ~TerrainPatch() override { DestroyRenderingResources(); }

    // Builds the two vertex buffers and their input-assembler states over
    // the terrain renderer's declarations and releases the CPU arrays.
    bool CreateRenderingResources();
    void DestroyRenderingResources();
    bool IsReadyToRender() const { return m_created; }
    bool HasGPUData() const { return m_created && m_faceCount > 0; }

    void GatherDrawableElements(DrawableQueue& queue, MW7Core& core, const SceneViewData& view,
                                const EffectManager& effects) override {
        GatherDrawableElements(queue, core, view, effects, RenderChunkIDList());
    }
    void GatherDrawableElements(DrawableQueue& queue, MW7Core& core, const SceneViewData& view,
                                const EffectManager& effects, const RenderChunkIDList& chunkIDs);

    int GetLevel() const { return m_level; }
    int GetFaceCount() const { return m_faceCount; }
    int GetGridResolution() const { return m_gridResolution; }
    int GetGridSize() const { return m_gridSize; }
    const RenderChunkMap& GetRenderChunks() const { return m_renderChunks; }
    const math::AABB& GetAABB() const { return m_localBox; }
    // The ambient light of the patch's map square; the default sky until set.
    IrradianceEffect& GetIrradianceEffect() { return m_irradianceEffect; }
    const IrradianceEffect& GetIrradianceEffect() const { return m_irradianceEffect; }
    TerrainMaterial& GetMaterial() { return m_material; }
    const TerrainMaterial& GetMaterial() const { return m_material; }
    math::Matrix44T<float> GetWorldTransform() const {
        return m_worldTransform != nullptr ? *m_worldTransform : math::Matrix44T<float>();
    }
    float GetFade() const { return m_fade != nullptr ? *m_fade : 0.0f; }
    render::InputAssemblerState& GetInputAssemblerState() { return m_iaState; }
    render::InputAssemblerState& GetInputAssemblerStatePos() { return m_iaStatePos; }

    // Developer switches.
    static inline bool m_showPatches = true;
    static inline bool m_enablePatchShadows = true;

private:
    math::AABB m_localBox;
    TerrainMaterial m_material;
    int m_level;
    int m_gridResolution;
    int m_gridSize;
    RenderChunkMap m_renderChunks;
    int m_faceCount;
    const math::Matrix44T<float>* m_worldTransform;
    const float* m_fade;
    IrradianceEffect m_irradianceEffect;
    std::vector<TerrainPatchVertex> m_vertices;
    std::vector<TerrainPatchVertexPos> m_positions;
    render::VertexBuffer m_vertexBuffer;
    render::VertexBuffer m_vertexBufferPos;
    render::InputAssemblerState m_iaState;
    render::InputAssemblerState m_iaStatePos;
    bool m_created = false;
};

}  // namespace tvk::graphics
