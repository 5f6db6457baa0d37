#pragma once
// A classic model as the render thread keeps it, copied from the logic
// thread's lit model once at upload: its vertices, faces and texture-space
// triangles, and per face the three vertices of the triangle buffers with
// their colours, opacity and tint flags prepared (positions and texture
// coordinates are written at every draw).
#include <array>
#include <cstdint>

#include "quellmark/quellrendercore/renderable.h"
#include "tvl/containers/array.h"

namespace tvk {

// Hue, saturation and lightness (-1: keep) and weight; all zero when the
// weight is 0.
struct TintMode {
    int8_t hue = 0, saturation = 0, lightness = 0;
    uint8_t weight = 0;
    bool operator==(const TintMode& o) const {
        return hue == o.hue && saturation == o.saturation && lightness == o.lightness && weight == o.weight;
    }
};

class Model {
public:
    // The model's arrays as the logic thread holds them; an optional array
    // (alphas, textures, texture-space indices, priorities) may be null.
    struct Source {
        int id = 0;
        int vertexCount = 0, faceCount = 0, texturedFaceCount = 0;
        bool temporary = false;
        const int* vertexX = nullptr;
        const int* vertexY = nullptr;
        const int* vertexZ = nullptr;
        const int* faceA = nullptr;
        const int* faceB = nullptr;
        const int* faceC = nullptr;
        const int* colourA = nullptr;
        const int* colourB = nullptr;
        const int* colourC = nullptr;
        const int* textureP = nullptr;
        const int* textureM = nullptr;
        const int* textureN = nullptr;
        const int8_t* faceAlpha = nullptr;
        const int16_t* faceTexture = nullptr;
        const int8_t* faceTextureSpace = nullptr;
        const int8_t* facePriority = nullptr;
        TintMode tint;
        uint16_t tintFaceCount = 0;
    };

    void Init(const Source& source);

    uint32_t m_id = 0;
    uint32_t m_vertexCount = 0, m_faceCount = 0, m_texturedFaceCount = 0;
    TintMode m_tint;
    Array<std::array<TriangleVertexData, 3>> m_faceVertexData;
    Array<int32_t> m_vertexX, m_vertexY, m_vertexZ;
    // -2 in all three marks a hidden face.
    Array<int32_t> m_faceA, m_faceB, m_faceC;
    // Empty: the model has no priorities.
    Array<int8_t> m_facePriorities;
    Array<uint8_t> m_faceAlphas;
    Array<int32_t> m_textureP, m_textureM, m_textureN;
    Array<int16_t> m_faceTextures;
    // 255: the face's own vertices.
    Array<uint8_t> m_faceTextureSpace;
    bool m_temporary = false;
};

}  // namespace tvk
