// Matching an op-group pattern as highlights and the minimenu do: a 19-byte
// pattern of nine stars against a 30-letter name it does not match, the
// hardest text for it (every star can start at every letter), against a
// plain strcmp of the same 30 letters with a copy of them (which reads every
// byte, where one against the pattern would stop at the first), in the same
// rounds.
#include <benchmark/benchmark.h>

#include <cstring>

#include "quellmark/torvik3/core/utils/string_tools.h"
#include "support/baseline.h"

namespace {

using tvk::quellmark::core::stringtools::general::StringTools;

void BM_MatchPatternNineStarsAgainstStrcmp(benchmark::State& state) {
    static const char pattern[] = "*a*a*a*a*a*a*a*a*ab";
    static const char text[] = "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
    static const char copy[] = "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
    static_assert(sizeof(pattern) - 1 == 19 && sizeof(text) - 1 == 30);
    const char* volatile p = pattern;
    const char* volatile t = text;
    const char* volatile c = copy;
    tvk::bench::CompareWithBaseline(
        state, [&] { benchmark::DoNotOptimize(StringTools::MatchPattern(p, t)); },
        [&] { benchmark::DoNotOptimize(std::strcmp(t, c)); });
}
BENCHMARK(BM_MatchPatternNineStarsAgainstStrcmp)->UseManualTime();

}  // namespace
