// Marked-up paragraphs laid out and drawn against the same glyph quads queued
// without any parsing; a click's character on long wrapped text against one
// split of it; and typing at the front of a long multi-line text run against
// typing at its end.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "fonts/bench_font.h"
#include "graphics/fonts/font_helpers.h"
#include "graphics/fonts/text_properties.h"
#include "graphics/fonts/text_run.h"
#include "support/baseline.h"

namespace tvk::bench {
namespace {

using graphics::FontHelpers;

// Words in colour, underlined, with line breaks and named characters,
// repeated to about bytes long.
std::string MarkedUpParagraph(size_t bytes) {
    static const char* const kPieces[] = {"The <col=ff8000>quick</col> brown ", "fox <u>jumps</u> over ",
                                          "the lazy <lt>dog<gt>, ", "<shad>twice</shad> and <str>once</str>. ",
                                          "<br>", "Again: "};
    std::string out;
    for (size_t i = 0; out.size() < bytes; ++i) out += kPieces[i % 6];
    return out;
}

struct Quad {
    int32_t x, y, width, height;
    uint32_t colour;
    math::Rect<float> uv;
};

// Remembers every quad, to queue them again without the text code.
class RecordingTarget final : public graphics::TextDrawTarget {
public:
    void AddTextQuad(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour,
                     const math::Rect<float>& uv, const render::Texture*) override {
        quads.push_back({x, y, width, height, colour, uv});
    }
    void AddTextLine(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour) override {
        quads.push_back({x, y, w, h, colour, {}});
    }
    int32_t GetTextViewportWidth() const override { return 1024; }
    int32_t GetTextViewportHeight() const override { return 768; }
    std::vector<Quad> quads;
};

void BM_MarkedUpParagraphLayoutAndDraw(benchmark::State& state) {
    graphics::Font font(SansMetrics(), make_shared<PlacedBenchSheet>());
    graphics::TextProperties properties(font);
    const std::string text = MarkedUpParagraph(size_t(state.range(0)));
    const int maxLines = 0;  // no limit
    RecordingTarget recorded;
    FontHelpers recorder;
    recorder.Initialise(&recorded);
    recorder.DrawStringMultiline(text, 0, 0, 320, 100000, &maxLines, properties);
    CountingTarget counted;
    FontHelpers helpers;
    helpers.Initialise(&counted);
    CompareWithBaseline(
        state, [&] { helpers.DrawStringMultiline(text, 0, 0, 320, 100000, &maxLines, properties); },
        [&] {
            for (const Quad& q : recorded.quads) counted.AddTextQuad(q.x, q.y, q.width, q.height, q.colour, q.uv, nullptr);
        });
    benchmark::DoNotOptimize(counted.m_sum);
    state.counters["quads"] = double(recorded.quads.size());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_MarkedUpParagraphLayoutAndDraw)->Arg(1024)->Arg(10240)->UseManualTime();

void BM_PredictCharAtPosMultiline(benchmark::State& state) {
    const shared_ptr<graphics::FontMetrics> metrics = SansMetrics();
    const std::string text = MarkedUpParagraph(size_t(state.range(0)));
    const int wrap = 320;
    graphics::FontLines lines;
    const int count = FontHelpers::SplitString(lines, text, *metrics, &wrap, graphics::TextFlags());
    const int y = (count - 1) * metrics->GetVerticalSpacing();
    CompareWithBaseline(
        state,
        [&] {
            benchmark::DoNotOptimize(
                FontHelpers::PredictCharAtPosMultiline(text, &wrap, 200, y, *metrics, graphics::TextFlags()));
        },
        [&] {
            graphics::FontLines split;
            benchmark::DoNotOptimize(FontHelpers::SplitString(split, text, *metrics, &wrap, graphics::TextFlags()));
        });
}
BENCHMARK(BM_PredictCharAtPosMultiline)->Arg(10240)->UseManualTime();

void BM_TextRunInsertAtFront(benchmark::State& state) {
    const shared_ptr<graphics::FontMetrics> metrics = SansMetrics();
    graphics::TextRun front(metrics);
    graphics::TextRun back(metrics);
    for (graphics::TextRun* run : {&front, &back}) {
        run->SetMaxLineCount(255);
        run->SetMaxLineWidth(300);
        run->SetWrapMode(graphics::TextWrapMode::WORD);
        std::string words;
        while (words.size() < 2500) words += "typed words ";
        words.resize(2500);
        run->Set(words.data(), words.size());
    }
    const char key = 'x';
    // Each call types a key and takes it back, so the run stays 2500 long.
    CompareWithBaseline(
        state,
        [&] {
            front.Insert(&key, 1, 0, 0);
            front.Remove(0);
        },
        [&] {
            back.Insert(&key, 1, back.GetCodepointCount(), 0);
            back.Remove(back.GetCodepointCount() - 1);
        });
    state.counters["lines"] = double(front.GetNumLines());
}
BENCHMARK(BM_TextRunInsertAtFront)->UseManualTime();

}  // namespace
}  // namespace tvk::bench
