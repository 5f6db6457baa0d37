#pragma once
// One animated scalar of a key-frame set: keys sorted by frame, evaluated
// between keys as a cubic segment (weighted Bezier or Hermite) and outside
// them by an infinity behaviour. Curves are read once and shared read-only
// between threads; each caller keeps its own segment cache entries, which
// hold the cubic of the last segment so that sampling nearby times costs one
// check and one cubic.
#include <cstdint>
#include <vector>

#include "bytepacking/packet.h"
#include "graphics/marrow7/animation/anim_key.h"
#include "heap/bucket_allocators.h"
#include "tvl/containers/array.h"
#include "tvl/containers/default_allocator.h"
#include "tvl/containers/wrap_array.h"

namespace tvk::graphics {

struct AnimCurveSegmentCacheData {
    int32_t m_keyIndex = -1;  // key starting the cached segment; -1: none
    bool m_linear = false;    // weighted handles at exactly a third and two thirds
    float m_xStart = 0.0f;
    float m_xEnd = 0.0f;
    // Weighted: time and value of the parameter, element k for power k.
    // Hermite: the value cubic in x, highest power first.
    float m_xCoefficients[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float m_yCoefficients[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

class AnimCurve {
public:
    enum Infinity : uint8_t { CONSTANT = 0, LINEAR = 1, CYCLE = 2, CYCLE_OFFSET = 3, OSCILLATE = 4 };

    // Reads the curve record and returns its key count. A record whose keys
    // run past the data leaves the curve without keys (the packet reports
    // it); keys out of time order do too, and give -1.
    int LoadFromPacket(Packet& packet);

    // The value every evaluation uses: 0 without keys, the pre value before
    // the first key, the post value after the last, the curve in between.
    float GetValue(float t, AnimCurveSegmentCacheData& entry) const;

    int GetNumKeys() const { return int(m_keys.size()); }
    int GetStart() const { return m_keys.empty() ? 0 : m_keys[0].m_time; }
    int GetEnd() const { return m_keys.empty() ? 0 : m_keys[m_keys.size() - 1].m_time; }
    int GetDuration() const { return GetEnd() - GetStart(); }
    const AnimKey* GetKeyFromIndex(int index) const;
    int GetKeyIndexAtTime(float t, const AnimCurveSegmentCacheData& entry) const;
    const AnimKey* GetKeyAtTime(float t, AnimCurveSegmentCacheData& entry) const;
    const AnimKey* GetNextKey(float t, AnimCurveSegmentCacheData& entry) const;
    const Array<AnimKey>& GetKeyList() const { return m_keys; }
    bool IsWeighted() const { return m_weighted; }
    uint8_t GetPreInfinity() const { return m_preInfinity; }
    uint8_t GetPostInfinity() const { return m_postInfinity; }
    float GetPreValue() const { return m_preValue; }
    float GetPostValue() const { return m_postValue; }

    // Building curves in code (tests, tools): keys ascending by time; the pre
    // and post values are computed as after loading.
    void SetKeys(const std::vector<AnimKey>& keys, bool weighted, uint8_t preInfinity, uint8_t postInfinity);

private:
    void ComputePrePostValues();

    float m_preValue = 0.0f;
    float m_postValue = 0.0f;
    uint8_t m_unused = 0;
    bool m_weighted = false;
    uint8_t m_preInfinity = CONSTANT;
    uint8_t m_postInfinity = CONSTANT;
    Array<AnimKey> m_keys;
};

struct AnimCurveSampler {
    static float SampleCurve(const AnimCurve* curve, float t, AnimCurveSegmentCacheData& entry);
    static float SampleInfinities(const AnimCurve* curve, float t, bool pre, AnimCurveSegmentCacheData& entry);
    static void BezierCreate(const AnimCurve* curve, float x[4], float y[4], AnimCurveSegmentCacheData& entry);
    static void HermiteCreate(const AnimCurve* curve, float x[4], float y[4], AnimCurveSegmentCacheData& entry);
    static float SampleBezier(const AnimCurveSegmentCacheData* entry, float t);
    static float SampleHermite(const AnimCurveSegmentCacheData* entry, float t);
    static void CheckMonotonic(float& u1, float& u2);
    static void BezierToPower(float a, float b, float c, float d, float* p3, float* p2, float* p1, float* p0);
    static void ConstrainInsideBounds(float& a, float& b);
};

using AnimCurveGroups = std::vector<std::vector<AnimCurve>>;
using AnimCurveCacheArrays = WrapArray<WrapArray<AnimCurveSegmentCacheData>>;

// Segment cache entries for every curve of a group of curve lists: element c
// of view g is the entry of curve c of list g.
class AnimCurveSegmentCacheBase {
public:
    virtual ~AnimCurveSegmentCacheBase() = default;
    virtual void AllocateCache(const AnimCurveGroups& groups) = 0;
    virtual void Reset() = 0;
    virtual AnimCurveCacheArrays GetCacheArrays() = 0;
    bool IsReady() const { return m_isReady; }

protected:
    bool m_isReady = false;
};

template <class Allocator>
class AnimCurveSegmentCache final : public AnimCurveSegmentCacheBase {
public:
    AnimCurveSegmentCache() = default;
    explicit AnimCurveSegmentCache(const AnimCurveGroups& groups) { AllocateCache(groups); }

    void AllocateCache(const AnimCurveGroups& groups) override {
        TVK_ASSERT(!m_isReady);
        if (m_entries.size() != groups.size()) {
            m_entries = Array<Array<AnimCurveSegmentCacheData, Allocator>, Allocator>(groups.size());
            m_views = Array<WrapArray<AnimCurveSegmentCacheData>, Allocator>(groups.size());
        }
        for (size_t g = 0; g < groups.size(); ++g) {
            Array<AnimCurveSegmentCacheData, Allocator>& inner = m_entries[g];
            if (inner.size() == groups[g].size()) {
                for (uint64_t c = 0; c < inner.size(); ++c) inner[c] = AnimCurveSegmentCacheData();
            } else {
                inner = Array<AnimCurveSegmentCacheData, Allocator>(groups[g].size());
            }
            m_views[g] = WrapArray<AnimCurveSegmentCacheData>(inner.data(), inner.size());
        }
        m_isReady = true;
    }
    void Reset() override { m_isReady = false; }
    AnimCurveCacheArrays GetCacheArrays() override { return AnimCurveCacheArrays(m_views.data(), m_views.size()); }

private:
    Array<Array<AnimCurveSegmentCacheData, Allocator>, Allocator> m_entries;
    Array<WrapArray<AnimCurveSegmentCacheData>, Allocator> m_views;
};

using AnimCurveSegmentCacheGeneral = AnimCurveSegmentCache<DefaultAllocator>;
using AnimCurveSegmentCacheBucket = AnimCurveSegmentCache<BucketAllocatorEASTL>;

}  // namespace tvk::graphics
