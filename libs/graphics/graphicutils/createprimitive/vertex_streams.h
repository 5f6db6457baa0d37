#pragma once
// The caller-owned memory the mesh builders write: one pointer per attribute,
// all advanced by one byte stride after each vertex, a null pointer being an
// attribute nobody wants. Only the attribute's own floats are stored, so the
// streams may sit inside a larger interleaved vertex.
#include <cstddef>
#include <cstdint>

#include "core/assert.h"
#include "math/vector/vector2.h"
#include "math/vector/vector3.h"

namespace tvk::graphicutils::detail {

class VertexStreams {
public:
    VertexStreams(math::Vector3T<float>* positions, math::Vector3T<float>* normals, math::Vector2T<float>* texCoords,
                  size_t stride)
        : m_positions(positions), m_normals(normals), m_texCoords(texCoords), m_stride(stride) {}

    // The n-th vertex's streams, for builders that write out of order.
    VertexStreams At(size_t n) const {
        return VertexStreams(Skip(m_positions, n * m_stride), Skip(m_normals, n * m_stride),
                             Skip(m_texCoords, n * m_stride), m_stride);
    }
    math::Vector3T<float>* PositionPointer() const { return m_positions; }
    math::Vector3T<float>* NormalPointer() const { return m_normals; }
    void Position(const math::Vector3T<float>& p) const { Store(m_positions, p); }
    void Normal(const math::Vector3T<float>& n) const { Store(m_normals, n); }
    void TexCoord(float u, float v) const {
        if (m_texCoords == nullptr) return;
        m_texCoords->x = u;
        m_texCoords->y = v;
    }
    void Next() {
        m_positions = Skip(m_positions, m_stride);
        m_normals = Skip(m_normals, m_stride);
        m_texCoords = Skip(m_texCoords, m_stride);
    }

private:
    template <class T>
    static T* Skip(T* p, size_t bytes) {
        return p == nullptr ? nullptr : reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(p) + bytes);
    }
    static void Store(math::Vector3T<float>* at, const math::Vector3T<float>& v) {
        if (at == nullptr) return;
        at->x = v.x;
        at->y = v.y;
        at->z = v.z;
    }

    math::Vector3T<float>* m_positions;
    math::Vector3T<float>* m_normals;
    math::Vector2T<float>* m_texCoords;
    size_t m_stride;
};

// Writes lines and triangles one after another into the caller's index
// memory, counting what it wrote.
template <class Index>
class IndexWriter {
public:
    explicit IndexWriter(Index* out) : m_start(out), m_out(out) {}
    void Line(unsigned a, unsigned b) {
        *m_out++ = Index(a);
        *m_out++ = Index(b);
    }
    void Triangle(unsigned a, unsigned b, unsigned c) {
        *m_out++ = Index(a);
        *m_out++ = Index(b);
        *m_out++ = Index(c);
    }
    size_t Written() const { return size_t(m_out - m_start); }

private:
    Index* m_start;
    Index* m_out;
};

// Adds the base vertex to the `count` indices just written.
template <class Index>
void OffsetIndices(Index* indices, size_t count, Index baseVertex) {
    if (baseVertex == 0) return;
    for (size_t i = 0; i < count; ++i) indices[i] = Index(indices[i] + baseVertex);
}

// What every index builder does around its own pattern: null memory gets
// nothing; otherwise `write` fills it through an IndexWriter, which must
// write exactly the `count` the builder's sizing function promised (the
// caller's buffer is that size), and the base vertex is added to them all.
template <class Index, class Write>
void WriteIndices(Index* indices, Index baseVertex, size_t count, Write&& write) {
    TVK_ASSERT(indices);
    if (indices == nullptr) return;
    IndexWriter<Index> out(indices);
    write(out);
    TVK_ASSERT(out.Written() == count);
    OffsetIndices(indices, count, baseVertex);
}

}  // namespace tvk::graphicutils::detail
