#include "quellmark/quellrendercore/classic_model.h"

namespace tvk {

namespace {

template <class T, class S>
void Copy(Array<T>& out, const S* source, int count) {
    if (source == nullptr) return;
    out = Array<T>(source, source + count);
}

template <class T, class S>
void CopyOptional(Array<T>& out, const S* source, int count) {
    if (source == nullptr) {
        out = Array<T>();
        return;
    }
    out = Array<T>(source, source + count);
}

}  // namespace

void Model::Init(const Source& s) {
    const int vertices = s.vertexCount > 0 ? s.vertexCount : 0;
    const int faces = s.faceCount > 0 ? s.faceCount : 0;
    const int spaces = s.texturedFaceCount > 0 ? s.texturedFaceCount : 0;
    m_id = uint32_t(s.id);
    m_vertexCount = uint32_t(vertices);
    m_faceCount = uint32_t(faces);
    m_texturedFaceCount = uint32_t(spaces);
    m_temporary = s.temporary;
    m_translucent = false;
    m_tint = s.tint.weight != 0 ? s.tint : TintMode();
    Copy(m_vertexX, s.vertexX, vertices);
    Copy(m_vertexY, s.vertexY, vertices);
    Copy(m_vertexZ, s.vertexZ, vertices);
    Copy(m_faceA, s.faceA, faces);
    Copy(m_faceB, s.faceB, faces);
    Copy(m_faceC, s.faceC, faces);
    Copy(m_textureP, s.textureP, spaces);
    Copy(m_textureM, s.textureM, spaces);
    Copy(m_textureN, s.textureN, spaces);
    Copy(m_faceAlphas, s.faceAlpha, faces);
    CopyOptional(m_facePriorities, s.facePriority, faces);
    CopyOptional(m_faceTextures, s.faceTexture, faces);
    CopyOptional(m_faceTextureSpace, s.faceTextureSpace, faces);

    const auto sized = [](const auto& array, int count, bool optional) {
        return array.size() == size_t(count) || (optional && array.empty());
    };
    m_fitsScratch = vertices <= MAX_VERTS && faces <= MAX_VERTS && sized(m_vertexX, vertices, false) &&
                    sized(m_vertexY, vertices, false) && sized(m_vertexZ, vertices, false) &&
                    sized(m_faceA, faces, false) && sized(m_faceB, faces, false) && sized(m_faceC, faces, false) &&
                    sized(m_textureP, spaces, false) && sized(m_textureM, spaces, false) &&
                    sized(m_textureN, spaces, false) && sized(m_faceAlphas, faces, true) &&
                    sized(m_facePriorities, faces, true) && sized(m_faceTextures, faces, true) &&
                    sized(m_faceTextureSpace, faces, true);
    if (!m_fitsScratch) return;

    m_faceVertexData = Array<std::array<TriangleVertexData, 3>>(size_t(faces));
    const bool tinted = m_tint.weight != 0;
    for (int f = 0; f < faces; ++f) {
        std::array<TriangleVertexData, 3>& v = m_faceVertexData[size_t(f)];
        v = {};
        const int a = s.colourA ? s.colourA[f] : 0, b = s.colourB ? s.colourB[f] : 0, c = s.colourC ? s.colourC[f] : 0;
        if (c == -2) {
            m_faceA[size_t(f)] = m_faceB[size_t(f)] = m_faceC[size_t(f)] = -2;
            continue;
        }
        // A face naming a vertex the model does not have is not drawn.
        const auto inRange = [vertices](int32_t index) { return index >= 0 && index < vertices; };
        if (!inRange(m_faceA[size_t(f)]) || !inRange(m_faceB[size_t(f)]) || !inRange(m_faceC[size_t(f)])) {
            m_faceA[size_t(f)] = m_faceB[size_t(f)] = m_faceC[size_t(f)] = -2;
            continue;
        }
        const bool flat = c == -1;
        v[0].colour = uint16_t(a);
        v[1].colour = uint16_t(flat ? a : b);
        v[2].colour = uint16_t(flat ? a : c);
        const bool textured = s.faceTexture != nullptr && s.faceTexture[f] != -1;
        const int alpha = s.faceAlpha ? uint8_t(s.faceAlpha[f]) : 0;
        const uint8_t opacity = textured || alpha == 0 ? 255 : uint8_t(256 - alpha);
        const uint8_t flags = tinted && f < s.tintFaceCount ? 0xFE : 0xFF;
        m_translucent = m_translucent || opacity != 0xFF;
        for (TriangleVertexData& vertex : v) {
            vertex.opacity = opacity;
            vertex.flags = flags;
        }
    }
}

}  // namespace tvk
