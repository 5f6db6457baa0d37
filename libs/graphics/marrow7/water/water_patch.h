#pragma once
// One water surface of the world: an indexed mesh of 32-byte water
// vertices with 16-bit indices, its water material and the world transform
// of the terrain that owns it. It makes its GPU buffers when constructed,
// queues one element for each pass of a view it draws in (the reflection
// view's element as water seen in reflections), and comes from a growing
// shared pool of 32, 64, 128... slots.
#include <cstdint>
#include <vector>

#include "graphics/marrow7/renderer/drawable.h"
#include "graphics/marrow7/renderer/drawable_element_pool.h"
#include "graphics/marrow7/water/config/water_patch_config.h"
#include "graphics/marrow7/water/water_material.h"
#include "hal/render/buffers/device_buffers.h"
#include "hal/render/state/draw_call_state.h"
#include "math/matrix/matrix44.h"
#include "math/volumes/aabb.h"
#include "math/volumes/obb.h"
#include "tvl/memory/make_shared_pool.h"

namespace tvk::graphics {

class RenderPassEffect;

struct WaterPatchVertex {
    int16_t positionDepth[4] = {0, 0, 0, 0};  // x - 16383, y, z - 16383, water depth
    uint8_t colour[4] = {0, 0, 0, 0};
    int16_t patchFlow0[2] = {0, 0};  // flow of the triangle's corners, times 2047
    int16_t patchFlow1[2] = {0, 0};
    int16_t patchFlow2[2] = {0, 0};
    int8_t flowNoise01[4] = {0, 0, 0, 0};  // flow noise of corners 0 and 1, times 127
    int8_t flowNoise2IndexSpare[4] = {0, 0, 0, 0};  // corner 2's noise, this vertex's corner, 0
};
static_assert(sizeof(WaterPatchVertex) == 32);

class WaterPatch : public Drawable {
public:
    using Pool = MakeSharedPool<WaterPatch, 32>;

    // `worldTransform` (may be null: identity) outlives the patch. The
    // buffers are made here, on the calling thread.
    WaterPatch(MW7Core* core, const math::AABB& localBox, bool visible, const WaterPatchConfig& config,
               std::vector<uint16_t>&& indices, std::vector<WaterPatchVertex>&& vertices,
               const math::Matrix44T<float>* worldTransform);
    ~WaterPatch() override;
    WaterPatch(const WaterPatch&) = delete;
    WaterPatch& operator=(const WaterPatch&) = delete;

    void CreateRenderingResources();
    void DestroyRenderingResources();

    void GatherDrawableElements(DrawableQueue& queue, MW7Core& core, const SceneViewData& view,
                                const EffectManager& effects) override;
    void UpdateForwardPassEffect(DrawableSortKey& key, DrawableSortKeyType keyType, RenderPassEffect& passEffect,
                                 MW7Core& core, const EffectManager& effects, float distance);
    void UpdateMiniMapPassEffect(DrawableSortKey& key, DrawableSortKeyType keyType, RenderPassEffect& passEffect,
                                 MW7Core& core, const EffectManager& effects, float distance);

    // With m_showWorldAABB, in the forward pass: the world box in white and
    // the configured rectangle in 0xff00ffff, for the debug drawing.
    void RenderDebug(RenderPassType pass, DrawableElement& element) override;

    int GetFaceCount() const { return m_faceCount; }
    math::OBB GetWorldOBB() const;
    math::Matrix44T<float> GetWorldTransform() const {
        return m_worldTransform != nullptr ? *m_worldTransform : math::Matrix44T<float>();
    }
    const math::AABB& GetAABB() const { return m_localBox; }
    WaterMaterial& GetMaterial() { return m_material; }
    const WaterMaterial& GetMaterial() const { return m_material; }
    void SetFade(float fade) { m_material.GetWaterParameters().SetFade(fade); }
    render::InputAssemblerState& GetInputAssemblerState() { return m_iaState; }
    const render::IndexBuffer& GetIndexBuffer() const { return m_indexBuffer; }
    const render::VertexBuffer& GetVertexBuffer() const { return m_vertexBuffer; }
    const WaterPatchConfig& GetConfig() const { return m_config; }

    // Developer switches.
    static inline bool m_showPatches = true;
    static inline bool m_showWorldAABB = false;
    // Stands for no patch.
    static const shared_ptr<WaterPatch> NullWaterPatch;

private:
    math::AABB m_localBox;
    WaterMaterial m_material;
    bool m_visible;
    WaterPatchConfig m_config;
    const math::Matrix44T<float>* m_worldTransform;
    std::vector<uint16_t> m_indices;
    std::vector<WaterPatchVertex> m_vertices;
    int m_faceCount = 0;
    render::IndexBuffer m_indexBuffer;
    render::VertexBuffer m_vertexBuffer;
    render::InputAssemblerState m_iaState;
};

// One water patch queued for one pass. The world matrix takes back the
// 16383 the vertices' x and z were biased by.
class WaterPatch_DE final : public DrawableElementPool<WaterPatch_DE, 256> {
public:
    static constexpr float PRECISION_OFFSET = 16383.0f;

    WaterPatch_DE(WaterPatch* patch, const math::OBB& worldBox, float distance)
        : DrawableElementPool(worldBox, patch->GetRenderFlags(), distance),
          m_material(&patch->GetMaterial()),
          m_inputAssembly(&patch->GetInputAssemblerState()),
          m_worldMatrix(patch->GetWorldTransform()) {
        m_worldMatrix.m[3].x += PRECISION_OFFSET;
        m_worldMatrix.m[3].z += PRECISION_OFFSET;
    }
    // For a mesh drawn without a patch (tests, tools).
    WaterPatch_DE(WaterMaterial* material, render::InputAssemblerState* inputAssembly, const math::OBB& worldBox,
                  float distance, const math::Matrix44T<float>& world)
        : DrawableElementPool(worldBox, 0, distance),
          m_material(material),
          m_inputAssembly(inputAssembly),
          m_worldMatrix(world) {}

    void Render(MW7Core& core, const render::DrawCallState& state, const SceneViewData& view, RenderPassType pass,
                EffectManager& effects) override;
    DrawableRenderer* GetRenderer(MW7Core& core) override;

    WaterMaterial* GetMaterial() const { return m_material; }
    render::InputAssemblerState* GetInputAssemblerState() const { return m_inputAssembly; }
    const math::Matrix44T<float>& GetWorldMatrix() const { return m_worldMatrix; }
    math::Matrix44T<float>& GetWorldMatrix() { return m_worldMatrix; }

private:
    WaterMaterial* m_material;
    render::InputAssemblerState* m_inputAssembly;
    math::Matrix44T<float> m_worldMatrix;
};

}  // namespace tvk::graphics
