#pragma once
// Where an interface image shows anything. The UI programs leave the frame
// as it was under a texel of 0 (transparent black), so the UI quad needs to
// cover only the parts of the image that hold another value: the game view
// in the middle of the interface is transparent, and drawing it would fetch
// and blend every pixel of the view for nothing.
#include <cstdint>
#include <vector>

namespace tvk::quellmark {

// A rectangle of texels [x0, x1) x [y0, y1) of the image.
struct UICoverRect {
    unsigned x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool operator==(const UICoverRect& o) const { return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1; }
};

// The image is looked at in blocks of UI_COVER_BLOCK_WIDTH x
// UI_COVER_BLOCK_HEIGHT texels; a block holding any texel other than 0 is
// covered. With `widen` (the image is scaled to the screen, and the filters
// read up to two texels around a pixel's own) the blocks around a covered
// one are covered too. Covered blocks come back as rectangles: the runs of
// covered blocks of each band of block rows, a run joined with the one of
// the band above where both span the same columns. The rectangles do not
// overlap and stay inside the image.
constexpr unsigned UI_COVER_BLOCK_WIDTH = 32;
constexpr unsigned UI_COVER_BLOCK_HEIGHT = 8;
void FindUICover(const uint32_t* pixels, unsigned width, unsigned height, bool widen, std::vector<UICoverRect>& out);

// The same over a stream of images, each looked at only where it changed:
// told which rows [top, bottom) differ from the image of its last Find (of
// the same size), a finder looks again only at the bands of blocks those
// rows touch and keeps what it saw of the others.
class UICoverFinder {
public:
    struct Rows {
        unsigned top = 0, bottom = 0;
    };
    void Find(const uint32_t* pixels, unsigned width, unsigned height, bool widen, const Rows* changedSinceLast,
              std::vector<UICoverRect>& out);
    // The next Find looks at the whole image.
    void Forget() { m_width = m_height = 0; }

private:
    std::vector<uint8_t> m_shown;  // a block's texels hold anything: per band, per column
    std::vector<uint8_t> m_covered;
    unsigned m_width = 0, m_height = 0;
};

}  // namespace tvk::quellmark
