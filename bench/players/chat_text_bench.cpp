// One chat line as the player update shows it: the word-packed text decoded
// with a skewed code table, and the capitalisation of the decoded line.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "game/shared/chat/word_pack.h"
#include "quellmark/torvik3/core/utils/string_tools.h"

namespace {

// Times two steps of showing a chat line, each by itself. The decoder unpacks one packet, packed
// before the loop, again and again; the capitaliser gets a fresh copy of the line each time.
const char* const kLine = "hello WORLD. anyone selling iron ore? 3RD place!  wow";

std::vector<unsigned char> SkewedLengths() {
    // 26 letters and 6 marks take 6 bits, the other 224 values 9. As 32/64 + 224/512 = 0.9375 is
    // not above 1, a prefix code with these lengths exists.
    std::vector<unsigned char> lengths(256, 9);
    for (int c = 'a'; c <= 'z'; ++c) lengths[size_t(c)] = 6;
    for (const char c : std::string(" .,!?'")) lengths[static_cast<unsigned char>(c)] = 6;
    return lengths;
}

void BM_HuffmanDecodeChatLine(benchmark::State& state) {
    const std::vector<unsigned char> lengths = SkewedLengths();
    tvk::BucketPacket table(lengths.data(), lengths.size());
    tvk::game::WordPack pack(table);
    tvk::BucketPacket packed(uint64_t(256));
    const int32_t size = pack.PackUTF8AsCP1252(packed, kLine);
    std::string out;
    for (auto _ : state) {
        // Unpacking starts at the packet's position, so it is rewound for each pass.
        packed.SetPos(0);
        benchmark::DoNotOptimize(pack.UnpackCP1252AsUTF8(out, packed));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_HuffmanDecodeChatLine);

void BM_ForceCapitalisationOfWords(benchmark::State& state) {
    std::string text;
    for (auto _ : state) {
        // The text is changed in place, so it is restored each time; that copy is part of the
        // measured time.
        text = kLine;
        tvk::quellmark::core::stringtools::general::StringTools::ForceCapitalisationOfWords(text);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ForceCapitalisationOfWords);

}  // namespace
