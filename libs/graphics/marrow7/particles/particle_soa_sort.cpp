/*
 * Sorts the particles of one ParticleData in place, where a particle is one index shared by eleven
 * parallel arrays. The iterators yield reference proxies, and assigning one temporary proxy to
 * another swaps the two particles in each array, so the sort needs no temporary storage for
 * particles. SortParticleData checks the distances and starts FarToNearSort, whose steps all move
 * data through Swap. The distances serve as sort keys and are themselves swapped, so they have to
 * be filled in before the call.
 */
#include "graphics/marrow7/particles/particle_soa_sort.h"

#include <utility>

namespace tvk::graphics::helpers {

// The constructor, the value assignment and the swap below name the same eleven arrays. An array
// missing from one of them would fall out of step with the rest once particles move.
ParticleDataValueProxy::ParticleDataValueProxy(uint32_t i, const ParticleData& d)
    : m_seed(d.m_seeds[i]),
      m_normalisedAge(d.m_normalisedAges[i]),
      m_inverseLifetime(d.m_inverseLifetimes[i]),
      m_rotation(d.m_rotations[i]),
      m_viewDistance(d.m_viewDistances[i]),
      m_positionAndCreationTime(d.m_positionsAndCreationTimes[i]),
      m_cornerOffsets(d.m_cornerOffsets[i]),
      m_velocity(d.m_velocities[i]),
      m_colour(d.m_colours[i]),
      m_materialSlotAndRotation(d.m_materialSlotsAndRotations[i]),
      m_uvAnimation(d.m_uvAnimations[i]) {}

ParticleDataRefProxy& ParticleDataRefProxy::operator=(const ParticleDataValueProxy& v) {
    ParticleData& d = *m_data;
    const uint32_t i = m_index;
    d.m_seeds[i] = v.m_seed;
    d.m_normalisedAges[i] = v.m_normalisedAge;
    d.m_inverseLifetimes[i] = v.m_inverseLifetime;
    d.m_rotations[i] = v.m_rotation;
    d.m_viewDistances[i] = v.m_viewDistance;
    d.m_positionsAndCreationTimes[i] = v.m_positionAndCreationTime;
    d.m_cornerOffsets[i] = v.m_cornerOffsets;
    d.m_velocities[i] = v.m_velocity;
    d.m_colours[i] = v.m_colour;
    d.m_materialSlotsAndRotations[i] = v.m_materialSlotAndRotation;
    d.m_uvAnimations[i] = v.m_uvAnimation;
    return *this;
}

ParticleDataRefProxy& ParticleDataRefProxy::operator=(ParticleDataRefProxy&& other) {
    // The two proxies are used as bare indices into one set of arrays, so both must refer to the
    // same ParticleData.
    TVK_ASSERT_MSG(m_data == other.m_data, "m_particleData == other.m_particleData");
    ParticleData& d = *m_data;
    const uint32_t a = m_index;
    const uint32_t b = other.m_index;
    if (a == b) return *this;
    std::swap(d.m_seeds[a], d.m_seeds[b]);
    std::swap(d.m_normalisedAges[a], d.m_normalisedAges[b]);
    std::swap(d.m_inverseLifetimes[a], d.m_inverseLifetimes[b]);
    std::swap(d.m_rotations[a], d.m_rotations[b]);
    std::swap(d.m_viewDistances[a], d.m_viewDistances[b]);
    std::swap(d.m_positionsAndCreationTimes[a], d.m_positionsAndCreationTimes[b]);
    std::swap(d.m_cornerOffsets[a], d.m_cornerOffsets[b]);
    std::swap(d.m_velocities[a], d.m_velocities[b]);
    std::swap(d.m_colours[a], d.m_colours[b]);
    std::swap(d.m_materialSlotsAndRotations[a], d.m_materialSlotsAndRotations[b]);
    std::swap(d.m_uvAnimations[a], d.m_uvAnimations[b]);
    return *this;
}

namespace {

// An introspective sort over the iterators: quicksort with a median of
// three, heap sort past the depth limit, insertion sort for short runs.
// Only the distances are compared; every move is a swap of whole particles.
class FarToNearSort {
public:
    // The keys are a reference to the live distance array, not a copy, so after a swap they still
    // match the particles at their indices.
    explicit FarToNearSort(ParticleData& data) : m_data(data), m_keys(data.m_viewDistances) {}

