#pragma once
// Packs rectangles into a fixed area: each goes into the best-fitting free
// rectangle (an exact fit at once, else the smallest leftover along the
// tighter side), which is split into a right and a bottom piece. Freed
// rectangles return to the front of the free list and are never merged.
#include <cstdint>
#include <map>
#include <vector>

#include "math/geometry/rect.h"

namespace tvk::math {

class RectanglePacker {
public:
    RectanglePacker(int32_t width, int32_t height);

    // True, with the new id and place, when a free rectangle holds w x h.
    bool addRectangle(uint64_t& id, Rect<int>& rect, int32_t width, int32_t height);
    void removeRectangle(uint64_t id);
    // The free rectangle to use, or -1.
    int32_t getBestFitIndex(int32_t width, int32_t height) const;
    // In fractions of the packer's size.
    void getAvailableUsageRectangles(std::vector<Rect<float>>& out) const;
    void getFilledUsageRectanglesByID(std::vector<Rect<float>>& out, const std::vector<uint64_t>& ids) const;

    const std::vector<Rect<int>>& GetFreeRectangles() const { return m_rectsFree; }
    int32_t GetFreeArea() const { return m_freeArea; }

private:
    Rect<float> Usage(const Rect<int>& rect) const;

    int32_t m_width;
    int32_t m_height;
    int32_t m_freeArea;
    int32_t m_lastRectangleID = -1;
    std::vector<Rect<int>> m_rectsFree;
    std::map<uint64_t, Rect<int>> m_rectsFilled;
};

}  // namespace tvk::math
