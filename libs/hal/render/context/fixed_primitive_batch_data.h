#pragma once
// The (first vertex, vertex count) batches of one multi-draw, held in place
// for up to N batches; more spill to the heap. The two arrays feed
// RenderContext::DrawMultiPrimitives directly.
#include <cstdint>

#include "tvl/fixed_vector.h"

namespace tvk::render {

template <size_t N = 256>
class FixedPrimitiveBatchData {
public:
    void AddPrimitiveBatch(int32_t first, int32_t count) {
        m_firsts.push_back(first);
        m_counts.push_back(count);
    }
    uint32_t GetBatchCount() const { return uint32_t(m_counts.size()); }
    const int32_t* GetFirstArray() const { return m_firsts.data(); }
    const int32_t* GetCountArray() const { return m_counts.data(); }
    void Clear() {
        m_firsts.clear();
        m_counts.clear();
    }

private:
    fixed_vector<int32_t, N> m_firsts;
    fixed_vector<int32_t, N> m_counts;
};

}  // namespace tvk::render
