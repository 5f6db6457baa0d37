// A bitmap font built from its sprite file and its metrics file as the store
// hands them over (form A: advances and a baseline; form B: advances and the
// per-row gaps that kerning reads). The input gives the sprite file's length,
// its bytes, then the metrics. A refused pair builds no font; a built font
// measures text, markup included, and converts to the shared font metrics.
#include "fuzz_registry.h"
#include <cstdint>

#include "fuzz_input.h"
#include "quellmark/torvik3/jstring/pixfont_loader.h"
#include "quellmark/torvik3/jstring/quellmark_font_metric_converter.h"

namespace pixloader = tvk::quellmark::graphics::pixloader;

TVK_FUZZ_TARGET(font_metrics) {
    tvk::fuzz::FuzzInput input(data, size);
    const std::string_view spriteBytes = input.Bytes(input.U16());
    const std::string_view metricBytes = input.Rest();
    tvk::quellmark::GamePacket sprites(reinterpret_cast<const uint8_t*>(spriteBytes.data()), spriteBytes.size());
    tvk::quellmark::GamePacket metrics(reinterpret_cast<const uint8_t*>(metricBytes.data()), metricBytes.size());
    const auto font = pixloader::MakepixfontGeneric(sprites, metrics);
    if (!font) return 0;
    const char* text = "Fuzz <col=ff0000>kerning</col> AVAWTo\xA0\x80 <u>line</u>";
    font->StringWid(text);
    font->PredictLinesMultiline(text, 40);
    font->PredictWidthMultiline(text, 40);
    tvk::quellmark::QuellmarkFontMetricConverter::Convert(0, *font);
    return 0;
}
