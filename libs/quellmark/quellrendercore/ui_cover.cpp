/*
 * Reduces an image to rectangles around its non-zero texels in three steps: mark each block that
 * holds one, spread the marks to neighbouring blocks if asked, then turn each band's marks into
 * runs and join equal runs downwards. The marks and the image size stay in the finder between
 * calls, so a later call can read only the bands whose rows changed. Spreading works on a separate
 * array, because the next call builds on the marks as they were before it.
 */
#include "quellmark/quellrendercore/ui_cover.h"

#include <algorithm>

namespace tvk::quellmark {

namespace {

// Whether any of n texels is not 0 (an OR the compiler vectorises).
inline bool AnyShown(const uint32_t* texels, unsigned n) {
    uint32_t any = 0;
    for (unsigned i = 0; i < n; ++i) any |= texels[i];
    return any != 0;
}

}  // namespace

// A fresh finder remembers no size and is given no changed rows, so it reads the whole image.
void FindUICover(const uint32_t* pixels, unsigned width, unsigned height, bool widen, std::vector<UICoverRect>& out) {
    UICoverFinder().Find(pixels, width, height, widen, nullptr, out);
}

void UICoverFinder::Find(const uint32_t* pixels, unsigned width, unsigned height, bool widen,
                         const Rows* changedSinceLast, std::vector<UICoverRect>& out) {
    out.clear();
    if (pixels == nullptr || width == 0 || height == 0) {
        // Sizes of 0 never get past this check, so a forgotten size matches no later image and
        // forces a full look.
        Forget();
        return;
    }
    const unsigned columns = (width + UI_COVER_BLOCK_WIDTH - 1) / UI_COVER_BLOCK_WIDTH;
    const unsigned bands = (height + UI_COVER_BLOCK_HEIGHT - 1) / UI_COVER_BLOCK_HEIGHT;
    // The bands to look at: all of them, unless the last image was of this
    // size and only some rows changed since.
    unsigned firstBand = 0, endBand = bands;
    if (changedSinceLast != nullptr && m_width == width && m_height == height) {
        const unsigned top = std::min(changedSinceLast->top, height);
        const unsigned bottom = std::min(changedSinceLast->bottom, height);
        // With bands of 8 rows, rows [40, 41) give band 5 up to but not including 6. An empty
        // range gives no bands, and the old marks stand.
        firstBand = top < bottom ? top / UI_COVER_BLOCK_HEIGHT : 0;
        endBand = top < bottom ? (bottom + UI_COVER_BLOCK_HEIGHT - 1) / UI_COVER_BLOCK_HEIGHT : 0;
    } else {
        m_shown.assign(size_t(columns) * bands, 0);
    }
    m_width = width;
    m_height = height;
    for (unsigned band = firstBand; band < endBand; ++band) {
        uint8_t* marks = m_shown.data() + size_t(band) * columns;
        // Cleared before looking, so a block whose last shown texel was wiped loses its mark.
        std::fill(marks, marks + columns, uint8_t(0));
        const unsigned top = band * UI_COVER_BLOCK_HEIGHT;
        const unsigned bottom = std::min(top + UI_COVER_BLOCK_HEIGHT, height);
        unsigned open = columns;  // blocks of the band not yet known to show anything
        for (unsigned row = top; row < bottom && open > 0; ++row) {
            const uint32_t* line = pixels + size_t(row) * width;
            for (unsigned c = 0; c < columns; ++c) {
                if (marks[c]) continue;
                const unsigned x = c * UI_COVER_BLOCK_WIDTH;
                // The last column may be narrower than a block: at width 101 it starts at x = 96
                // and has 5 texels to read.
                if (AnyShown(line + x, std::min(UI_COVER_BLOCK_WIDTH, width - x))) {
                    marks[c] = 1;
                    --open;
                }
            }
        }
    }
    std::vector<uint8_t>& covered = m_covered;
    covered = m_shown;
    if (widen) {
        for (unsigned band = 0; band < bands; ++band)
            for (unsigned c = 0; c < columns; ++c) {
                if (!m_shown[size_t(band) * columns + c]) continue;
                // The clamps keep unsigned indices from wrapping below 0 and from passing the last
                // block. Marks are read from m_shown and written to covered, so a spread mark does
                // not spread further.
                for (unsigned b = band > 0 ? band - 1 : 0; b <= std::min(band + 1, bands - 1); ++b)
                    for (unsigned k = c > 0 ? c - 1 : 0; k <= std::min(c + 1, columns - 1); ++k)
                        covered[size_t(b) * columns + k] = 1;
            }
    }
    // Runs of each band; a run that spans the same blocks as one of the band
    // above grows that rectangle downwards. Both lists are in column order.
    std::vector<size_t> above, current;
    for (unsigned band = 0; band < bands; ++band) {
        const uint8_t* marks = covered.data() + size_t(band) * columns;
        const unsigned top = band * UI_COVER_BLOCK_HEIGHT;
        const unsigned bottom = std::min(top + UI_COVER_BLOCK_HEIGHT, height);
        current.clear();
        size_t next = 0;
        for (unsigned c = 0; c < columns;) {
            if (!marks[c]) {
                ++c;
                continue;
            }
            unsigned end = c;
            while (end < columns && marks[end]) ++end;
            const unsigned x0 = c * UI_COVER_BLOCK_WIDTH, x1 = std::min(end * UI_COVER_BLOCK_WIDTH, width);
            while (next < above.size() && out[above[next]].x0 < x0) ++next;
            if (next < above.size() && out[above[next]].x0 == x0 && out[above[next]].x1 == x1) {
                // The lists hold indices into out rather than pointers, as push_back may move its
                // elements.
                out[above[next]].y1 = bottom;
                current.push_back(above[next++]);
            } else {
                out.push_back({x0, top, x1, bottom});
                current.push_back(out.size() - 1);
            }
            c = end;
        }
        // Only runs of this band can grow in the next one, so an empty band ends every rectangle
        // above it.
        above.swap(current);
    }
}

}  // namespace tvk::quellmark
