#pragma once
// Marks which sun-shadow cascade covers each pixel of its target: the four
// cascades' world boxes as cubes, drawn at once, each writing its cascade's
// value into the red channel where the scene lies in front of the box's
// back faces. The cube of vertex index i carries cascade 3 - i, so the
// nearest cascade is drawn last and wins where boxes overlap.
#include <cstdint>

#include "graphics/marrow7/materials/shaders/effect_list.h"
#include "graphics/marrow7/renderer/render_pass.h"
#include "hal/render/buffers/device_buffers.h"
#include "hal/render/resources/vertex_declaration.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/state/state_objects.h"
#include "math/matrix/matrix44.h"
#include "math/vector/vector3.h"
#include "tvl/shared_ptr.h"

namespace tvk::render {
class RenderTargets;
}

namespace tvk::graphics {

class DirLightCsmManager;

class ShadowCascadeSelectionPass final : public RenderPass {
public:
    struct VertPosIndex {
        math::Vector3T<float> m_position;
        int16_t m_cascadeIndex;
        int16_t m_dummy0;
    };
    static_assert(sizeof(VertPosIndex) == 16);
    static constexpr unsigned CUBE_COUNT = 4;
    static constexpr unsigned INDEX_COUNT = 144;
    static constexpr float CUBE_HALF_SIZE = 0.984375f;
    static constexpr float CASCADE_COLOURS[CUBE_COUNT] = {0.25f, 0.5f, 0.75f, 1.0f};

    ShadowCascadeSelectionPass();
    ~ShadowCascadeSelectionPass() override;

    // A failure here is fatal.
    void CreateRenderingResources();
    void DestroyRenderingResources();

    void SetTarget(const shared_ptr<render::RenderTargets>& target) { m_target = target; }
    // The sun's cascades whose boxes the pass draws; not owned.
    void SetCsmManager(const DirLightCsmManager* manager) { m_csmManager = manager; }

    bool BeginPass(render::DrawCallState& state, render::RenderContext& context, EffectManager& effects,
                   const SceneViewData& view, const DrawableQueue& queue) override;
    void Render(MW7Core& core, const render::DrawCallState& state, EffectManager& effects, const SceneViewData& view,
                DrawableQueue& queue) override;

    // Slot 3 - i: cascade i's box transform times the view-projection.
    static void BuildCascadeMatrices(const DirLightCsmManager& manager, const math::Matrix44T<float>& viewProjection,
                                     math::Matrix44T<float> (&out)[CUBE_COUNT]);
    const render::VertexDeclaration& GetVertexDeclaration() const { return m_vertexDecl; }
    const render::VertexBuffer& GetVertexBuffer() const { return m_vertexBuffer; }
    const render::IndexBuffer& GetIndexBuffer() const { return m_indexBuffer; }

private:
    bool CreateGeometry();

    render::DepthStencilState m_depthStencilState;
    render::BlendState m_blendState;
    EffectList m_effectList;
    render::VertexDeclaration m_vertexDecl;
    render::VertexBuffer m_vertexBuffer;
    render::IndexBuffer m_indexBuffer;
    render::InputAssemblerState m_inputAssemblerState;
    shared_ptr<render::RenderTargets> m_target;
    const DirLightCsmManager* m_csmManager = nullptr;
};

}  // namespace tvk::graphics
