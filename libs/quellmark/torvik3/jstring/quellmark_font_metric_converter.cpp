/*
 * Asks the font for the metrics of codes 0 to 255 in order, so that a record's position is its
 * code, and hands them with the font's baseline and ascents to a new metrics object.
 */
#include "quellmark/torvik3/jstring/quellmark_font_metric_converter.h"

#include <utility>

namespace tvk::quellmark {

shared_ptr<::tvk::graphics::FontMetrics> QuellmarkFontMetricConverter::Convert(unsigned int fontId,
                                                                               const jstring::PixfontGeneric& font) {
    fixed_vector<::tvk::graphics::FontGlyphInfo, 256> glyphs;
    for (int c = 0; c < 256; ++c) {
        const char16_t code = char16_t(c);
        ::tvk::graphics::FontGlyphInfo g;
        // Width and advance both come from the advance table, while height and bearings describe
        // the glyph's mask, so the width may differ from the inked width.
        g.width = uint8_t(font.CharWid(code));
        g.height = uint8_t(font.CharHei(code));
        g.advance = uint8_t(font.CharWid(code));
        g.bearingX = int8_t(font.CharBearingX(code));
        g.bearingY = int8_t(font.CharBearingY(code));
        glyphs.push_back(g);
    }
    shared_ptr<::tvk::graphics::FontMetrics> metrics = make_shared<::tvk::graphics::FontMetrics>();
    metrics->SetCoreMetricData(fontId, std::move(glyphs), unsigned(font.m_baseline), uint8_t(font.m_upperCaseAscent),
                               uint8_t(font.m_lowerCaseAscent), uint8_t(font.m_maxAscent), uint8_t(font.m_maxDescent));
    return metrics;
}

}  // namespace tvk::quellmark
