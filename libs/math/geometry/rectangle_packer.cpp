/*
 * Hands out places in a fixed area by moving space between a list of free rectangles and a map of
 * filled ones keyed by id. addRectangle asks getBestFitIndex for a free entry, replaces it with
 * its leftovers and records the place; removeRectangle puts the place back. The free entries never
 * overlap, and m_freeArea stays equal to their summed area. A request can still fail with enough
 * area left, because one single entry must hold it.
 */
#include "math/geometry/rectangle_packer.h"

#include <algorithm>
#include <limits>

#include "core/assert.h"

namespace tvk::math {

RectanglePacker::RectanglePacker(int32_t width, int32_t height)
    : m_width(width), m_height(height), m_freeArea(width * height), m_rectsFree{Rect<int>(0, 0, width, height)} {}

int32_t RectanglePacker::getBestFitIndex(int32_t width, int32_t height) const {
    int32_t best = -1;
    int32_t bestScore = std::numeric_limits<int32_t>::max();
    for (size_t i = 0; i < m_rectsFree.size(); ++i) {
        const Rect<int>& free = m_rectsFree[i];
        // Returns early because a non-exact entry can also score 0: for 16x24, a 16x40 entry gives
        // min(0, 16) = 0.
        if (free.width == width && free.height == height) return int32_t(i);
        // Negative when either side is too short. The strict comparison below keeps the earliest
        // entry among equal scores.
        const int32_t score = std::min(free.width - width, free.height - height);
        if (score >= 0 && score < bestScore) {
            best = int32_t(i);
            bestScore = score;
        }
    }
    return best;
}

bool RectanglePacker::addRectangle(uint64_t& id, Rect<int>& rect, int32_t width, int32_t height) {
    TVK_ASSERT_MSG(width > 0 && height > 0, "RectanglePacker.addRectangle - Unable to add rect, invalid dimensions (%ix%i)",
                   width, height);
    if (width <= 0 || height <= 0) return false;
    const int32_t index = getBestFitIndex(width, height);
    if (index < 0) return false;
    // Copied, since the erase below invalidates references into the vector.
    const Rect<int> free = m_rectsFree[size_t(index)];
    m_rectsFree.erase(m_rectsFree.begin() + index);
    const int32_t dw = free.width - width;
    const int32_t dh = free.height - height;
    // The larger leftover gets the full-length piece. Placing 16x40 in 64x64 leaves dw = 48 and dh
    // = 24, so the right piece is 48x64 and the bottom one 16x24.
    if (dw < dh) {
        if (dw >= 1) m_rectsFree.emplace_back(free.x + width, free.y, dw, height);
        if (dh > 0) m_rectsFree.emplace_back(free.x, free.y + height, free.width, dh);
    } else {
        if (dw >= 1) m_rectsFree.emplace_back(free.x + width, free.y, dw, free.height);
        if (dh > 0) m_rectsFree.emplace_back(free.x, free.y + height, width, dh);
    }
    rect = Rect<int>(free.x, free.y, width, height);
    // Starts from -1, so the first id is 0; removal does not make an id available again.
    id = uint64_t(++m_lastRectangleID);
    m_rectsFilled[id] = rect;
    m_freeArea -= width * height;
    return true;
}

void RectanglePacker::removeRectangle(uint64_t id) {
    auto it = m_rectsFilled.find(id);
    TVK_ASSERT_MSG(it != m_rectsFilled.end(), "RectanglePacker.removeRectangle - unable to remove, no rectangle found with ID %i",
                   int(id));
    if (it == m_rectsFilled.end()) return;
    m_rectsFree.insert(m_rectsFree.begin(), it->second);
    m_freeArea += it->second.width * it->second.height;
    m_rectsFilled.erase(it);
}

Rect<float> RectanglePacker::Usage(const Rect<int>& rect) const {
    return Rect<float>(float(rect.x) / float(m_width), float(rect.y) / float(m_height), float(rect.width) / float(m_width),
                       float(rect.height) / float(m_height));
}

void RectanglePacker::getAvailableUsageRectangles(std::vector<Rect<float>>& out) const {
    out.clear();
    for (const Rect<int>& free : m_rectsFree) out.push_back(Usage(free));
}

void RectanglePacker::getFilledUsageRectanglesByID(std::vector<Rect<float>>& out, const std::vector<uint64_t>& ids) const {
    out.clear();
    for (uint64_t id : ids) {
        auto it = m_rectsFilled.find(id);
        TVK_ASSERT_MSG(it != m_rectsFilled.end(), "RectanglePacker.getFilledUsageRectanglesByID - no rectangle found with ID %i",
                       int(id));
        // Unknown ids are skipped, so out can be shorter than ids and its positions need not
        // match.
        if (it != m_rectsFilled.end()) out.push_back(Usage(it->second));
    }
}

}  // namespace tvk::math
