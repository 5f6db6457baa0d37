/*
 * Turns a font-metrics record into the per-code glyph boxes, sheet positions, vertical measures
 * and optional kerning table that the lookups at the end answer from. For a sprite font the reads
 * follow the record's field order, kerning is worked out at the stored size, everything but the
 * sheet is divided by the scale, and the result is then moved into the shared measures. A vector
 * record yields just a source pack and a pixel size; its measures arrive with a later
 * UpdateFromVectorFontSource call. Failed loads end in Clear(), which makes the type INVALID.
 */
#include "graphics/fonts/font_metrics.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "bytepacking/packet_view.h"
#include "core/assert.h"
#include "core/no_coverage.h"
#include "graphics/fonts/vector_font_source.h"
#include "logger/logger.h"

namespace tvk::graphics {

namespace {

constexpr int kTab = 9;
constexpr int kSpace = 32;
constexpr int kM = 77;

// Per code, the blank columns on each row of the glyph box, left and right.
struct KerningProfiles {
    // Index 0 is the top row of the glyph box, not of the cell, so cell row y is found at y -
    // bearingY.
    std::array<std::vector<int32_t>, 256> left;
    std::array<std::vector<int32_t>, 256> right;
};

// One delta-coded list per code, as long as that glyph is high.
void ReadProfiles(PacketView& packet, const fixed_vector<FontGlyphInfo, 256>& glyphs,
                  std::array<std::vector<int32_t>, 256>& out) {
    for (size_t c = 0; c < 256; ++c) {
        out[c].resize(glyphs[c].height);
        // The sum restarts for each glyph, and each signed byte is the change from the row above:
        // 3, -1, 2 gives gaps of 3, 2, 4.
        int32_t sum = 0;
        for (int32_t& entry : out[c]) {
            sum += packet.g1s();
            entry = sum;
        }
    }
}

// Pairs close up by the narrowest blank gap over the rows they share, but
// never by more than the narrower glyph; pairs with a space stay 0. The
// rows from top to bottom lie within both glyphs' profiles (each is as long
// as its glyph is high), so they are read on their storage. Arithmetic over
// data already read, 65,536 pairs a font: outside the fuzz build's coverage
// tracing, and on plain arrays, whose checked access the fuzz build would
// trace as calls of their own.
TVK_NO_COVERAGE void ComputeKerning(FontKerningData& kerning, const fixed_vector<FontGlyphInfo, 256>& glyphs,
                                    const KerningProfiles& profiles) {
    FontGlyphInfo boxes[256];
    const int32_t* leftGaps[256];
    const int32_t* rightGaps[256];
    for (size_t c = 0; c < 256; ++c) {
        boxes[c] = glyphs[c];
        TVK_ASSERT(profiles.left[c].size() == boxes[c].height && profiles.right[c].size() == boxes[c].height);
        // A glyph of height 0 has no rows to point at. Its bottom equals its bearingY, which is
        // never below top, so the row loop does not run and the pointer is not read.
        leftGaps[c] = profiles.left[c].data();
        rightGaps[c] = profiles.right[c].data();
    }
    for (int l = 0; l < 256; ++l) {
        // Skipped rows and columns keep the 0 the table is initialised with.
        if (l == kSpace) continue;
        const FontGlyphInfo& left = boxes[l];
        int32_t* row = kerning.table[size_t(l)].data();
        for (int r = 0; r < 256; ++r) {
            if (r == kSpace) continue;
            const FontGlyphInfo& right = boxes[r];
            // The narrower width is the starting limit, so a pair that shares no rows closes up by
            // that whole width.
            int32_t limit = left.width < right.width ? left.width : right.width;
            // Shared rows run from the lower of the two tops to the higher of the two bottoms.
            // Bearings 3 and 5 with heights of 7 cover rows 3 to 9 and 5 to 11, so y goes from 5
            // to 9; at y = 5 the left glyph's profile is read at 2 and the right one's at 0.
            const int32_t top = left.bearingY > right.bearingY ? left.bearingY : right.bearingY;
            const int32_t leftBottom = left.bearingY + left.height, rightBottom = right.bearingY + right.height;
            const int32_t bottom = leftBottom < rightBottom ? leftBottom : rightBottom;
            const int32_t* rightOfLeft = rightGaps[l];
            const int32_t* leftOfRight = leftGaps[r];
            for (int32_t y = top; y < bottom; ++y) {
                const int32_t gap = rightOfLeft[y - left.bearingY] + leftOfRight[y - right.bearingY];
                if (gap < limit) limit = gap;
            }
            // Stored negated, as a correction to the advance: widths 6 and 5 with a narrowest gap
            // of 2 give -2.
            row[r] = -limit;
        }
    }
}

}  // namespace

bool FontMetrics::LoadFromPacket(unsigned int id, PacketView& packet) {
    m_id = id;
    const uint8_t type = packet.g1();
    if (!packet.Ok()) {
        LOG_WARN("FontMetricsLoader: font %u: %s", id, packet.ErrorText());
        Clear();
        return false;
    }
    // VECTOR is the highest type a record may name, so INVALID is refused here too and the cast
    // below yields a usable type.
    if (type > uint8_t(FontSourceType::VECTOR)) {
        LOG_ERROR("FontMetricsLoader: Unsupported font type %d", int(type));
        Clear();
        return false;
    }
    m_fontSourceType = FontSourceType(type);
    if (m_fontSourceType == FontSourceType::VECTOR) {
        m_sourcePackId = packet.g4s();
        m_pixelSize = packet.g1();
        if (!packet.Ok()) {
            LOG_WARN("FontMetricsLoader: font %u: %s", id, packet.ErrorText());
            Clear();
            return false;
        }
        return true;
    }

    const bool complexKerning = (packet.g1() & 1) != 0;
    // The pack id is in the record for SPRITE_WITH_SOURCE alone. A plain SPRITE font uses its own
    // id and must not consume those four bytes.
    m_sourcePackId = m_fontSourceType == FontSourceType::SPRITE_WITH_SOURCE ? packet.g4s() : int32_t(id);
    fixed_vector<FontGlyphInfo, 256> glyphs(256);
    // The record is stored by column: all widths, then all heights, then all bearings. Heights
    // must be known before the profiles, whose lengths they set.
    for (FontGlyphInfo& glyph : glyphs) glyph.width = packet.g1();
    for (FontGlyphInfo& glyph : glyphs) glyph.height = packet.g1();
    for (FontGlyphInfo& glyph : glyphs) glyph.bearingY = packet.g1s();
    m_measures.fontSheetWidth = packet.g2();
    m_measures.fontSheetHeight = packet.g2();
    m_measures.fontSheetPositions.resize(256);
    for (FontSheetPosition& position : m_measures.fontSheetPositions) position.x = packet.g2();
    for (size_t c = 0; c < 256; ++c) {
        m_measures.fontSheetPositions[c].y = packet.g2();
        // Copied before the scale division below: at scale 2 a glyph 12 wide keeps 12 on the sheet
        // while its box becomes 6.
        m_measures.fontSheetPositions[c].width = glyphs[c].width;
        m_measures.fontSheetPositions[c].height = glyphs[c].height;
    }
    std::unique_ptr<FontKerningData> kerning;
    int32_t verticalSpacing = 0;
    if (complexKerning) {
        auto profiles = std::make_unique<KerningProfiles>();
        ReadProfiles(packet, glyphs, profiles->left);
        ReadProfiles(packet, glyphs, profiles->right);
        if (packet.Ok()) {
            kerning = std::make_unique<FontKerningData>();
            ComputeKerning(*kerning, glyphs, *profiles);
        }
        // This form of the record holds no spacing byte; the bottom of the space's box serves
        // instead, so bearing 2 and height 10 give 12.
        verticalSpacing = glyphs[kSpace].bearingY + glyphs[kSpace].height;
    } else {
        verticalSpacing = packet.g1();
    }
    uint8_t upperCaseAscent = packet.g1();
    uint8_t lowerCaseAscent = packet.g1();
    uint8_t maxAscent = packet.g1();
    uint8_t maxDescent = packet.g1();
    const uint8_t scale = packet.g1();
    // One check covers the sprite reads above, and it must come before the division by scale.
    if (!packet.Ok() || scale == 0) {
        if (packet.Ok()) {
            LOG_WARN("FontMetricsLoader: font %u has a scale divisor of 0", id);
        } else {
            LOG_WARN("FontMetricsLoader: font %u: %s", id, packet.ErrorText());
        }
        Clear();
        return false;
    }
    // The sheet keeps the glyphs at the larger size; only the boxes shrink.
    if (scale != 1) {
        verticalSpacing /= scale;
        upperCaseAscent = uint8_t(upperCaseAscent / scale);
        lowerCaseAscent = uint8_t(lowerCaseAscent / scale);
        maxAscent = uint8_t(maxAscent / scale);
        maxDescent = uint8_t(maxDescent / scale);
        for (FontGlyphInfo& glyph : glyphs) {
            glyph.width = uint8_t(glyph.width / scale);
            glyph.height = uint8_t(glyph.height / scale);
            // Division drops the fraction toward zero, so a bearing of -3 at scale 2 becomes -1.
            glyph.bearingY = int8_t(glyph.bearingY / int(scale));
        }
        if (kerning) {
            for (auto& row : kerning->table)
                for (int32_t& entry : row) entry /= int32_t(scale);
        }
    }
    // Runs after scaling so that the advance matches the shrunken width, and before the tab, which
    // needs the advance of "M".
    for (FontGlyphInfo& glyph : glyphs) {
        glyph.advance = glyph.width;
        glyph.bearingX = 0;
    }
    // Four "M"s, held at 255 when wider: wrapped to 8 bits, a wide font's
    // tab would come out narrower than a letter.
    FontGlyphInfo& tab = glyphs[kTab];
    tab.width = tab.advance = uint8_t(std::min(4 * int(glyphs[kM].advance), 255));
    tab.height = 0;
    tab.bearingX = tab.bearingY = 0;

    // Without complex kerning this moves in a null pointer, which drops the table of an earlier
    // load.
    m_measures.kerning = std::move(kerning);
    SetMeasures(std::move(glyphs), verticalSpacing, upperCaseAscent, lowerCaseAscent, maxAscent, maxDescent);
    return true;
}

void FontMetrics::UpdateFromVectorFontSource(VectorFontSource* source) {
    TVK_ASSERT_MSG(source != nullptr, "source");
    TVK_ASSERT_MSG(IsVectorFont(), "IsVectorFont()");
    if (source == nullptr || m_fontSourceType != FontSourceType::VECTOR) return;
    // Replaces the measures as a whole, sheet and kerning included; id, source pack and pixel size
    // stay.
    m_measures = source->GenerateMetrics();
}

void FontMetrics::SetCoreMetricData(unsigned int id, fixed_vector<FontGlyphInfo, 256>&& glyphs,
                                    unsigned int verticalSpacing, uint8_t upperCaseAscent, uint8_t lowerCaseAscent,
                                    uint8_t maxAscent, uint8_t maxDescent) {
    m_id = id;
    SetMeasures(std::move(glyphs), int32_t(verticalSpacing), upperCaseAscent, lowerCaseAscent, maxAscent, maxDescent);
}

void FontMetrics::SetMeasures(fixed_vector<FontGlyphInfo, 256>&& glyphs, int32_t verticalSpacing,
                              uint8_t upperCaseAscent, uint8_t lowerCaseAscent, uint8_t maxAscent, uint8_t maxDescent) {
    m_measures.glyphInfo = std::move(glyphs);
    m_measures.verticalSpacing = verticalSpacing;
    m_measures.upperCaseAscent = upperCaseAscent;
    m_measures.lowerCaseAscent = lowerCaseAscent;
    m_measures.maxAscent = maxAscent;
    m_measures.maxDescent = maxDescent;
}

// Afterwards GetGlyphInfo() finds an empty table and returns zero records, and GetKerning()
// returns 0. The id, source pack and pixel size are kept.
void FontMetrics::Clear() {
    m_measures.glyphInfo.clear();
    m_measures.kerning.reset();
    m_measures.verticalSpacing = 0;
    m_measures.upperCaseAscent = m_measures.lowerCaseAscent = m_measures.maxAscent = m_measures.maxDescent = 0;
    m_fontSourceType = FontSourceType::INVALID;
}

bool FontMetrics::IsVectorFont() const {
    // IsSpriteFont() is the negation of this, so an INVALID type would pass for a sprite font;
    // IsValid() can be asked without the assert.
    TVK_ASSERT(m_fontSourceType != FontSourceType::INVALID);
    return m_fontSourceType == FontSourceType::VECTOR;
}

int32_t FontMetrics::GetSourcePackID() const {
    TVK_ASSERT(m_fontSourceType != FontSourceType::INVALID);
    return m_sourcePackId;
}

FontSheetPosition FontMetrics::GetFontSheetPosition(int code) const {
    if (code < 0 || size_t(code) >= m_measures.fontSheetPositions.size()) return FontSheetPosition();
    return m_measures.fontSheetPositions[size_t(code)];
}

FontGlyphInfo FontMetrics::GetGlyphInfo(int code) const {
    if (code < 0 || size_t(code) >= m_measures.glyphInfo.size()) return FontGlyphInfo();
    return m_measures.glyphInfo[size_t(code)];
}

int FontMetrics::GetKerning(int code, int previousCode) const {
    // The kerning test comes first because the table pointer is null for fonts without one. A
    // previousCode of -1 means no character came before.
    if (!IsKerningComplex() || previousCode == -1) return 0;
    if (code < 0 || code > 255 || previousCode < 0 || previousCode > 255) return 0;
    return m_measures.kerning->table[size_t(previousCode)][size_t(code)];
}

}  // namespace tvk::graphics
