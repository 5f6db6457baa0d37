#pragma once
// The surface of one tile layer (a "source") and the two value types the
// ground mesh is cut into before it is packed for the GPU: a vertex that
// carries its source, position and normal, and a triangle that carries the
// source of the layer it belongs to.
#include <cstdint>

#include "math/vector/vector3.h"

namespace tvk::graphics {

// Tag of the empty source's constructor.
struct TerrainEmptyInit {};

struct TerrainBaseData {
    TerrainBaseData() = default;
    explicit TerrainBaseData(TerrainEmptyInit)
        : m_materialID(-1), m_materialSettingsSlot(0), m_textureScale(512.0f), m_colour(0), m_vertexColour(0),
          m_blend(true), m_priority(-1) {}

    // The colour's low byte is the layer's alpha; 0 marks it absent.
    bool IsPresent() const { return (m_colour & 0xFFu) != 0; }
    bool HasVertexColour() const { return (m_vertexColour & 0xFFu) != 0; }

    int32_t m_materialID = -1;
    // Low byte x, high byte y in the atlas's material-settings texture.
    uint16_t m_materialSettingsSlot = 0;
    float m_textureScale = 1.0f;
    uint32_t m_colour = 0;        // 0xRRGGBBAA, material whiteness and brightness applied
    uint32_t m_vertexColour = 0;  // 0xRRGGBBAA written into the vertices
    uint32_t m_auxValue = 0;      // carried for the terrain builder, never read here
    float m_fogProportion = 0.0f;
    bool m_blend = true;
    int32_t m_priority = 0;
    bool m_hasEmissiveMap = false;
    bool m_hasSpecularMap = false;
    uint8_t m_whiteness = 0;
    uint8_t m_brightness = 0;
};

struct TerrainVertex {
    TerrainBaseData m_source;
    math::Vector3T<float> m_position{0.0f, 0.0f, 0.0f};
    math::Vector3T<float> m_normal{0.0f, 0.0f, 0.0f};
};

struct TerrainTriangle {
    TerrainBaseData m_source;
    bool m_hasSource = false;
};

// The look of a surface, which vertices and triangles both take.
inline void CopySurfaceLook(TerrainBaseData& to, const TerrainBaseData& from) {
    to.m_colour = from.m_colour;
    to.m_vertexColour = from.m_vertexColour;
    to.m_materialID = from.m_materialID;
    to.m_textureScale = from.m_textureScale;
    to.m_whiteness = from.m_whiteness;
    to.m_brightness = from.m_brightness;
}

// The surface fields a vertex takes from a source.
inline void CopyVertexSource(TerrainBaseData& to, const TerrainBaseData& from) {
    CopySurfaceLook(to, from);
    to.m_auxValue = from.m_auxValue;
    to.m_fogProportion = from.m_fogProportion;
}

inline void CopyVertexLocationAndNormal(TerrainVertex& to, const TerrainVertex& from) {
    to.m_position = from.m_position;
    to.m_normal = from.m_normal;
}

inline void CopyVertex(TerrainVertex& to, const TerrainVertex& from) {
    CopyVertexSource(to.m_source, from.m_source);
    CopyVertexLocationAndNormal(to, from);
}

// The surface fields a triangle takes from its layer.
inline void CopyTriangleSource(TerrainBaseData& to, const TerrainBaseData& from) {
    CopySurfaceLook(to, from);
    to.m_priority = from.m_priority;
    to.m_blend = from.m_blend;
}

}  // namespace tvk::graphics
