#pragma once
// For the scene-pass tests: boxes drawn through the engine's render context
// with the pass's states (so depth testing and writing are the pass's own),
// elements that count their draws, and the core's targets over the window.
#include <memory>
#include <vector>

#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/renderer/drawable.h"
#include "hal/render/buffers/device_buffers.h"
#include "hal/render/resources/vertex_declaration.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/state/draw_call_state.h"
#include "math/vector/vector4.h"
#include "math/volumes/aabb.h"

namespace tvk::graphics::test {

// A unit cube (-1..1) scaled and moved per draw, in one flat colour.
class BoxPainter {
public:
    BoxPainter();
    ~BoxPainter();
    bool IsReady() const { return m_ready; }
    void Draw(render::DrawCallState state, const SceneViewData& view, const math::AABB& box,
              const math::Vector4T<float>& colour);

private:
    render::ShaderProgram m_program{"TestBox"};
    render::VertexDeclaration m_declaration;
    render::VertexBuffer m_vertices;
    render::IndexBuffer m_indices;
    render::InputAssemblerState m_input;
    bool m_ready = false;
};

class BoxElement final : public DrawableElement {
public:
    BoxElement(BoxPainter& painter, const math::AABB& box, const math::Vector4T<float>& colour, int* draws,
               uint32_t renderFlags = 0, float distance = 0.0f)
        : DrawableElement(math::OBB(box), renderFlags, distance),
          m_painter(painter), m_box(box), m_colour(colour), m_draws(draws) {}
    void Release() override { delete this; }
    void Render(MW7Core&, const render::DrawCallState& state, const SceneViewData& view, RenderPassType,
                EffectManager&) override {
        m_painter.Draw(state, view, m_box, m_colour);
        if (m_draws != nullptr) ++*m_draws;
    }
    DrawableBatchRenderer* GetRenderer(MW7Core&) override { return nullptr; }

private:
    BoxPainter& m_painter;
    math::AABB m_box;
    math::Vector4T<float> m_colour;
    int* m_draws;
};

inline DrawableElementPtr MakeBox(BoxPainter& painter, const math::AABB& box, const math::Vector4T<float>& colour,
                                  int* draws, uint32_t renderFlags = 0, float distance = 0.0f) {
    return DrawableElementPtr(new BoxElement(painter, box, colour, draws, renderFlags, distance));
}

}  // namespace tvk::graphics::test
