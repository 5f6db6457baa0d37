#pragma once
// Test fixture for the engine core: the device's primary context on a real
// window (Mesa under Xvfb) inside an open frame, a core on it, and solid
// coloured quads drawn with a small GL program and read back with
// glReadPixels, so order and clipping show as the colour that wins.
#include <GL/glew.h>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/renderer/drawable.h"
#include "graphics/marrow7/renderer/drawable_batch_renderer.h"
#include "math/matrix/matrix44.h"
#include "math/vector/vector3.h"
#include "graphics/marrow7/tests/mw7_core_fixture.h"
#include "hal/render/shaders/tests/program_draw_fixture.h"

namespace tvk::graphics::test {

using Colour = std::array<uint8_t, 3>;
constexpr Colour RED{255, 0, 0};
constexpr Colour GREEN{0, 255, 0};
constexpr Colour BLUE{0, 0, 255};
constexpr Colour BLACK{0, 0, 0};

// Pixels with a bottom-left origin, as glReadPixels counts them.
struct PixelRect {
    int x, y, w, h;
};

class QuadPainter {
public:
    QuadPainter();
    ~QuadPainter();
    void Clear(const Colour& c);
    void Draw(const PixelRect& r, const Colour& c);
    // Indexed triangles through `m` (row vectors: p x m), clipped and divided
    // by the device.
    void DrawTriangles(const std::vector<math::Vector3T<float>>& positions, const std::vector<uint16_t>& indices,
                       const math::Matrix44T<float>& m, const Colour& c);
    Colour Read(int x, int y) const;
    static constexpr int WIDTH = 96;  // the fixture window
    static constexpr int HEIGHT = 64;

private:
    GLuint m_program = 0;
    GLuint m_vao = 0;
    GLuint m_vbo = 0;
    GLint m_colourLocation = -1;
    GLint m_matrixLocation = -1;
};

// An element that paints its quad in its colour and counts its draws.
class QuadElement final : public DrawableElement {
public:
    QuadElement(QuadPainter* painter, PixelRect rect, Colour colour, uint32_t renderFlags, std::vector<int>* log,
                int id)
        : DrawableElement(math::OBB(), renderFlags, 0.0f),
          m_painter(painter), m_rect(rect), m_colour(colour), m_log(log), m_id(id) {}
    ~QuadElement() override { ++s_released; }
    void Release() override { delete this; }
    void Render(MW7Core&, const render::DrawCallState&, const SceneViewData&, RenderPassType, EffectManager&) override {
        if (m_painter != nullptr) m_painter->Draw(m_rect, m_colour);
        if (m_log != nullptr) m_log->push_back(m_id);
    }
    DrawableBatchRenderer* GetRenderer(MW7Core&) override { return nullptr; }
    static inline int s_released = 0;

private:
    QuadPainter* m_painter;
    PixelRect m_rect;
    Colour m_colour;
    std::vector<int>* m_log;
    int m_id;
};

// Counts the flushes the queue asks for after each group.
class CountingBatchRenderer final : public DrawableBatchRenderer {
public:
    void RenderPendingBatch(render::RenderContext&, const render::DrawCallState&, const SceneViewData&,
                            RenderPassType, EffectManager&) override {
        ++m_flushes;
    }
    void ClearPendingBatchData() override { ++m_clears; }
    int m_flushes = 0;
    int m_clears = 0;
};

// The core over local packs (MW7CoreFixture) with a counting batch
// renderer in its slot and a quad painter.
class CoreDrawFixture : public tvk::test::MW7CoreFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<QuadPainter> m_painter;
    CountingBatchRenderer m_batches;
};

}  // namespace tvk::graphics::test
