#pragma once
// What text layout needs to know about one font: per code of the font's
// code map (256 codes) the glyph box and advance, the font's vertical
// measures and, for some fonts, a 256 x 256 kerning table. Filled from a
// font-metrics record of the store (LoadFromPacket: sprite fonts in full,
// vector fonts as the face's pack and pixel size) or by the classic engine's
// font converter (SetCoreMetricData); converted metrics have no source
// type, and asking for the type is a programming error. A vector font's
// measures come from its TrueType face (UpdateFromVectorFontSource).
#include <array>
#include <cstdint>
#include <memory>

#include "tvl/fixed_vector.h"

namespace tvk {
class PacketView;
}

namespace tvk::graphics {

struct FontGlyphInfo {
    uint8_t width = 0;
    uint8_t height = 0;
    uint8_t advance = 0;
    int8_t bearingX = 0;
    int8_t bearingY = 0;
};

struct FontSheetPosition {
    uint16_t x = 0;
    uint16_t y = 0;
    uint16_t width = 0;
    uint16_t height = 0;
};

// Row = previous code, column = current code.
struct FontKerningData {
    std::array<std::array<int32_t, 256>, 256> table{};
};

// The measures a TrueType face yields at one pixel size, with the glyph
// sheet laid out for it (VectorFontSource::GenerateMetrics).
struct RuntimeGeneratedFontMetrics {
    fixed_vector<FontSheetPosition, 256> fontSheetPositions;
    uint16_t fontSheetWidth = 0;
    uint16_t fontSheetHeight = 0;
    int32_t verticalSpacing = 0;
    uint8_t upperCaseAscent = 0;
    uint8_t lowerCaseAscent = 0;
    uint8_t maxAscent = 0;
    uint8_t maxDescent = 0;
    fixed_vector<FontGlyphInfo, 256> glyphInfo;
    std::unique_ptr<FontKerningData> kerning;
};

class VectorFontSource;

enum class FontSourceType : int32_t { SPRITE = 0, SPRITE_WITH_SOURCE = 1, VECTOR = 2, INVALID = 3 };

class FontMetrics {
public:
    FontMetrics() = default;
    virtual ~FontMetrics() = default;

    // Reads a font-metrics record. The record comes from outside: a short
    // record, an unknown source type or a scale divisor of 0 logs, leaves
    // the metrics INVALID and returns false.
    bool LoadFromPacket(unsigned int id, PacketView& packet);

    // Vector metrics only: takes over the face's generated measures, its
    // kerning and its sheet layout.
    void UpdateFromVectorFontSource(VectorFontSource* source);

    // Sets exactly these seven things; type, source pack, sheet and kerning
    // keep their values.
    void SetCoreMetricData(unsigned int id, fixed_vector<FontGlyphInfo, 256>&& glyphs, unsigned int verticalSpacing,
                           uint8_t upperCaseAscent, uint8_t lowerCaseAscent, uint8_t maxAscent, uint8_t maxDescent);
    // Empties the glyph info, drops the kerning, zeroes the measures and
    // makes the type INVALID; the sheet is kept.
    void Clear();

    bool IsVectorFont() const;
    bool IsSpriteFont() const { return !IsVectorFont(); }
    int32_t GetSourcePackID() const;
    unsigned int GetID() const { return m_id; }
    uint8_t GetPixelSize() const { return m_pixelSize; }
    uint16_t GetFontSheetWidth() const { return m_measures.fontSheetWidth; }
    uint16_t GetFontSheetHeight() const { return m_measures.fontSheetHeight; }
    FontSheetPosition GetFontSheetPosition(int code) const;
    // A zero record for a code outside the table.
    FontGlyphInfo GetGlyphInfo(int code) const;
    int GetGlyphAdvance(int code) const { return GetGlyphInfo(code).advance; }
    int32_t GetVerticalSpacing() const { return m_measures.verticalSpacing; }
    int32_t GetBaseLine() const { return m_measures.verticalSpacing; }
    uint8_t GetUpperCaseAscent() const { return m_measures.upperCaseAscent; }
    uint8_t GetLowerCaseAscent() const { return m_measures.lowerCaseAscent; }
    uint8_t GetMaxAscent() const { return m_measures.maxAscent; }
    uint8_t GetMaxDescent() const { return m_measures.maxDescent; }
    // The full sum: a strikethrough placed from an 8-bit wrap of it would
    // land far from a large font's middle.
    int GetAscentDescentDelta() const { return int(m_measures.maxAscent) + int(m_measures.maxDescent); }
    bool IsKerningComplex() const { return m_measures.kerning != nullptr; }
    bool IsValid() const { return m_fontSourceType != FontSourceType::INVALID; }
    int GetKerning(int code, int previousCode) const;
    const fixed_vector<FontSheetPosition, 256>& GetFontSheetPositions() const { return m_measures.fontSheetPositions; }

private:
    // The measures every source sets; the sheet and the kerning are left.
    void SetMeasures(fixed_vector<FontGlyphInfo, 256>&& glyphs, int32_t verticalSpacing, uint8_t upperCaseAscent,
                     uint8_t lowerCaseAscent, uint8_t maxAscent, uint8_t maxDescent);

    FontSourceType m_fontSourceType = FontSourceType::INVALID;
    unsigned int m_id = 0xFFFFFFFFu;
    int32_t m_sourcePackId = -1;
    uint8_t m_pixelSize = 0;
    // The same measures, in the same order, as a vector face yields them.
    RuntimeGeneratedFontMetrics m_measures;
};

}  // namespace tvk::graphics
