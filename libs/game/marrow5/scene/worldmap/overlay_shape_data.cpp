/*
 * Works out the overlay masks by formula when the object is constructed and afterwards only hands
 * out references to them. Generate goes through each shape, rotation and size, asks Covers about
 * each entry and stores the mask row by row. GetShapeData turns the tile size into a table index
 * and returns the stored mask, which lives as long as the object.
 */
#include "game/marrow5/scene/worldmap/overlay_shape_data.h"

#include "core/assert.h"

namespace tvk::game {

namespace {

// The order fixes the last index of m_masks for both Generate and SizeIndex: size 8 is index 0,
// size 1 is index 3.
constexpr unsigned kSizes[OverlayShapeData::SIZES] = {8, 4, 2, 1};

// Whether entry (r, c) of shape s in rotation q is set for a tile of n with
// m = n - 1 and e = n / 2.
bool Covers(unsigned shape, unsigned rotation, int r, int c, int m, int e) {
    // Shape and rotation make one case number, so shape 5 in rotation 2 is case 22. The arithmetic
    // must stay signed: in case 24 at size 8, row 3 gives c <= -1 and sets nothing, while row 7
    // sets columns 0 to 3.
    switch (shape * OverlayShapeData::ROTATIONS + rotation) {
        case 0: return c <= r;
        case 1: return c <= m - r;
        case 2: return c >= r;
        case 3: return c >= m - r;
        case 4: return c <= (m - r) / 2;
        case 5: return c >= 2 * r;
        case 6: return c >= m - r / 2;
        case 7: return c <= 2 * r - m;
        case 8: return c >= m - (m - r) / 2;
        case 9: return c >= 2 * (m - r);
        case 10: return c <= r / 2;
        case 11: return c <= m - 2 * r;
        case 12: return c >= (m - r) / 2;
        case 13: return c <= 2 * r;
        case 14: return c <= m - r / 2;
        case 15: return c >= m - 2 * (m - r);
        case 16: return c <= m - (m - r) / 2;
        case 17: return c <= 2 * (m - r);
        case 18: return c >= r / 2;
        case 19: return c >= m - 2 * r;
        case 20: return c <= e;
        // The middle column counts as covered: at size 8, e is 4 and five columns are set. At size
        // 1 all the terms are 0, so each of the 32 cases sets the single entry.
        case 21: return r <= e;
        case 22: return c >= e;
        case 23: return r >= e;
        case 24: return c <= r - e;
        case 25: return c <= m - r - e;
        case 26: return c >= r + e;
        case 27: return c >= m - r + e;
        case 28: return c >= r - e;
        case 29: return c >= m - r - e;
        case 30: return c <= r + e;
        case 31: return c <= m - r + e;
        default: return false;
    }
}

}  // namespace

unsigned OverlayShapeData::SizeIndex(unsigned size) {
    for (unsigned i = 0; i < SIZES; ++i)
        if (kSizes[i] == size) return i;
    // SIZES is one past the last index and means not found; the caller must test for it before
    // indexing.
    return SIZES;
}

void OverlayShapeData::Generate() {
    for (unsigned s = 0; s < SHAPES; ++s) {
        for (unsigned q = 0; q < ROTATIONS; ++q) {
            for (unsigned i = 0; i < SIZES; ++i) {
                const int n = int(kSizes[i]);
                Array<bool> mask(size_t(n) * size_t(n), false);
                for (int r = 0; r < n; ++r)
                    for (int c = 0; c < n; ++c) mask[size_t(r * n + c)] = Covers(s, q, r, c, n - 1, n / 2);
                m_masks[s][q][i] = std::move(mask);
            }
        }
    }
}

const Array<bool>& OverlayShapeData::GetShapeData(unsigned shapeId, unsigned rotate, unsigned size) const {
    if (shapeId >= SHAPES) TVK_FATAL("shapeID < 8");
    if (rotate >= ROTATIONS) TVK_FATAL("rotate < 4");
    const unsigned index = SizeIndex(size);
    if (index == SIZES) TVK_FATAL("size == 8 || size == 4 || size == 2 || size == 1");
    return m_masks[shapeId][rotate][index];
}

}  // namespace tvk::game
