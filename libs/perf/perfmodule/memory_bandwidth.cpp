/*
 * Times a single zero fill of a freshly allocated buffer and turns it into a rate. Run adds the
 * figure to the caller's value only after the fill and read-back succeed; either failure sets the
 * failed state and leaves the value as it came.
 */
#include "perf/perfmodule/memory_bandwidth.h"

#include <cstdlib>
#include <cstring>

#include "hal/time/system_timer.h"

namespace tvk::perf {

namespace {

PerfModuleDesc BandwidthDesc() {
    PerfModuleDesc desc;
    desc.m_id = MemoryBandwidth::MODULE_ID;
    desc.m_name = "Memory Bandwidth";
    desc.m_description = "Time to fill a large buffer with zeros";
    desc.m_units = "MB/s";
    return desc;
}

}  // namespace

MemoryBandwidth::MemoryBandwidth(size_t bytes) : PerfModule(BandwidthDesc()), m_bytes(bytes) {}

void MemoryBandwidth::Run(int& result) {
    unsigned char* buffer = static_cast<unsigned char*>(std::malloc(m_bytes));
    if (buffer == nullptr) {
        SetState(PERF_MODULE_FAILED);
        return;
    }
    const uint64_t start = SystemTimer::GetTimeNS();
    std::memset(buffer, 0, m_bytes);
    // Read back through a volatile so the fill cannot be dropped as dead.
    volatile unsigned char* probe = buffer + m_bytes / 2;
    const unsigned char seen = *probe;
    const uint64_t end = SystemTimer::GetTimeNS();
    std::free(buffer);
    if (seen != 0) {
        SetState(PERF_MODULE_FAILED);
        return;
    }
    // A clock that did not advance counts as 1 ns, which keeps the division from meeting zero. For
    // example, 64 MiB filled in 10 ms gives 64 / 0.01 = 6400.
    const double seconds = double(end > start ? end - start : 1) * 1e-9;
    const double megabytes = double(m_bytes) / double(1u << 20);
    result += int(megabytes / seconds);
    SetState(PERF_MODULE_SUCCEEDED);
}

}  // namespace tvk::perf
