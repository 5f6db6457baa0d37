// The console window taking 1024 output lines and laying them out again at
// a new width (500 and 1920 pixels), against the font's row prediction of
// the same lines as often (once as each arrives, once at the relayout).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "quellclient/client/client.h"
#include "quellclient/debug/quell_client_console.h"
#include "quellclient/debug/quell_client_console_ui.h"
#include "quellclient/quell_client.h"
#include "quellmark/torvik3/graphics/canvas/vyr_pix2d.h"
#include "quellmark/torvik3/jstring/tests/test_font.h"
#include "support/baseline.h"
#include "support/game_client.h"

namespace {

using tvk::quellmark::QuellClientConsoleUI;

void BM_ConsoleLinesAndRelayout(benchmark::State& state) {
    const int width = int(state.range(0));
    auto app = tvk::bench::NewGameClient();
    QuellClientConsoleUI& ui = app->GetClient().GetOwnConsole().GetConsoleUI();
    const tvk::shared_ptr<tvk::quellmark::jstring::PixfontGeneric> font = tvk::quellmark::jstring::test::MakeTestFont();
    ui.SetFont(font);
    tvk::SharedArray<uint32_t> pixels(uint64_t(width + 10) * 300);
    tvk::quellmark::graphics::VYRPix2D canvas;
    canvas.SetPixels(pixels, width + 10, 300);
    std::vector<tvk::console::Line> lines(1024);
    for (size_t i = 0; i < lines.size(); ++i) {
        lines[i].m_type = tvk::console::LINETYPE_RESULT;
        lines[i].m_text = ("line " + std::to_string(i) + ": the quick brown fox jumps over the lazy dog, " +
                           std::string(i % 7 * 20, 'x'))
                              .c_str();
    }
    int narrow = 0;
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            ui.OnHistoryCleared();
            for (const tvk::console::Line& line : lines) ui.OnHistoryEntryAdded(line, false);
            // A new width: the window measures every line again.
            narrow ^= 1;
            ui.SetBounds(tvk::math::Rect<int>(0, 0, width - narrow, 200));
            ui.Draw(true, canvas);
            benchmark::DoNotOptimize(ui.GetTotalRows());
        },
        [&] {
            int rows = 0;
            for (int pass = 0; pass < 2; ++pass)
                for (const tvk::console::Line& line : lines)
                    rows += font->PredictLinesMultiline(
                        tvk::StringView(line.m_text.data(), line.m_text.size()), width - 36);
            benchmark::DoNotOptimize(rows);
        });
}
BENCHMARK(BM_ConsoleLinesAndRelayout)->Arg(500)->Arg(1920)->Unit(benchmark::kMillisecond);

}  // namespace
