#pragma once
// What the platform tells about its cores. This platform reports no per-core
// frequencies, so the core classes come out empty; the classification itself
// is kept for platforms that do.
#include <array>
#include <cstdint>
#include <vector>

namespace tvk::threading {

enum CoreClass : uint32_t { CORE_CLASS_FAST = 1, CORE_CLASS_MEDIUM = 2, CORE_CLASS_SLOW = 4 };

// Counters of cores per affinity class; all 0 on this platform.
std::array<uint32_t, 5> GetNumCoresByAffinity();

namespace internal {
// Per-core maximum frequencies; empty on this platform.
std::vector<uint64_t> GetCpuFreqs();
// One class per core from GetCpuFreqs().
std::vector<uint32_t> GetCoreAffinities();
// The classification of GetCoreAffinities: minimum frequency is slow (tested
// first), maximum fast, anything else medium. Empty or zero input logs an
// error and gives no classes.
std::vector<uint32_t> ClassifyCores(const std::vector<uint64_t>& frequencies);
}  // namespace internal

}  // namespace tvk::threading
