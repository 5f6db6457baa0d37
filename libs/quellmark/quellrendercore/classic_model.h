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

// The render thread transforms, sorts and writes one model at a time
// through process-wide scratch arrays (render thread only).
class Model {
public:
    // No model asks for more depth buckets than this.
    static constexpr int MAX_MODEL_SIZE = 6000;
    // Vertices (and faces) the scratch arrays hold.
    static constexpr int MAX_VERTS = 6500;
    static constexpr int FACES_PER_BUCKET = 512;
    static constexpr int PRIORITIES = 12;
    static constexpr int FACES_PER_PRIORITY = 2000;
    // Vertices of one face's outline and of a tint quad.
    static constexpr uint32_t OUTLINE_VERTS_PER_FACE = 15;
    static constexpr uint32_t TINT_QUAD_VERTS = 6;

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

    // Whether the model's arrays match its counts and fit the scratch
    // arrays; one that does not (a dense model from asset data) is not
    // drawn, logged once.
    bool FitsScratch() const;
    // Every vertex into camera space and onto the screen (16.16 fixed
    // point sines and cosines).
    void TransformVertices(int zoom, int sinPitch, int cosPitch, int sinYaw, int cosYaw, int sinRot, int cosRot, int x0,
                           int y0, int z0, int depthBias);
    // The visible front faces into depth buckets, with their camera-space
    // positions and texture coordinates written; false when none is. Faces
    // outside the buckets or beyond a full bucket are dropped (logged once).
    bool SortTriangles(int bucketCount, int depthOffset, const RenderState& state);
    // Every visible front face into one bucket, in face order.
    void DummySortTriangles();
    // The sorted faces far to near (with priorities interleaved) from
    // out[first] on; the number of vertices written.
    uint32_t RenderTriangles(uint32_t first, TriangleVertexData* out) const;
    uint32_t GetNumOutlineVerts() const;
    uint32_t RenderOutline(uint32_t first, TriangleVertexData* out, int zoom, int width, uint16_t colour) const;
    // The screen rectangle of every face that is not hidden (back faces
    // too), and that rectangle as two triangles at depth `zoom`.
    void Calculate2DAABB() const;
    uint32_t Render2DAABB(uint32_t first, TriangleVertexData* out, int zoom, uint8_t alpha, uint16_t colour) const;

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
    // Whether any face is see-through (opacity below 255); set by Init.
    bool m_translucent = false;
    // Counts within the scratch arrays and every array of its length; set
    // by Init.
    bool m_fitsScratch = false;
};

}  // namespace tvk
