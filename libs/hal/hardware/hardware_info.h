#pragma once
// What the program knows about the machine it runs on: CPU, processor counts,
// memory, operating-system version and a few display values. Filled once on
// the main thread when the singleton is made; the version, DPI and screen-size
// queries are only valid after InitPost.
#include <array>
#include <cstdint>
#include <ctime>
#include <string>

#include "tvl/singleton.h"

namespace tvk::hardware {

// Operating-system kind as reported to the servers.
enum OperatingSystem : int32_t {
    OS_UNKNOWN = 0,
    OS_OSX = 2,
};

// Memory figures in bytes; a figure the system would not give stays 0.
struct MemoryStatistics {
    uint64_t physical = 0;  // peak resident size of this process
    uint64_t virtual_ = 0;  // total swap space
    uint64_t system = 0;    // installed memory
};

class HardwareInfo : public tvk::AutoSingleton<HardwareInfo> {
public:
    // Sets the start values (0 or empty), then calls Init.
    HardwareInfo();
    ~HardwareInfo() = default;

    void InitPost() { m_initComplete = true; }
    bool IsInitComplete() const { return m_initComplete; }

    const std::string& GetCPUBrand() const { return m_cpuBrand; }
    const std::string& GetCPUVendor() const { return m_cpuVendor; }
    int32_t GetNumPhyscicalProcessors() const { return m_numPhysicalProcessors; }
    int32_t GetNumLogicalProcessors() const { return m_numLogicalProcessors; }
    int32_t GetSystemMemoryMB() const { return m_systemMemoryMB; }
    // Leaf-1 ECX, leaf-1 EDX, extended-leaf EDX of cpuid.
    const std::array<uint32_t, 3>& GetCPUFeatureFlags() const { return m_cpuFeatureFlags; }
    int32_t GetCPUSignature() const { return m_cpuSignature; }
    const std::string& GetClientType() const { return m_clientType; }
    const std::string& GetDeviceFullName() const { return m_deviceFullName; }
    bool Is64BitOS() const { return m_64BitOS; }
    time_t GetGPUDriverDate() const { return m_gpuDriverDate; }
    int32_t GetGpuMemoryMB() const { return m_gpuMemoryMB; }

    // These report "m_initComplete" through the assertion facility when
    // called before InitPost, then answer with what is stored.
    void GetOSVersion(OperatingSystem& kind, int32_t& major, int32_t& minor) const;
    void GetOSVersionAndBuild(OperatingSystem& kind, int32_t& major, int32_t& minor, int32_t& build) const;
    int32_t GetLegacyOSVersion() const;
    int32_t GetDPI() const;
    void GetPhysicalScreenSize(float& width, float& height) const;

    // Year of the driver date in local time; 0 when it cannot be converted.
    int32_t GetGPUDriverYear() const;

    // 1 when the process runs under binary translation, 0 when the system
    // has no such notion, -1 when asking failed.
    static int ProcessIsTranslated();

    // Safe to call when the heap is exhausted: it allocates nothing.
    static MemoryStatistics GetMemoryStatistics();
    // Not measured on this platform: both outputs 0, false.
    static bool GetProcessMemoryBytes(uint64_t& used, uint64_t& peak, bool unused);
    static bool GetCPUUsage(float& process, float& system);
    static int32_t GetRefreshRate() { return 60; }
    static bool IsGPUDriverOutOfDate() { return false; }
    static bool IsBatteryCharging() { return false; }
    static int32_t GetBatteryPercent() { return 100; }

private:
    void Init();

    std::string m_cpuBrand;
    std::string m_cpuVendor;
    int32_t m_numPhysicalProcessors = 0;
    int32_t m_numLogicalProcessors = 0;
    int32_t m_systemMemoryMB = 0;
    std::array<uint32_t, 3> m_cpuFeatureFlags{};
    int32_t m_cpuSignature = 0;
    std::string m_clientType;
    std::string m_deviceFullName;
    OperatingSystem m_osKind = OS_UNKNOWN;
    int32_t m_osMajor = 0;
    int32_t m_osMinor = 0;
    int32_t m_legacyOSVersion = 0;
    int32_t m_osBuild = 0;
    bool m_64BitOS = false;
    time_t m_gpuDriverDate = 0;
    std::string m_reservedText1;
    std::string m_reservedText2;
    int32_t m_gpuMemoryMB = 0;
    [[maybe_unused]] int32_t m_reservedValue = 0;
    int32_t m_dpi = 0;
    float m_physicalScreenWidth = 0.0f;
    float m_physicalScreenHeight = 0.0f;
    bool m_initComplete = false;
};

}  // namespace tvk::hardware
