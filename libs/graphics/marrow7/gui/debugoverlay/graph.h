#pragma once
// A fixed-size ring of integer samples drawn as bars from the right edge
// (newest) leftwards, each coloured by its height on a red-to-green scale,
// against the range of the samples or a fixed one. One bar can be
// highlighted.
#include <cstdint>
#include <vector>

#include "graphics/marrow7/gui/debugoverlay/overlay_draw.h"

namespace tvk {

class Graph {
public:
    static constexpr uint32_t HIGHLIGHT_COLOUR = 0xFFFFFF55u;
    static constexpr uint32_t MISSING_HIGHLIGHT_COLOUR = 0xFF000022u;

    explicit Graph(uint64_t count) : m_values(size_t(count), 0) {}

    void RecordValue(int32_t value);
    void ClearValues();
    // colour: the background, and the alpha of every bar.
    void Draw(OverlayDraw gui, int x, int y, int width, int height, uint32_t colour);

    void SetHighIsGood(bool good) { m_highIsGood = good; }
    void SetFixedRange(int32_t minimum, int32_t maximum) {
        m_fixedRange = true;
        m_fixedMin = minimum;
        m_fixedMax = maximum;
    }
    // Position of the bar to highlight, 0 for the newest; -1 for none.
    void SetHighlightIndex(int32_t index) { m_highlightIndex = index; }
    const std::vector<int32_t>& GetValues() const { return m_values; }
    int32_t GetWriteIndex() const { return m_writeIndex; }

private:
    bool m_highIsGood = false;
    std::vector<int32_t> m_values;
    bool m_fixedRange = false;
    int32_t m_fixedMin = 0;
    int32_t m_fixedMax = 0;
    int32_t m_writeIndex = 0;
    int32_t m_highlightIndex = -1;
};

}  // namespace tvk
