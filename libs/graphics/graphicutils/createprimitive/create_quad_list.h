#pragma once
// Index lists for quads of four consecutive vertices given in the order
// corner 0, 1, 2, 3: quad k, with v = 4k, is the triangles (v + 2, v + 1, v)
// and (v + 3, v + 2, v). The GUI batches and the debug and particle
// renderers index their quads with it.
#include <cstddef>
#include <limits>

#include "core/assert.h"
#include "tvl/containers/array.h"

namespace tvk::graphicutils {

constexpr size_t GetQuadListIndexCount(size_t quadCount) { return 6 * quadCount; }

// Resizes `out` to 6 * quadCount indices; the last vertex must be indexable.
template <class IndexType, class Allocator>
void CreateQuadListIndices(Array<IndexType, Allocator>& out, size_t quadCount) {
    TVK_ASSERT_MSG((quadCount * 4) - 1 <= std::numeric_limits<IndexType>::max(),
                   "quadCount exceeds what can be indexed using IndexType");
    out.set_max_size(GetQuadListIndexCount(quadCount),
                     Array<IndexType, Allocator>::RESIZE_EXISTING | Array<IndexType, Allocator>::UNINITIALISED);
    IndexType* p = out.data();
    for (size_t k = 0; k < quadCount; ++k) {
        const IndexType v = IndexType(4 * k);
        *p++ = IndexType(v + 2);
        *p++ = IndexType(v + 1);
        *p++ = v;
        *p++ = IndexType(v + 3);
        *p++ = IndexType(v + 2);
        *p++ = v;
    }
}

}  // namespace tvk::graphicutils
