// Strings per second of measuring and splitting marked-up text with a
// classic font, and the time to load a font with metrics form B (its
// 65,536 kerning pairs computed from the row gaps).
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "quellmark/torvik3/jstring/pixfont_loader.h"
#include "cachegen/sprite_encoder.h"

namespace {

using tvk::quellmark::GamePacket;
using tvk::quellmark::jstring::PixfontGeneric;

// Builds a made-up 256-glyph font in memory, encodes it into sprite and metrics bytes, and decodes
// those through the font loader. The load benchmark encodes once and times the decoding alone. The
// two text benchmarks load their font before the loop, so only the calls on the finished font are
// timed.
struct FontFiles {
    std::vector<uint8_t> sprites, metrics;
};

FontFiles MakeFontFiles() {
    std::array<tvk::cachegen::FontGlyph, 256> glyphs;
    std::array<uint8_t, 256> advances{};
    // Sizes vary with the code: 'A' (65) is 5 wide, 8 high, at offset 4, with 40 mask bytes and an
    // advance of 6.
    for (int c = 33; c < 256; ++c) {
        tvk::cachegen::FontGlyph& g = glyphs[c];
        g.width = 4 + c % 4;
        g.height = 8 + c % 5;
        g.offsetY = 2 + c % 3;
        // Clears one pixel in three, the phase shifting with c: for 'A', pixels 1, 4, 7 and so on.
        for (int i = 0; i < g.width * g.height; ++i) g.mask.push_back(uint8_t((i * 7 + c) % 3 != 0));
        advances[c] = uint8_t(g.width + 1);
    }
    glyphs[32].offsetY = 12;
    // Advances start at zero, so without this a space would add no width.
    advances[32] = 4;
    FontFiles f;
    f.sprites = tvk::cachegen::EncodeFontSprites(glyphs, 12, 16);
    f.metrics = tvk::cachegen::EncodeFontMetricsB(tvk::cachegen::MeasureFontMetrics(glyphs, advances));
    return f;
}

tvk::shared_ptr<PixfontGeneric> LoadFont(const FontFiles& f) {
    GamePacket s(f.sprites.data(), f.sprites.size()), m(f.metrics.data(), f.metrics.size());
    return tvk::quellmark::graphics::pixloader::MakepixfontGeneric(s, m);
}

const char* kText =
    "<col=ffff00>Quest complete!</col> You have gained <col=00ff00>1,250</col> experience in the <u>Fishing</u> "
    "skill and the reward is waiting for you at the harbour-master's office.";

void BM_FontLoad(benchmark::State& state) {
    const FontFiles f = MakeFontFiles();
    for (auto _ : state) benchmark::DoNotOptimize(LoadFont(f));
}
BENCHMARK(BM_FontLoad)->Unit(benchmark::kMillisecond);

void BM_StringWid(benchmark::State& state) {
    const tvk::shared_ptr<PixfontGeneric> font = LoadFont(MakeFontFiles());
    for (auto _ : state) benchmark::DoNotOptimize(font->StringWid(kText));
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_StringWid);

void BM_SplitString(benchmark::State& state) {
    const tvk::shared_ptr<PixfontGeneric> font = LoadFont(MakeFontFiles());
    tvk::Array<std::string> lines(100);
    // Visible glyphs advance 5 to 8 and the text has over 100, so before kerning it is far wider
    // than 180.
    const std::vector<int> widths{180};
    for (auto _ : state) benchmark::DoNotOptimize(font->SplitString(kText, widths, lines));
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_SplitString);

}  // namespace
