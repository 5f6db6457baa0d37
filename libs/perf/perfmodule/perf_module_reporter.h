#pragma once
// The results of performance modules by module identifier, kept in
// ascending identifier order, with the sums and averages the automatic
// graphics set-up asks for and a report printed to the log.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "perf/perfmodule/perf_module.h"

namespace tvk::perf {

class PerfModuleReporter {
public:
    // The result for `id`, made cleared on first use.
    PerfModuleResult* GetResult(int32_t id);
    const PerfModuleResult* FindResult(int32_t id) const;

    // True when every result has finished (succeeded or failed) / succeeded;
    // true for none.
    bool AllFinished() const;
    bool AllSucceeded() const;

    // Over the identifiers that have a result; the others count nothing.
    uint32_t GetSummedResults(const int32_t* pModuleIDs, size_t numModuleIDs) const;
    // Sum of value x weight, rounded half away from zero.
    uint32_t GetWeightedSummedResults(const int32_t* pModuleIDs, const float* pModuleWeights,
                                      size_t numModuleIDs) const;
    // Integer average of the values found; 0 when none is found.
    uint32_t GetAverageResult(const int32_t* pModuleIDs, size_t numModuleIDs) const;
    // Sum of value x weight over the sum of the weights found, rounded half
    // away from zero; 0 when those weights add to 0.
    uint32_t GetWeightedAverageResult(const int32_t* pModuleIDs, const float* pModuleWeights,
                                      size_t numModuleIDs) const;

    void PrintResults() const;

    size_t GetResultCount() const { return m_results.size(); }

private:
    std::vector<std::pair<int32_t, PerfModuleResult>> m_results;
};

}  // namespace tvk::perf
