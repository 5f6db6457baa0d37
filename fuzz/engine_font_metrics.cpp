// A font-metrics record of the newer engine as the store hands it over:
// read, and when it reads, every measure of every code asked for, kerning
// pairs included. A record that does not read leaves no usable metrics.
#include "fuzz_registry.h"
#include <cstdint>

#include "bytepacking/packet_view.h"
#include "fuzz_input.h"
#include "graphics/fonts/font_metrics.h"

TVK_FUZZ_TARGET(engine_font_metrics) {
    using namespace tvk::graphics;
    tvk::PacketView view(data, size);
    FontMetrics metrics;
    if (!metrics.LoadFromPacket(5, view)) {
        FUZZ_CHECK(!metrics.IsValid());
        FUZZ_CHECK(!metrics.IsKerningComplex());
        return 0;
    }
    FUZZ_CHECK(view.GetPos() <= size);
    if (metrics.IsVectorFont()) return 0;
    int sum = metrics.GetVerticalSpacing() + metrics.GetAscentDescentDelta();
    for (int c = 0; c < 256; ++c) {
        const FontGlyphInfo glyph = metrics.GetGlyphInfo(c);
        FUZZ_CHECK(glyph.advance == glyph.width);
        const FontSheetPosition p = metrics.GetFontSheetPosition(c);
        sum += p.x + p.y + metrics.GetKerning(c, (c * 31) & 255) + metrics.GetKerning(c, 32);
        FUZZ_CHECK(metrics.GetKerning(c, 32) == 0);
        FUZZ_CHECK(metrics.GetKerning(c, -1) == 0);
    }
    (void)sum;
    return 0;
}
