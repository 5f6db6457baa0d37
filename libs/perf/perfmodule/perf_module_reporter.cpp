/*
 * Keeps one result per module identifier in a sorted vector and computes totals over it. Both
 * lookups share one binary search: GetResult inserts what is missing, while FindResult reports it
 * as null. The sums and averages go through FindResult, so asking about an unknown identifier
 * never creates an entry.
 */
#include "perf/perfmodule/perf_module_reporter.h"

#include <algorithm>
#include <cmath>

#include "core/assert.h"
#include "logger/logger.h"

namespace tvk::perf {

namespace {

// First entry whose identifier is not below `id`, or end. Callers must still compare the
// identifier, since the entry may belong to a larger one. Being a template, it serves both the
// const and the mutable vector.
template <class Pairs>
auto LowerBound(Pairs& results, int32_t id) {
    return std::lower_bound(results.begin(), results.end(), id,
                            [](const auto& entry, int32_t key) { return entry.first < key; });
}

uint32_t RoundHalfAway(float value) { return uint32_t(std::lround(value)); }

}  // namespace

// Inserting at the found position keeps the order the binary search relies on. An insertion can
// move entries, so pointers from earlier calls must not be used after a new identifier is added.
PerfModuleResult* PerfModuleReporter::GetResult(int32_t id) {
    auto it = LowerBound(m_results, id);
    if (it == m_results.end() || it->first != id) it = m_results.insert(it, {id, PerfModuleResult()});
    return &it->second;
}

const PerfModuleResult* PerfModuleReporter::FindResult(int32_t id) const {
    auto it = LowerBound(m_results, id);
    return it != m_results.end() && it->first == id ? &it->second : nullptr;
}

// An entry that was made but never run still has state -1 and so counts as unfinished.
bool PerfModuleReporter::AllFinished() const {
    return std::all_of(m_results.begin(), m_results.end(), [](const auto& entry) {
        return entry.second.m_state == PERF_MODULE_FAILED || entry.second.m_state == PERF_MODULE_SUCCEEDED;
    });
}

bool PerfModuleReporter::AllSucceeded() const {
    return std::all_of(m_results.begin(), m_results.end(),
                       [](const auto& entry) { return entry.second.m_state == PERF_MODULE_SUCCEEDED; });
}

uint32_t PerfModuleReporter::GetSummedResults(const int32_t* pModuleIDs, size_t numModuleIDs) const {
    TVK_ASSERT_MSG(pModuleIDs != nullptr, "pModuleIDs != nullptr");
    if (pModuleIDs == nullptr) return 0;
    uint32_t sum = 0;
    for (size_t i = 0; i < numModuleIDs; ++i) {
        // An identifier listed twice is counted twice.
        if (const PerfModuleResult* result = FindResult(pModuleIDs[i])) sum += result->m_result;
    }
    return sum;
}

uint32_t PerfModuleReporter::GetWeightedSummedResults(const int32_t* pModuleIDs, const float* pModuleWeights,
                                                      size_t numModuleIDs) const {
    TVK_ASSERT_MSG(pModuleIDs != nullptr && pModuleWeights != nullptr,
                   "pModuleIDs != nullptr && pModuleWeights != nullptr");
    if (pModuleIDs == nullptr || pModuleWeights == nullptr) return 0;
    float sum = 0.0f;
    for (size_t i = 0; i < numModuleIDs; ++i) {
        if (const PerfModuleResult* result = FindResult(pModuleIDs[i])) sum += float(result->m_result) * pModuleWeights[i];
    }
    return RoundHalfAway(sum);
}

uint32_t PerfModuleReporter::GetAverageResult(const int32_t* pModuleIDs, size_t numModuleIDs) const {
    TVK_ASSERT_MSG(pModuleIDs != nullptr, "pModuleIDs != nullptr");
    TVK_ASSERT_MSG(numModuleIDs != 0, "numModuleIDs != 0");
    if (pModuleIDs == nullptr) return 0;
    uint32_t sum = 0, found = 0;
    for (size_t i = 0; i < numModuleIDs; ++i) {
        if (const PerfModuleResult* result = FindResult(pModuleIDs[i])) {
            sum += result->m_result;
            ++found;
        }
    }
    // Division drops the fraction: values 3 and 4 give 7 / 2 = 3, unlike the weighted form, which
    // rounds.
    return found == 0 ? 0 : sum / found;
}

uint32_t PerfModuleReporter::GetWeightedAverageResult(const int32_t* pModuleIDs, const float* pModuleWeights,
                                                      size_t numModuleIDs) const {
    TVK_ASSERT_MSG(pModuleIDs != nullptr && pModuleWeights != nullptr,
                   "pModuleIDs != nullptr && pModuleWeights != nullptr");
    if (pModuleIDs == nullptr || pModuleWeights == nullptr) return 0;
    float sum = 0.0f, weights = 0.0f;
    for (size_t i = 0; i < numModuleIDs; ++i) {
        if (const PerfModuleResult* result = FindResult(pModuleIDs[i])) {
            sum += float(result->m_result) * pModuleWeights[i];
            // Only weights of found identifiers enter the divisor, so a missing module does not
            // pull the average down. Values 10 and 20 with weights 1 and 3 give 70 / 4 = 17.5,
            // returned as 18.
            weights += pModuleWeights[i];
        }
    }
    return weights == 0.0f ? 0 : RoundHalfAway(sum / weights);
}

void PerfModuleReporter::PrintResults() const {
    LOG_PRINTF("PERF MODULE RESULTS");
    LOG_PRINTF("-------------------------------");
    for (const auto& [id, result] : m_results) {
        // The description is null for an entry that GetResult made but no run has filled; it
        // prints with an empty name and units.
        const char* name = result.m_desc != nullptr ? result.m_desc->m_name.c_str() : "";
        const char* units = result.m_desc != nullptr ? result.m_desc->m_units.c_str() : "";
        LOG_PRINTF("\n\tModule Name: %s", name);
        LOG_PRINTF("\t\tResult: %u %s", result.m_result, units);
        LOG_PRINTF("\t\tElapsed Time: %f seconds", double(result.m_elapsedTime));
        LOG_PRINTF("\t\tRun Time: %f seconds", double(result.m_runTime));
    }
    LOG_PRINTF("-------------------------------");
}

}  // namespace tvk::perf
