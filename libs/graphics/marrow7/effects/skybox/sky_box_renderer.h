#pragma once
// Draws a sky box element: a full-screen quad at the far plane whose
// corners carry the view's cube-map directions, sampling the current and
// the target cube map blended by the transition's progress.
#include <array>

#include "graphics/marrow7/renderer/drawable_batch_renderer.h"
#include "hal/render/buffers/device_buffers.h"
#include "hal/render/resources/vertex_declaration.h"
#include "hal/render/state/draw_call_state.h"
#include "math/matrix/matrix44.h"
#include "math/vector/vector2.h"
#include "math/vector/vector3.h"

namespace tvk::render {
class DepthStencilState;
}  // namespace tvk::render

namespace tvk::graphics {

class SkyBox_DE;

struct SkyBoxVertex {
    math::Vector2T<float> m_position{0.0f, 0.0f};
    math::Vector3T<float> m_cubeMapDirection{0.0f, 0.0f, 0.0f};
    math::Vector3T<float> m_scatteringViewDirection{0.0f, 0.0f, 0.0f};
};
static_assert(sizeof(SkyBoxVertex) == 32);

class SkyBoxRenderer : public DrawableRenderer {
public:
    SkyBoxRenderer() = default;
    ~SkyBoxRenderer() override { Destroy(); }
    SkyBoxRenderer(const SkyBoxRenderer&) = delete;
    SkyBoxRenderer& operator=(const SkyBoxRenderer&) = delete;

    bool Initialise(MW7Core& core);
    bool CreateRenderingResources();
    void DestroyRenderingResources();
    void Destroy() { DestroyRenderingResources(); }
    static const render::VertexDeclaration& GetVertexDecl() { return m_vertexDecl; }
    // The scene's projection before oblique clipping; the directions of
    // the quad's corners are built from it.
    void SetNonObliqueProjectionMatrix(const math::Matrix44T<float>& projection) { m_nonObliqueProjection = projection; }
    const math::Matrix44T<float>& GetNonObliqueProjectionMatrix() const { return m_nonObliqueProjection; }
    // Depth test less-or-equal without depth writes: behind everything drawn.
    const render::DepthStencilState* GetDepthStencilState() const { return m_depthStencilState; }

    void Render(const SkyBox_DE& element, render::RenderContext& context, const render::DrawCallState& state,
                const SceneViewData& view, RenderPassType pass, EffectManager& effects);
    void UpdateVertexBuffer(int width, int height, const SceneViewData& view);
    const std::array<SkyBoxVertex, 4>& GetVertices() const { return m_vertices; }

private:
    math::Matrix44T<float> m_projection;
    math::Matrix44T<float> m_nonObliqueProjection;
    const render::DepthStencilState* m_depthStencilState = nullptr;
    std::array<SkyBoxVertex, 4> m_vertices{};
    render::VertexBuffer m_vertexBuffer;
    render::InputAssemblerState m_inputAssemblerState;
    bool m_created = false;

    static inline render::VertexDeclaration m_vertexDecl;
};

}  // namespace tvk::graphics
