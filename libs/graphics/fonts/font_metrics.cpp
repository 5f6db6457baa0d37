#include "graphics/fonts/font_metrics.h"

#include <utility>

#include "core/assert.h"

namespace tvk::graphics {

void FontMetrics::SetCoreMetricData(unsigned int id, fixed_vector<FontGlyphInfo, 256>&& glyphs,
                                    unsigned int verticalSpacing, uint8_t upperCaseAscent, uint8_t lowerCaseAscent,
                                    uint8_t maxAscent, uint8_t maxDescent) {
    m_id = id;
    m_glyphInfo = std::move(glyphs);
    m_verticalSpacing = int32_t(verticalSpacing);
    m_upperCaseAscent = upperCaseAscent;
    m_lowerCaseAscent = lowerCaseAscent;
    m_maxAscent = maxAscent;
    m_maxDescent = maxDescent;
}

void FontMetrics::Clear() {
    m_glyphInfo.clear();
    m_kerning.reset();
    m_verticalSpacing = 0;
    m_upperCaseAscent = m_lowerCaseAscent = m_maxAscent = m_maxDescent = 0;
    m_fontSourceType = FontSourceType::INVALID;
}

bool FontMetrics::IsVectorFont() const {
    TVK_ASSERT(m_fontSourceType != FontSourceType::INVALID);
    return m_fontSourceType == FontSourceType::VECTOR;
}

int32_t FontMetrics::GetSourcePackID() const {
    TVK_ASSERT(m_fontSourceType != FontSourceType::INVALID);
    return m_sourcePackId;
}

FontSheetPosition FontMetrics::GetFontSheetPosition(int code) const {
    if (code < 0 || size_t(code) >= m_fontSheetPositions.size()) return FontSheetPosition();
    return m_fontSheetPositions[size_t(code)];
}

FontGlyphInfo FontMetrics::GetGlyphInfo(int code) const {
    if (code < 0 || size_t(code) >= m_glyphInfo.size()) return FontGlyphInfo();
    return m_glyphInfo[size_t(code)];
}

int FontMetrics::GetKerning(int code, int previousCode) const {
    if (!IsKerningComplex() || previousCode == -1) return 0;
    if (code < 0 || code > 255 || previousCode < 0 || previousCode > 255) return 0;
    return m_kerning->table[size_t(previousCode)][size_t(code)];
}

}  // namespace tvk::graphics
