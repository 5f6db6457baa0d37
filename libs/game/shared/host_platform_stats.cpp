#include "game/shared/host_platform_stats.h"

#include <ctime>

#include "hal/hardware/hardware_info.h"
#include "hal/render/device/render_device.h"

namespace tvk::game {

namespace {
uint64_t TextSize(const std::string& text) { return Packet::predictLengthPStringUTF8ToCP1252(text, true); }
}  // namespace

uint64_t HostPlatformStats::GetSerialisedSize() const {
    return 39 + TextSize(m_unusedText1) + TextSize(m_gpuRenderer) + TextSize(m_unusedText2) +
           TextSize(m_gpuDriverVersion) + TextSize(m_cpuVendor) + TextSize(m_cpuBrand) + TextSize(m_clientType) +
           TextSize(m_deviceFullName);
}

Packet HostPlatformStats::Serialise() const {
    Packet packet(GetSerialisedSize());
    packet.p1(BLOCK_VERSION);
    packet.p1(static_cast<uint8_t>(m_operatingSystem));
    packet.p1(m_is64Bit ? 1 : 0);
    packet.p2(static_cast<uint16_t>(m_legacyOSVersion));
    for (int i = 0; i < 5; ++i) packet.p1(0);
    packet.p2(0);
    packet.p1(1);
    packet.p3(static_cast<uint32_t>(m_systemMemoryMiB));
    packet.p2(0);
    packet.pStringUTF8ToCP1252(m_unusedText1, true);
    packet.pStringUTF8ToCP1252(m_gpuRenderer, true);
    packet.pStringUTF8ToCP1252(m_unusedText2, true);
    packet.pStringUTF8ToCP1252(m_gpuDriverVersion, true);
    packet.p1(static_cast<uint8_t>(m_gpuDriverMonth));
    packet.p2(static_cast<uint16_t>(m_gpuDriverYear));
    packet.pStringUTF8ToCP1252(m_cpuVendor, true);
    packet.pStringUTF8ToCP1252(m_cpuBrand, true);
    packet.p1(static_cast<uint8_t>(m_physicalProcessors));
    packet.p1(static_cast<uint8_t>(m_logicalProcessors));
    for (uint32_t flags : m_cpuFeatures) packet.p4(flags);
    packet.p4(static_cast<uint32_t>(m_cpuSignature));
    packet.pStringUTF8ToCP1252(m_clientType, true);
    packet.pStringUTF8ToCP1252(m_deviceFullName, true);
    return packet;
}

void HostPlatformStats::Init() {
    const hardware::HardwareInfo& info = hardware::HardwareInfo::Instance();
    m_cpuBrand = info.GetCPUBrand();
    m_cpuVendor = info.GetCPUVendor();
    m_cpuSignature = info.GetCPUSignature();
    m_physicalProcessors = info.GetNumPhyscicalProcessors();
    m_logicalProcessors = info.GetNumLogicalProcessors();
    m_systemMemoryMiB = info.GetSystemMemoryMB();
    for (size_t i = 0; i < 3; ++i) m_cpuFeatures[i] = info.GetCPUFeatureFlags()[i];
    hardware::OperatingSystem kind = hardware::OS_UNKNOWN;
    int32_t major = 0;
    int32_t minor = 0;
    info.GetOSVersion(kind, major, minor);
    m_operatingSystem = kind;
    m_is64Bit = info.Is64BitOS() ? 1 : 0;
    m_legacyOSVersion = info.GetLegacyOSVersion();
    m_clientType = info.GetClientType();
    m_deviceFullName = info.GetDeviceFullName();

    const time_t driverDate = info.GetGPUDriverDate();
    if (driverDate != 0) {
        std::tm local {};
        if (localtime_r(&driverDate, &local) != nullptr) {
            m_gpuDriverMonth = local.tm_mon + 1;
            m_gpuDriverYear = local.tm_year + 1900;
        }
    }

    if (const render::RenderDevice* device = render::RenderDevice::InstancePtr()) {
        device->GetDeviceInfo(m_gpuRenderer, render::DEVICE_INFO_RENDERER);
        device->GetDeviceInfo(m_gpuDriverVersion, render::DEVICE_INFO_DRIVER_VERSION);
    }
}

void HostPlatformStats::Reset() {
    for (std::string* text : {&m_unusedText1, &m_unusedText2, &m_gpuRenderer, &m_gpuDriverVersion, &m_cpuVendor,
                              &m_cpuBrand, &m_clientType, &m_deviceFullName}) {
        text->clear();
    }
}

}  // namespace tvk::game
