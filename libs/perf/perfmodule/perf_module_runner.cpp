/*
 * Drives each module through the same steps: time Run, fetch the reporter's entry for its
 * identifier, file the run with OnRun, then call the hook that matches the returned state. Modules
 * are held as plain pointers, so each must stay alive until removed or no longer run.
 */
#include "perf/perfmodule/perf_module_runner.h"

#include <algorithm>
#include <cstdint>

#include "core/assert.h"
#include "hal/time/system_timer.h"

namespace tvk::perf {

PerfModuleRunner::PerfModuleRunner(size_t capacity) : m_capacity(capacity) { m_modules.reserve(capacity); }

void PerfModuleRunner::AddModule(PerfModule* pPerfModule) {
    TVK_ASSERT_MSG(pPerfModule != nullptr, "pPerfModule != nullptr");
    if (pPerfModule == nullptr || m_modules.size() >= m_capacity) return;
    if (std::find(m_modules.begin(), m_modules.end(), pPerfModule) != m_modules.end()) return;
    m_modules.push_back(pPerfModule);
}

void PerfModuleRunner::RemoveModule(PerfModule* pPerfModule) {
    auto it = std::find(m_modules.begin(), m_modules.end(), pPerfModule);
    if (it != m_modules.end()) m_modules.erase(it);
}

bool PerfModuleRunner::RunModules(PerfModuleReporter& reporter, float elapsedTime) {
    for (PerfModule* module : m_modules) {
        // Starts at zero for every module because Run adds to it; a run that fails without adding
        // still contributes its times.
        int value = 0;
        const uint64_t start = SystemTimer::GetTimeMS();
        module->Run(value);
        const uint64_t end = SystemTimer::GetTimeMS();
        // Subtracting the smaller from the larger keeps the unsigned difference from wrapping.
        // Ticks are milliseconds, so 250 becomes 0.25 s and a shorter run than one tick can read
        // as 0.
        const float runTime = float(end >= start ? end - start : start - end) * 0.001f;
        PerfModuleResult* result = reporter.GetResult(module->GetID());
        TVK_ASSERT_MSG(result != nullptr, "pModuleResult != nullptr");
        if (result == nullptr) continue;
        const int32_t state = module->OnRun(*result, elapsedTime, runTime, value);
        // A state that is neither succeeded nor failed calls no hook.
        if (state == PERF_MODULE_SUCCEEDED) {
            module->OnSucceeded(*result);
        } else if (state == PERF_MODULE_FAILED) {
            module->OnFailed(*result);
        }
    }
    return true;
}

}  // namespace tvk::perf
