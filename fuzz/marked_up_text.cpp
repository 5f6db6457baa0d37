// Marked-up text as chat, names and interface strings bring it, measured,
// wrapped and truncated: lines are views into the text in order, a
// truncation is the text or a prefix of it with "...", and carets and
// clicks stay inside the text.
#include "fuzz_registry.h"
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "graphics/fonts/font_helpers.h"
#include "graphics/fonts/font_metrics.h"

TVK_FUZZ_TARGET(marked_up_text) {
    using namespace tvk::graphics;
    tvk::fuzz::FuzzInput in(data, size);
    // Advances of 0 to 15 for the codes, from the input.
    tvk::fixed_vector<FontGlyphInfo, 256> glyphs(256);
    const uint8_t seed = in.Byte();
    for (int c = 0; c < 256; ++c) glyphs[size_t(c)].advance = uint8_t((c * 7 + seed) & 15);
    FontMetrics metrics;
    metrics.SetCoreMetricData(1, std::move(glyphs), 1 + in.Choice(20), 8, 6, 10, 3);
    const TextFlags flags(in.Byte());
    const int wrap = int(in.Byte()) - 16;
    const int maxWidth = int(in.Byte());
    const int index = int(in.Byte()) - 8;
    const int x = int(in.Byte()) - 8, y = int(in.Byte()) - 8;
    const std::string_view text = in.Rest();

    FontLines lines;
    const int count = FontHelpers::SplitString(lines, text, metrics, &wrap, flags);
    FUZZ_CHECK(size_t(count) == lines.size());
    const char* cursor = text.data();
    for (const std::string_view line : lines) {
        FUZZ_CHECK(line.data() >= cursor && line.data() + line.size() <= text.data() + text.size());
        cursor = line.data() + line.size();
    }
    const bool ignoreTags = flags.HasFlag(TextFlags::IGNORE_TAGS);
    FUZZ_CHECK(FontHelpers::GetStringWidth(text, metrics, ignoreTags) >= 0);
    FUZZ_CHECK(FontHelpers::PredictWidthMultiLine(text, wrap, metrics, flags) >= 0);

    std::string out;
    FontHelpers::TruncateString(out, text, metrics, maxWidth, flags, (seed & 1) != 0);
    if (out != text) {
        FUZZ_CHECK(out.size() >= 3 && out.compare(out.size() - 3, 3, "...") == 0);
        FUZZ_CHECK(text.substr(0, out.size() - 3) == std::string_view(out).substr(0, out.size() - 3));
    }

    const auto [caretX, caretY] = FontHelpers::PredictCharPosAtIndexMultiline(text, wrap, index, metrics, flags);
    FUZZ_CHECK(caretX >= 0 && caretY >= 0);
    const int at = FontHelpers::PredictCharAtPosMultiline(text, &wrap, x, y, metrics, flags);
    FUZZ_CHECK(at >= 0 && size_t(at) <= text.size());
    return 0;
}
