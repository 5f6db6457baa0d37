#pragma once
// Readers of the text reports the operating system gives about the machine
// (/proc/cpuinfo, /proc/meminfo, uname fields). Kept apart from the queries so
// that odd or missing report lines can be checked with small fixtures.
#include <cstdint>
#include <string>

namespace tvk::hardware::internal {

// Value of the first "key : value" line whose key is exactly key, blanks
// trimmed; empty when there is none.
std::string CpuInfoValue(const std::string& cpuinfo, const char* key);

// Distinct (physical id, core id) pairs of the processor entries; 0 when the
// report does not give core ids (virtual machines, some ARM kernels).
int32_t CountPhysicalCores(const std::string& cpuinfo);

// The number of "key: N kB" in a meminfo report, in KiB; -1 when absent or
// malformed.
int64_t MemInfoKiB(const std::string& meminfo, const char* key);

// The first two numbers of a release text read as "%d.%d.%d"; a number that
// is not there leaves its output unchanged. False when not even the first is.
bool ParseOSRelease(const char* release, int32_t& major, int32_t& minor);

// The old numbering of the desktop system: Darwin majors 8 to 15 map to
// major + 12, every other major to 0.
int32_t LegacyOSVersion(int32_t darwinMajor);

// The build number a kernel version text starts with ("#1 SMP ..." gives 1);
// 0 when it starts otherwise.
int32_t BuildNumberFromKernelVersion(const char* version);

// What the CPU vendor reads: "M1" under binary translation (translated == 1),
// else the reported vendor.
std::string ChooseCPUVendor(int translated, const std::string& reported);

// A text cut to what a sysctl-style buffer of capacity bytes holds (one byte
// goes to the terminating 0), then trimmed.
std::string BoundedTrimmed(const std::string& text, size_t capacity);

}  // namespace tvk::hardware::internal
