#pragma once
// The classic path's draw list entries. The logic thread records what the
// classic engine would draw as renderables in the logic render state; the
// render thread turns them into vertex buffers. A triangle carries its three
// vertices ready for the buffer; a model names an uploaded model and how to
// place it; a scene-settings entry changes the projection and scissor for
// the entries after it.
#include <cstdint>
#include <unordered_map>

#include "math/geometry/rect.h"

namespace tvk {

class Model;
class RenderState;

// Hue, saturation and lightness (-1: keep) and weight; all zero when the
// weight is 0.
struct TintMode {
    int8_t hue = 0, saturation = 0, lightness = 0;
    uint8_t weight = 0;
    bool operator==(const TintMode& o) const {
        return hue == o.hue && saturation == o.saturation && lightness == o.lightness && weight == o.weight;
    }
};

// The render thread's uploaded models by id.
using UploadedModels = std::unordered_map<int32_t, Model>;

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

// What rendering one renderable into a vertex buffer gave.
enum class RenderableMode : uint8_t {
    // Did not fit: a new buffer is needed.
    DID_NOT_FIT = 1,
    TRIANGLES = 2,
    MODEL_DECORATED = 3,
    MODEL_OUTLINE_ONLY = 4,
    UISCENE_SETTINGS = 5,
};

struct RenderableOutput {
    RenderableMode mode = RenderableMode::TRIANGLES;
    uint32_t triangleVertCount = 0;
    uint32_t outlineVertCount = 0;
    uint32_t tintVertCount = 0;
    UISceneSettings settings;
    TintMode tint;
    // Whether any of the faces written is see-through (opacity below 255).
    bool blended = false;
    uint32_t GetTotalVertCount() const { return triangleVertCount + outlineVertCount + tintVertCount; }
};

struct TriangleRenderable {
    TriangleVertexData vertices[3];
};

// The decoration a highlighted scene model is drawn with: outline and tint
// colour (packed HSL), outline width (0 none) and tint alpha (0 none).
struct RenderableOverlay {
    uint16_t m_colour = 0;
    uint16_t m_outlineWidth = 0;
    uint8_t m_tintAlpha = 0;
};

// One uploaded model to draw this frame, named by its id, with the sort's
// bucket count and depth offset and the transform: camera pitch and yaw,
// the model's own rotation (16.16 sines and cosines), its position from the
// camera and the sort-depth bias.
struct ModelRenderable {
    int32_t modelId = 0;
    long long typeCode = 0;
    int32_t bucketCount = 0;
    int32_t depthOffset = 0;
    int32_t sinPitch = 0, cosPitch = 0, sinYaw = 0, cosYaw = 0, sinRot = 0, cosRot = 0;
    int32_t x = 0, y = 0, z = 0;
    int32_t depthBias = 0;
    // Carried; it has no effect.
    bool pickTest = false;
    // Only the outline and tint of the model, not its faces.
    bool outlineOnly = false;
    RenderableOverlay overlay;

    // Transforms, sorts and writes the model at out[cursor] on (faces, then
    // outline, then tint quad), within maxIndex vertices; a temporary model
    // is dropped from `models` once drawn. A model not uploaded, or one
    // beyond the scratch arrays, writes nothing.
    RenderableOutput Render(TriangleVertexData* out, uint32_t cursor, const RenderState& state, UploadedModels& models,
                            uint32_t maxIndex) const;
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
    static Renderable Model(const ModelRenderable& model) {
        Renderable r;
        r.m_type = RenderableType::MODEL;
        r.m_model = model;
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
    const ModelRenderable& GetModel() const { return m_model; }
    const UISceneSettings& GetUISceneSettings() const { return m_settings; }

    // Writes the renderable at out[cursor] on; mode DID_NOT_FIT when it
    // needs more than the maxIndex vertices the buffer holds.
    RenderableOutput Render(TriangleVertexData* out, uint32_t cursor, const RenderState& state, UploadedModels& models,
                            uint32_t maxIndex) const;

private:
    RenderableType m_type = RenderableType::TRIANGLE;
    TriangleRenderable m_triangle;
    ModelRenderable m_model;
    UISceneSettings m_settings;
};

}  // namespace tvk
