#pragma once
// The classic path's draw list entries. The logic thread records what the
// classic engine would draw as renderables in the logic render state; the
// render thread turns them into vertex buffers. A triangle carries its three
// vertices ready for the buffer; a scene-settings entry changes the
// projection and scissor for the entries after it.
#include <cstdint>

#include "math/geometry/rect.h"

namespace tvk {

// One vertex of the classic triangle buffers, 16 bytes.
struct TriangleVertexData {
    int16_t x = 0, y = 0, z = 0;
    // (row << 8) | column of the texture atlas; 0 for untextured.
    uint16_t atlasCell = 0;
    // Packed HSL: an index into the colour table.
    uint16_t colour = 0;
    // 0xFF normal, 0xFE inside the model's tint range.
    uint8_t flags = 0xFF;
    // 255 opaque.
    uint8_t opacity = 0xFF;
    int16_t u = 0, v = 0;
};
static_assert(sizeof(TriangleVertexData) == 16, "the vertex layout of the triangle buffers");

// The 3-D projection in force: the projection centre on the screen, the zoom
// (the second one only for the version-7 path) and the scissor rectangle,
// off when its width is -1.
struct UISceneSettings {
    int32_t originX = 0;
    int32_t originY = 0;
    int32_t zoom = 0;
    int32_t zoom2 = 0;
    math::Rect<int> scissor{0, 0, -1, 0};
};

struct TriangleRenderable {
    TriangleVertexData vertices[3];
};

enum class RenderableType : uint8_t {
    MODEL = 0,
    TRIANGLE = 1,
    UISCENE_SETTINGS = 2,
};

class Renderable {
public:
    static Renderable Triangle(const TriangleRenderable& triangle) {
        Renderable r;
        r.m_type = RenderableType::TRIANGLE;
        r.m_triangle = triangle;
        return r;
    }
    static Renderable SceneSettings(const UISceneSettings& settings) {
        Renderable r;
        r.m_type = RenderableType::UISCENE_SETTINGS;
        r.m_settings = settings;
        return r;
    }

    RenderableType GetType() const { return m_type; }
    const TriangleRenderable& GetTriangle() const { return m_triangle; }
    const UISceneSettings& GetUISceneSettings() const { return m_settings; }

private:
    RenderableType m_type = RenderableType::TRIANGLE;
    TriangleRenderable m_triangle;
    UISceneSettings m_settings;
};

}  // namespace tvk
