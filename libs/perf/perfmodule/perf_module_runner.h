#pragma once
// Runs registered performance modules in registration order, timing each
// with the steady clock, and files every run in a reporter. Holds the
// modules without owning them; its capacity is fixed when it is made.
#include <cstddef>
#include <vector>

#include "perf/perfmodule/perf_module.h"
#include "perf/perfmodule/perf_module_reporter.h"

namespace tvk::perf {

class PerfModuleRunner {
public:
    explicit PerfModuleRunner(size_t capacity);

    // Ignored when the runner is full or already holds the module.
    void AddModule(PerfModule* pPerfModule);
    void RemoveModule(PerfModule* pPerfModule);
    // Every module once; repeated calls add up in the same results.
    bool RunModules(PerfModuleReporter& reporter, float elapsedTime);

    size_t GetModuleCount() const { return m_modules.size(); }

private:
    size_t m_capacity;
    std::vector<PerfModule*> m_modules;
};

}  // namespace tvk::perf
