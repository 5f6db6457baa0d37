#pragma once
// The GPU mesh of a water patch as its renderer draws it: the 32-byte water
// vertices, their 16-bit indices, the input-assembler state over the water
// declaration, and the patch's material and world matrix.
#include <cstdint>
#include <vector>

#include "graphics/marrow7/renderer/drawable.h"
#include "graphics/marrow7/water/water_material.h"
#include "hal/render/buffers/device_buffers.h"
#include "hal/render/state/draw_call_state.h"
#include "math/matrix/matrix44.h"

namespace tvk::graphics {

struct WaterPatchVertex {
    int16_t positionDepth[4] = {0, 0, 0, 0};
    uint8_t colour[4] = {0, 0, 0, 0};
    int16_t patchFlow0[2] = {0, 0};
    int16_t patchFlow1[2] = {0, 0};
    int16_t patchFlow2[2] = {0, 0};
    int8_t flowNoise01[4] = {0, 0, 0, 0};
    int8_t flowNoise2IndexSpare[4] = {0, 0, 0, 0};
};
static_assert(sizeof(WaterPatchVertex) == 32);

class WaterPatchMesh {
public:
    WaterPatchMesh() { m_material.InitRenderPassEffects(); }
    WaterPatchMesh(const WaterPatchMesh&) = delete;
    WaterPatchMesh& operator=(const WaterPatchMesh&) = delete;

    // Over the water renderer's declaration; false when a buffer could not
    // be made.
    bool Create(const std::vector<WaterPatchVertex>& vertices, const std::vector<uint16_t>& indices);
    void Destroy();

    render::InputAssemblerState& GetInputAssemblerState() { return m_iaState; }
    WaterMaterial& GetMaterial() { return m_material; }
    const WaterMaterial& GetMaterial() const { return m_material; }

private:
    WaterMaterial m_material;
    render::VertexBuffer m_vertexBuffer;
    render::IndexBuffer m_indexBuffer;
    render::InputAssemblerState m_iaState;
};

// One water patch queued for one pass.
class WaterPatch_DE final : public DrawableElement {
public:
    WaterPatch_DE(WaterPatchMesh* mesh, const math::OBB& worldBox, uint32_t renderFlags, float distance,
                  const math::Matrix44T<float>& world)
        : DrawableElement(worldBox, renderFlags, distance), m_mesh(mesh), m_worldMatrix(world) {}

    void Release() override { delete this; }
    void Render(MW7Core& core, const render::DrawCallState& state, const SceneViewData& view, RenderPassType pass,
                EffectManager& effects) override;
    DrawableRenderer* GetRenderer(MW7Core&) override { return nullptr; }

    WaterPatchMesh* GetMesh() const { return m_mesh; }
    const math::Matrix44T<float>& GetWorldMatrix() const { return m_worldMatrix; }

private:
    WaterPatchMesh* m_mesh;
    math::Matrix44T<float> m_worldMatrix;
};

}  // namespace tvk::graphics
