#include "hal/thread/cpu_topology.h"

#include <algorithm>
#include <thread>

#include "logger/logger.h"

namespace tvk::threading {

std::array<uint32_t, 5> GetNumCoresByAffinity() { return {0, 0, 0, 0, 0}; }

namespace internal {

std::vector<uint64_t> GetCpuFreqs() {
    std::vector<uint64_t> frequencies;
    frequencies.reserve(std::thread::hardware_concurrency());
    return frequencies;
}

std::vector<uint32_t> GetCoreAffinities() { return ClassifyCores(GetCpuFreqs()); }

std::vector<uint32_t> ClassifyCores(const std::vector<uint64_t>& frequencies) {
    if (frequencies.empty()) {
        LOG_ERROR("Failed to read CPU topology from /sys");
        return {};
    }
    if (std::find(frequencies.begin(), frequencies.end(), 0u) != frequencies.end()) {
        LOG_ERROR("Failed to parse CPU topology from /sys");
        return {};
    }
    const uint64_t lowest = *std::min_element(frequencies.begin(), frequencies.end());
    const uint64_t highest = *std::max_element(frequencies.begin(), frequencies.end());
    std::vector<uint32_t> classes;
    classes.reserve(frequencies.size());
    for (size_t i = 0; i < frequencies.size(); ++i) {
        const unsigned long long core = i;
        const unsigned long long frequency = frequencies[i];
        if (frequencies[i] == lowest) {
            LOG_INFO("Slow core: %llu, %llu", core, frequency);
            classes.push_back(CORE_CLASS_SLOW);
        } else if (frequencies[i] == highest) {
            LOG_INFO("Fast core: %llu, %llu", core, frequency);
            classes.push_back(CORE_CLASS_FAST);
        } else {
            LOG_INFO("Med core: %llu, %llu", core, frequency);
            classes.push_back(CORE_CLASS_MEDIUM);
        }
    }
    return classes;
}

}  // namespace internal

}  // namespace tvk::threading
