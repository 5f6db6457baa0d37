/*
 * Folds one run into a result: the latest state replaces the former, while times and value
 * accumulate.
 */
#include "perf/perfmodule/perf_module.h"

namespace tvk::perf {

int32_t PerfModule::OnRun(PerfModuleResult& result, float elapsedTime, float runTime, int value) {
    // Points into this module, so the module must outlive any reading of the description.
    result.m_desc = &m_desc;
    result.m_state = m_state;
    result.m_elapsedTime += elapsedTime;
    result.m_runTime += runTime;
    result.m_result += uint32_t(value);
    return m_state;
}

}  // namespace tvk::perf