    void Run() {
        const uint32_t n = m_data.GetCount();
        int depth = 0;
        // Allows two levels for each halving of n: 1000 particles take nine halvings to reach 1,
        // so the depth is 18.
        for (uint32_t m = n; m > 1; m >>= 1) depth += 2;
        Quick(ParticleSOAIterator(0, &m_data), ParticleSOAIterator(n, &m_data), depth);
    }

private:
    static constexpr int64_t SHORT_RUN = 16;

    bool Before(uint32_t a, uint32_t b) const { return m_keys[a] > m_keys[b]; }
    // Dereferencing gives temporaries, which select the swapping move assignment; nothing is
    // overwritten here.
    void Swap(uint32_t a, uint32_t b) { *ParticleSOAIterator(a, &m_data) = *ParticleSOAIterator(b, &m_data); }

    void Quick(ParticleSOAIterator first, ParticleSOAIterator last, int depth) {
        while (last - first > SHORT_RUN) {
            // Uneven splits have used up the depth, so heap sort finishes this run and keeps the
            // worst case at n log n.
            if (depth-- == 0) {
                Heap(first.GetIndex(), last.GetIndex());
                return;
            }
            const uint32_t lo = first.GetIndex();
            const uint32_t hi = last.GetIndex() - 1;
            const uint32_t mid = lo + (hi - lo) / 2;
            // Median of three to the front, as the pivot.
            if (Before(mid, lo)) Swap(mid, lo);
            // Distances 3, 9, 5 at lo, mid, hi become 9, 5, 3, and the last swap makes them 5, 9,
            // 3, with the median 5 as pivot at lo.
            if (Before(hi, lo)) Swap(hi, lo);
            if (Before(hi, mid)) Swap(hi, mid);
            Swap(lo, mid);
            const float pivot = m_keys[lo];
            uint32_t i = lo + 1;
            uint32_t j = hi;
            for (;;) {
                while (i <= j && m_keys[i] > pivot) ++i;
                while (j > lo && pivot > m_keys[j]) --j;
                // Both scans also stop on keys equal to the pivot, so a run of equal distances
                // splits near its middle.
                if (i >= j) break;
                Swap(i, j);
                ++i;
                --j;
            }
            // Index j now holds the last key not below the pivot, so this swap puts the pivot in
            // its final place and neither side includes it.
            Swap(lo, j);
            // Recurse into the smaller side, loop on the larger.
            const ParticleSOAIterator split(j, &m_data);
            // Recursing only into the smaller side keeps the stack depth logarithmic.
            if (split - first < last - split) {
                Quick(first, split, depth);
                first = split + 1;
            } else {
                Quick(split + 1, last, depth);
                last = split;
            }
        }
        Insertion(first.GetIndex(), last.GetIndex());
    }

    void Insertion(uint32_t lo, uint32_t hi) {
        for (uint32_t i = lo + 1; i < hi; ++i) {
            for (uint32_t j = i; j > lo && Before(j, j - 1); --j) Swap(j, j - 1);
        }
    }

    // Sift-down heap of the run: the nearest on top, so the far ones are
    // left at the front.
    void Sift(uint32_t lo, uint32_t root, uint32_t count) {
        for (;;) {
            uint32_t child = 2 * root + 1;
            if (child >= count) return;
            // Picks the nearer child, since Before means farther.
            if (child + 1 < count && Before(lo + child, lo + child + 1)) ++child;
            if (!Before(lo + root, lo + child)) return;
            Swap(lo + root, lo + child);
            root = child;
        }
    }
    void Heap(uint32_t lo, uint32_t hi) {
        const uint32_t count = hi - lo;
        for (uint32_t i = count / 2; i-- > 0;) Sift(lo, i, count);
        // Each round moves the nearest remaining particle behind the shrinking heap: 2, 7, 4
        // becomes 4, 7, 2 and then 7, 4, 2.
        for (uint32_t end = count; end-- > 1;) {
            Swap(lo, lo + end);
            Sift(lo, 0, end);
        }
    }

    ParticleData& m_data;
    const std::vector<float>& m_keys;
};

}  // namespace

void SortParticleData(ParticleData& data) {
    if (data.m_viewDistances.size() != data.GetCount() || data.GetCount() < 2) return;
    FarToNearSort(data).Run();
}

}  // namespace tvk::graphics::helpers
