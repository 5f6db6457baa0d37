#pragma once
// Measures how fast the machine writes memory: fills a large buffer (1 GiB
// unless told otherwise) with zeros and reports megabytes (2^20 bytes) per
// second. Fails when the buffer cannot be had. Slow by design: never run at
// start-up.
#include <cstddef>

#include "perf/perfmodule/perf_module.h"

namespace tvk::perf {

class MemoryBandwidth : public PerfModule {
public:
    static constexpr size_t DEFAULT_BYTES = size_t(1) << 30;
    static constexpr int32_t MODULE_ID = 1;

    explicit MemoryBandwidth(size_t bytes = DEFAULT_BYTES);
    void Run(int& result) override;

private:
    size_t m_bytes;
};

}  // namespace tvk::perf
