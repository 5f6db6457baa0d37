// Font construction: the two metrics forms, the kerning table built from the
// form-B row gaps, the derived vertical metrics and the per-code lookups.
#include <algorithm>
#include <climits>
#include <utility>

#include "core/assert.h"
#include "core/no_coverage.h"
#include "logger/logger.h"
#include "quellmark/torvik3/jstring/char_mapping.h"
#include "quellmark/torvik3/jstring/pixfont_generic.h"

namespace tvk::quellmark::jstring {
namespace {

// Form A is one advance byte per code followed by a single baseline byte, 256 + 1.
constexpr size_t kFormASize = 257;
// Form B opens with three 256-byte tables: advances, row counts and first rows, 3 * 256 = 768. The
// left gap rows of the 256 codes follow, then the right gap rows.
constexpr size_t kFormBHeader = 768;

// The lookups index these arrays with codes up to 255, so a shorter one is grown with its values
// kept; a longer one stays as it is.
void PadTo256(Array<int32_t>& a) {
    if (a.size() < 256) a.set_max_size(256, Array<int32_t>::RESIZE_EXISTING | Array<int32_t>::KEEP_EXISTING);
}

// Reads bytes 256 to 511, so the caller must check the header length first. The sum is at most 256
// * 255 = 65,280.
uint64_t SumOfRowCounts(const uint8_t* metrics) {
    uint64_t sum = 0;
    for (int c = 0; c < 256; ++c) sum += metrics[256 + c];
    return sum;
}

}  // namespace

PixfontGeneric::PixfontGeneric(Array<uint8_t>&& metrics, Array<int32_t>&& offsetsX, Array<int32_t>&& offsetsY,
                               Array<int32_t>&& widths, Array<int32_t>&& heights, const SharedArray<uint32_t>& palette,
                               Glyphs&& glyphs)
    : m_glyphs(std::move(glyphs)),
      m_glyphWidths(std::move(widths)),
      m_glyphHeights(std::move(heights)),
      m_glyphOffsetsX(std::move(offsetsX)),
      m_glyphOffsetsY(std::move(offsetsY)) {
    (void)palette;
    if (m_glyphs.size() != 256) LOG_DEBUG("Expected exactly 256 images");
    PadTo256(m_glyphWidths);
    PadTo256(m_glyphHeights);
    PadTo256(m_glyphOffsetsX);
    PadTo256(m_glyphOffsetsY);
    const Array<uint8_t> bytes(std::move(metrics));
    // Has to run before ComputeDerivedMetrics, which measures everything from m_baseline.
    UnpackMetrics(bytes);
    ComputeDerivedMetrics();
}

// Size alone tells the forms apart, and form B may be longer than its tables need. Each counted
// row takes one byte on the left and one on the right: with 10 rows in total the minimum is 768 +
// 20 = 788.
bool PixfontGeneric::IsValidMetrics(const uint8_t* metrics, size_t size) {
    if (size == kFormASize) return true;
    if (metrics == nullptr || size < kFormBHeader) return false;
    return size >= kFormBHeader + 2 * SumOfRowCounts(metrics);
}

bool PixfontGeneric::UnpackMetrics(const Array<uint8_t>& metrics) {
    // Cleared before the check, so form A and rejected metrics both leave the font without
    // kerning.
    m_kerning.clear();
    if (!IsValidMetrics(metrics.data(), metrics.size())) {
        LOG_WARN("Dropping font metrics of %llu bytes: too short for their row tables",
                 static_cast<unsigned long long>(metrics.size()));
        return false;
    }
    const uint8_t* m = metrics.data();
    for (int c = 0; c < 256; ++c) m_advances[c] = m[c];
    if (metrics.size() == kFormASize) {
        m_baseline = m[256];
        return true;
    }
    const uint8_t* rowCounts = m + 256;
    const uint8_t* firstRows = m + 512;
    Array<Array<int8_t>> left(256), right(256);
    size_t pos = kFormBHeader;
    for (Array<Array<int8_t>>* gaps : {&left, &right})
        for (int c = 0; c < 256; ++c) {
            Array<int8_t>& rows = (*gaps)[uint64_t(c)];
            rows.set_max_size(rowCounts[c], 0);
            uint8_t running = 0;
            for (int r = 0; r < rowCounts[c]; ++r) {
                // Rows are stored as differences modulo 256 and restart at zero for each glyph and
                // side. Bytes 5, 254, 1 decode to 5, 3, 4; a running value of 255 is kept as -1.
                running = uint8_t(running + m[pos++]);
                rows[uint64_t(r)] = int8_t(running);
            }
        }
    // The baseline is the row just past the last row of code 32: first row 2 with 10 rows gives
    // 12.
    m_baseline = firstRows[32] + rowCounts[32];
    uint8_t advances[256];
    for (int c = 0; c < 256; ++c) advances[c] = m[c];
    m_kerning.set_max_size(65536, 0);
    FillKerning(m_kerning.data(), left, right, firstRows, advances, rowCounts);
    return true;
}

// The pairs' arithmetic over rows already checked: nothing for a fuzzer to
// learn, and 65,536 pairs an input.
TVK_NO_COVERAGE void PixfontGeneric::FillKerning(int8_t* kerning, const Array<Array<int8_t>>& leftGaps,
                                 const Array<Array<int8_t>>& rightGaps, const uint8_t* firstRows,
                                 const uint8_t* advances, const uint8_t* rowCounts) {
    for (int a = 0; a < 256; ++a) {
        // Codes 32 and 160 are not kerned on either side; their entries keep what the resize left
        // there.
        if (a == 32 || a == 160) continue;
        for (int b = 0; b < 256; ++b) {
            if (b == 32 || b == 160) continue;
            kerning[a * 256 + b] = KernPair(leftGaps, rightGaps, firstRows, advances, rowCounts, a, b);
        }
    }
}

// Finds how far b can move towards a: the smallest sum of a's right gap and b's left gap over the
// rows both occupy, capped by the smaller advance. With advances 6 and 5 and row sums 3, 2, 4 the
// gap is 2 and the result -2.
TVK_NO_COVERAGE int8_t PixfontGeneric::KernPair(const Array<Array<int8_t>>& leftGaps, const Array<Array<int8_t>>& rightGaps,
                                const uint8_t* firstRows, const uint8_t* advances, const uint8_t* rowCounts, int a,
                                int b) {
    const int top = std::max(firstRows[a], firstRows[b]);
    const int bottom = std::min(firstRows[a] + rowCounts[a], firstRows[b] + rowCounts[b]);
    int gap = std::min(advances[a], advances[b]);
    // With no shared row nothing limits the move but the cap, so advances 6 and 5 give -5.
    if (top >= bottom) return int8_t(-gap);
    // The rows from top to bottom lie within both glyphs' row tables (top is
    // at or below each first row, bottom at or above each last), so the
    // tables are read on their storage: this runs for all 65,536 pairs.
    TVK_ASSERT(rightGaps[uint64_t(a)].size() >= uint64_t(bottom - firstRows[a]) &&
               leftGaps[uint64_t(b)].size() >= uint64_t(bottom - firstRows[b]));
    const int8_t* right = rightGaps[uint64_t(a)].data();
    const int8_t* left = leftGaps[uint64_t(b)].data();
    const int firstA = firstRows[a], firstB = firstRows[b];
    for (int r = top; r < bottom; ++r) gap = std::min(gap, right[r - firstA] + left[r - firstB]);
    return int8_t(-gap);
}

void PixfontGeneric::ComputeDerivedMetrics() {
    int minTop = INT_MAX;
    int maxBottom = INT_MIN;
    for (int c = 0; c < 256; ++c) {
        // Glyphs of height zero are left out of the top, as their offset marks no ink. With
        // baseline 12, a top of 2 gives an ascent of 10 and a bottom of 15 a descent of 3.
        if (m_glyphOffsetsY[c] < minTop && m_glyphHeights[c] != 0) minTop = m_glyphOffsetsY[c];
        maxBottom = std::max(maxBottom, m_glyphOffsetsY[c] + m_glyphHeights[c]);
    }
    m_maxAscent = m_baseline - minTop;
    m_maxDescent = maxBottom - m_baseline;
    // Code 88 is "X" and 120 is "x"; their top rows stand for the two letter heights.
    m_upperCaseAscent = m_baseline - m_glyphOffsetsY[88];
    m_lowerCaseAscent = m_baseline - m_glyphOffsetsY[120];
}

int PixfontGeneric::CharWid(char16_t c) const {
    return m_advances[SanitiseAndConvertWideChar(c)];
}
int PixfontGeneric::CharHei(char16_t c) const {
    return m_glyphHeights[SanitiseAndConvertWideChar(c)];
}
int PixfontGeneric::CharBearingX(char16_t c) const {
    return m_glyphOffsetsX[SanitiseAndConvertWideChar(c)];
}
// Counted downwards from the top of the character cell, not from the baseline.
int PixfontGeneric::CharBearingY(char16_t c) const {
    return m_glyphOffsetsY[SanitiseAndConvertWideChar(c)];
}

}  // namespace tvk::quellmark::jstring
