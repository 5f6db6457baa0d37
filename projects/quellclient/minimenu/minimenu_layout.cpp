// Where the minimenu sits and which row lies under a point.
#include <algorithm>

#include "quellclient/minimenu/minimenu.h"
#include "quellmark/torvik3/jstring/pixfont_generic.h"

namespace tvk::quellmark::minimenu {

namespace {
// How far the pointer may stray outside the menu before it closes.
constexpr int32_t kCloseMargin = 10;
}  // namespace

// An index outside the current entries gives an empty string. The separating space is added only
// when there is a subject name.
std::string Minimenu::GetLine(int32_t index) const {
    if (index < 0 || index >= m_entryCount) return std::string();
    const MinimenuEntry& entry = m_entries[size_t(index)];
    if (entry.GetSubjectName().empty()) return entry.GetVerb();
    return entry.GetVerb() + " " + entry.GetSubjectName();
}

// How far below the menu's top the pointer should start. With a line height of 15 and a start
// index of 2 this is 30 + 7 + 3 = 40, so the menu opens 40 pixels above the pointer. Index 0 puts
// the top edge at the pointer.
int32_t Minimenu::CalculateMouseStartPosition() const {
    const int32_t n = std::clamp(m_startHoverIndex, 0, m_entryCount);
    if (n == 0) return 0;
    return n * m_lineHeight + m_lineHeight / 2 + 3;
}

void Minimenu::CalculateMinimenuDimensions(int32_t x, int32_t y, const MinimenuRect& safe) {
    int32_t width = 0;
    if (m_font != nullptr) {
        width = m_font->StringWid(HEADER_TEXT);
        for (int32_t i = 0; i < m_entryCount; ++i) width = std::max(width, m_font->StringWid(GetLine(i)));
    }
    width += 2 * m_textInset;
    int32_t left = std::max(x - width / 2, safe.left);
    int32_t top = std::max(y - CalculateMouseStartPosition(), safe.top);
    const int32_t height = m_topPadding + (m_entryCount + m_headerLines) * m_lineHeight + 4;
    // Pulled back from the far edges after the near ones: a 100 wide menu opened at x 750 starts
    // at 700, and with a right edge of 765 it moves to 665.
    if (left + width >= safe.right) left = safe.right - width;
    if (top + height >= safe.bottom) top = safe.bottom - height;
    // Taller than the safe area: start at its top and let the bottom run over.
    if (top < safe.top || top >= safe.bottom) top = safe.top;
    m_menuX = left;
    m_menuY = top;
    m_menuWidth = width;
    m_menuHeight = height;
}

// Both side edges count as outside. A row owns its top pixel but not the one at top plus line
// height. Returns -1 when no row is hit.
int32_t Minimenu::EntryAt(int32_t x, int32_t y) const {
    if (x <= m_menuX || x >= m_menuX + m_menuWidth) return -1;
    for (int32_t i = 0; i < m_entryCount; ++i) {
        const int32_t top = RowTop(i);
        if (y >= top && y < top + m_lineHeight) return i;
    }
    return -1;
}

bool Minimenu::IsMouseFarFromMenu(int32_t x, int32_t y) const {
    // A coordinate of -1 stands for no pointer position and must not close the menu.
    if (x == -1 || y == -1) return false;
    return x < m_menuX - kCloseMargin || x > m_menuX + m_menuWidth + kCloseMargin || y < m_menuY - kCloseMargin ||
           y > m_menuY + m_menuHeight + kCloseMargin;
}

}  // namespace tvk::quellmark::minimenu
