// The loose op match of an op group against a pattern when one op has no
// partner among the pattern's: nine empty ops and an "x" against nine empty
// pattern ops and a "#". The baseline is the search that tries every
// assignment of columns to the rows in turn, which reaches the stranded row
// once for every arrangement of the rows before it (some 360,000), in the
// same rounds.
#include <benchmark/benchmark.h>

#include <array>

#include "quellclient/minimenu/op_group.h"
#include "support/baseline.h"

namespace {

using tvk::quellmark::OpGroup;
using Matrix = std::array<std::array<bool, OpGroup::OP_COUNT>, OpGroup::OP_COUNT>;
using Flags = std::array<bool, OpGroup::OP_COUNT>;

bool TryEveryAssignment(const Matrix& matrix, Flags& used, size_t row) {
    for (size_t j = 0; j < OpGroup::OP_COUNT; ++j) {
        if (!matrix[row][j] || used[j]) continue;
        if (row == OpGroup::OP_COUNT - 1) return true;
        used[j] = true;
        if (TryEveryAssignment(matrix, used, row + 1)) return true;
        used[j] = false;
    }
    return false;
}

void BM_OpPairingStrandedOpAgainstEveryAssignment(benchmark::State& state) {
    const OpGroup group = OpGroup::Create("1||||||||||x|", false);
    const OpGroup pattern = OpGroup::Create("1||||||||||#|", false);
    // The table the match builds: the empty ops match the empty pattern ops.
    Matrix matrix {};
    for (size_t i = 0; i < OpGroup::OP_COUNT; ++i)
        for (size_t j = 0; j < OpGroup::OP_COUNT; ++j)
            matrix[i][j] = group.m_ops[i].empty() && pattern.m_ops[j].empty();
    tvk::bench::CompareWithBaseline(
        state, [&] { benchmark::DoNotOptimize(group.MatchPattern(pattern, false)); },
        [&] {
            Flags used {};
            benchmark::DoNotOptimize(TryEveryAssignment(matrix, used, 0));
        });
}
// Timed whole, both sides: the baseline takes thousands of times the path's
// time, and with the path's time alone counted the library would run the
// millions of rounds that fill its minimum time with the path, each with the
// baseline too (hours, and the program never got past it).
BENCHMARK(BM_OpPairingStrandedOpAgainstEveryAssignment);

}  // namespace
