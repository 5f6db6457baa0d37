#pragma once
// Turns a classic bitmap font into the graphics engine's font metrics, so
// that text runs laid out by the newer text code can be drawn with it.
// Records are indexed by code point and mapped through code page 1252:
// records 128 to 159 carry the metrics of "?", record 160 those of the space.
#include "graphics/fonts/font_metrics.h"
#include "quellmark/torvik3/jstring/pixfont_generic.h"
#include "tvl/memory/shared_ptr.h"

namespace tvk::quellmark {

class QuellmarkFontMetricConverter {
public:
    static shared_ptr<::tvk::graphics::FontMetrics> Convert(unsigned int fontId, const jstring::PixfontGeneric& font);
};

}  // namespace tvk::quellmark
