/*
 * Collects facts about the machine into one object. Construction runs Init, which reads /proc,
 * sysconf, cpuid and uname and lets the parsing helpers turn the texts into members. A source that
 * fails leaves its figures at their start values or makes way for a fallback, and no error is
 * returned. The version, DPI and screen getters check that InitPost has been called. The memory,
 * usage and translation queries are static and read no member, so they need no instance.
 */
#include "hal/hardware/hardware_info.h"

#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include "core/assert.h"
#include "hal/hardware/system_report_parsing.h"

namespace tvk::hardware {
namespace {

// Sizes of the buffers the system's CPU texts are read into.
constexpr size_t CPU_BRAND_CAPACITY = 64;
constexpr size_t CPU_VENDOR_CAPACITY = 16;

// The whole of a /proc report (its size is not known before reading); empty
// when it cannot be opened.
std::string ReadReport(const char* path) {
    std::string text;
    FILE* f = std::fopen(path, "r");
    if (f == nullptr) return text;
    char buffer[4096];
    // A read error ends the loop just as the end of the file does, so the caller gets what was
    // read up to then.
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0) text.append(buffer, n);
    std::fclose(f);
    return text;
}

#if defined(__x86_64__) || defined(__i386__)
std::string CpuidBrand() {
    unsigned int maxLeaf = __get_cpuid_max(0x80000000u, nullptr);
    // The brand text is spread over leaves 0x80000002 to 0x80000004, so the last of them must
    // exist before the first is read.
    if (maxLeaf < 0x80000004u) return {};
    // Three leaves of 16 bytes fill 48; the 49th byte stays 0 and ends the text even when all 48
    // are used.
    char brand[49] = {};
    for (unsigned int i = 0; i < 3; ++i) {
        unsigned int r[4] = {};
        __cpuid(0x80000002u + i, r[0], r[1], r[2], r[3]);
        std::memcpy(brand + i * 16, r, 16);
    }
    return brand;
}
#endif

}  // namespace

HardwareInfo::HardwareInfo() {
    Init();
}

void HardwareInfo::Init() {
    const std::string cpuinfo = ReadReport("/proc/cpuinfo");

    std::string brand = internal::CpuInfoValue(cpuinfo, "model name");
#if defined(__x86_64__) || defined(__i386__)
    // Used when the report has no "model name" line or could not be read.
    if (brand.empty()) brand = CpuidBrand();
#endif
    m_cpuBrand = internal::BoundedTrimmed(brand, CPU_BRAND_CAPACITY);
    m_cpuVendor = internal::ChooseCPUVendor(
        ProcessIsTranslated(),
        internal::BoundedTrimmed(internal::CpuInfoValue(cpuinfo, "vendor_id"), CPU_VENDOR_CAPACITY));

    const long logical = sysconf(_SC_NPROCESSORS_ONLN);
    if (logical > 0) m_numLogicalProcessors = static_cast<int32_t>(logical);
    m_numPhysicalProcessors = internal::CountPhysicalCores(cpuinfo);
    // A report without core ids counts 0 cores; the logical count then stands in, so threads
    // sharing a core are counted separately.
    if (m_numPhysicalProcessors == 0) m_numPhysicalProcessors = m_numLogicalProcessors;

    const int64_t memKiB = internal::MemInfoKiB(ReadReport("/proc/meminfo"), "MemTotal");
    // The shift turns KiB into whole MiB, rounding down: 16318480 KiB gives 15936.
    if (memKiB > 0) m_systemMemoryMB = static_cast<int32_t>(memKiB >> 10);

#if defined(__x86_64__) || defined(__i386__)
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
    // __get_cpuid returns 0 for a leaf the processor does not offer, and the flags and signature
    // then stay 0.
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0) {
        m_cpuFeatureFlags[0] = ecx;
        m_cpuFeatureFlags[1] = edx;
        m_cpuSignature = static_cast<int32_t>(eax);
    }
    if (__get_cpuid(0x80000001u, &eax, &ebx, &ecx, &edx) != 0) m_cpuFeatureFlags[2] = edx;
#endif

    // The servers know this client by its desktop kind and type text; the
    // version numbers are the running kernel's.
    m_clientType = "VYR-OSX";
    m_osKind = OS_OSX;
    utsname names{};
    if (uname(&names) == 0) {
        internal::ParseOSRelease(names.release, m_osMajor, m_osMinor);
        // The old numbering only exists for Darwin releases.
        m_legacyOSVersion = std::strcmp(names.sysname, "Darwin") == 0 ? internal::LegacyOSVersion(m_osMajor) : 0;
        m_osBuild = internal::BuildNumberFromKernelVersion(names.version);
    }
    // A 64-bit build settles this by its pointer size; a 32-bit one looks at the machine name,
    // such as "x86_64". Because names starts zeroed, a failed uname leaves an empty text to
    // search.
    m_64BitOS = sizeof(void*) == 8 || std::strstr(names.machine, "64") != nullptr;
}

void HardwareInfo::GetOSVersion(OperatingSystem& kind, int32_t& major, int32_t& minor) const {
    TVK_ASSERT(m_initComplete);
    kind = m_osKind;
    major = m_osMajor;
    minor = m_osMinor;
}

void HardwareInfo::GetOSVersionAndBuild(OperatingSystem& kind, int32_t& major, int32_t& minor, int32_t& build) const {
    TVK_ASSERT(m_initComplete);
    kind = m_osKind;
    major = m_osMajor;
    minor = m_osMinor;
    build = m_osBuild;
}

int32_t HardwareInfo::GetLegacyOSVersion() const {
    TVK_ASSERT(m_initComplete);
    return m_legacyOSVersion;
}

int32_t HardwareInfo::GetDPI() const {
    TVK_ASSERT(m_initComplete);
    return m_dpi;
}

void HardwareInfo::GetPhysicalScreenSize(float& width, float& height) const {
    TVK_ASSERT(m_initComplete);
    width = m_physicalScreenWidth;
    height = m_physicalScreenHeight;
}

int32_t HardwareInfo::GetGPUDriverYear() const {
    tm local{};
    if (localtime_r(&m_gpuDriverDate, &local) == nullptr) return 0;
    // tm_year counts from 1900, so 70 means 1970.
    return local.tm_year + 1900;
}

int HardwareInfo::ProcessIsTranslated() {
    // This system has no binary-translation query: the answer of a system
    // whose entry does not exist.
    return 0;
}

MemoryStatistics HardwareInfo::GetMemoryStatistics() {
    // Called when an allocation has failed: ask the kernel directly, without
    // touching the heap.
    MemoryStatistics stats;
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) == 0 && usage.ru_maxrss > 0) {
        stats.physical = static_cast<uint64_t>(usage.ru_maxrss) * 1024u;  // KiB here too
    }
    struct sysinfo info {};
    if (sysinfo(&info) == 0) {
        // The kernel counts in units of mem_unit bytes. Widening before the multiplication keeps
        // large totals from overflowing where the fields have 32 bits.
        stats.virtual_ = static_cast<uint64_t>(info.totalswap) * info.mem_unit;
        stats.system = static_cast<uint64_t>(info.totalram) * info.mem_unit;
    }
    return stats;
}

bool HardwareInfo::GetProcessMemoryBytes(uint64_t& used, uint64_t& peak, bool unused) {
    (void)unused;
    used = 0;
    peak = 0;
    return false;
}

bool HardwareInfo::GetCPUUsage(float& process, float& system) {
    process = 0.0f;
    system = 0.0f;
    return false;
}

}  // namespace tvk::hardware
