#pragma once
// One measurement of the machine: a module with its description, run and
// timed by a PerfModuleRunner, which files what it reports in a
// PerfModuleResult of the reporter. A module that cannot do its work sets
// its state to failed; nothing else is an error.
#include <cstdint>

#include "tvl/string/fixed_string.h"

namespace tvk::perf {

enum PerfModuleState : int32_t {
    PERF_MODULE_FAILED = 1,
    PERF_MODULE_SUCCEEDED = 2,
};

struct PerfModuleDesc {
    int32_t m_id = 0;
    fixed_string<40> m_name;
    fixed_string<128> m_description;
    fixed_string<16> m_units;
};

// What a reporter keeps for one module identifier; runs of the same module
// add up in it.
struct PerfModuleResult {
    PerfModuleResult() { Clear(); }
    void Clear() {
        m_desc = nullptr;
        m_state = -1;
        m_elapsedTime = 0.0f;
        m_runTime = 0.0f;
        m_result = 0;
    }

    const PerfModuleDesc* m_desc;  // null until the module has run
    int32_t m_state;
    float m_elapsedTime;  // seconds, as the runner's caller gave them
    float m_runTime;      // seconds, as measured around Run
    uint32_t m_result;
};

class PerfModule {
public:
    using Desc = PerfModuleDesc;

    explicit PerfModule(const Desc& desc) : m_desc(desc) {}
    virtual ~PerfModule() = default;
    PerfModule(const PerfModule&) = delete;
    PerfModule& operator=(const PerfModule&) = delete;

    // Does the work and adds its figure to `result`; sets the state.
    virtual void Run(int& result) = 0;
    // Files one run in `result` (the description, the state, and the times
    // and value added to what is there); returns the state.
    virtual int32_t OnRun(PerfModuleResult& result, float elapsedTime, float runTime, int value);
    virtual void OnSucceeded(PerfModuleResult&) {}
    virtual void OnFailed(PerfModuleResult&) {}

    const Desc& GetDesc() const { return m_desc; }
    int32_t GetID() const { return m_desc.m_id; }
    const char* GetUnits() const { return m_desc.m_units.c_str(); }
    int32_t GetState() const { return m_state; }

protected:
    void SetState(int32_t state) { m_state = state; }

private:
    Desc m_desc;
    int32_t m_state = 0;
};

}  // namespace tvk::perf
