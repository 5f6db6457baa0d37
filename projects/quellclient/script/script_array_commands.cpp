// Commands 8000 to 8099: an ascending sort and a seeded shuffle of one of
// the running script's local int arrays, over its current length.
#include <algorithm>
#include <cstdint>
#include <random>

#include "quellclient/script/script_runner.h"

namespace tvk::quellmark {

namespace {

using namespace command_result;

constexpr int32_t ARRAY_SORT = 8000;
constexpr int32_t ARRAY_SHUFFLE = 8001;

}  // namespace

int32_t ScriptRunnerImpl::ExecuteCommand8000To8099(ScriptOp op, const ClientScript&, bool) {
    if (op != ARRAY_SORT && op != ARRAY_SHUFFLE) return UNKNOWN;
    uint32_t seedA = 0;
    uint32_t seedB = 0;
    if (op == ARRAY_SHUFFLE) {
        seedB = static_cast<uint32_t>(PopInt());
        seedA = static_cast<uint32_t>(PopInt());
    }
    const int32_t array = PopInt();
    if (m_errorCapture.IsRaised()) return STOPPED;
    // The runner holds exactly five arrays: any other number is the script's
    // fault, not an index to follow.
    if (array < 0 || array >= ARRAY_COUNT) {
        m_errorCapture.Raise(FAULT, "Invalid local array: %d", array);
        return STOPPED;
    }
    int32_t* const first = m_arrays[size_t(array)].data();
    const int32_t length = m_arraySizes[size_t(array)];
    if (op == ARRAY_SORT) {
        std::sort(first, first + length);
        return DONE;
    }
    if (seedA == 0 && seedB == 0) {
        std::random_device random;
        seedA = random();
        seedB = random();
    }
    // The standard seed sequence into the minimal-standard generator, so
    // one pair of seeds gives one order on every run.
    std::seed_seq sequence {seedA, seedB};
    std::minstd_rand generator(sequence);
    for (int32_t i = 0; i < length - 1; ++i) {
        std::uniform_int_distribution<int32_t> draw(0, length - 1 - i);
        const int32_t j = draw(generator);
        if (j != 0) std::swap(first[i], first[i + j]);
    }
    return DONE;
}

}  // namespace tvk::quellmark
