#pragma once
// The description of the player's machine that the client gathers at start-up
// and sends with the login as a versioned byte block (version 9).
#include <cstdint>
#include <string>

#include "bytepacking/packet.h"

namespace tvk::game {

class HostPlatformStats {
public:
    static constexpr uint8_t BLOCK_VERSION = 9;

    // Fills the members from the hardware information and the render device.
    void Init();
    // A new packet of exactly GetSerialisedSize() bytes.
    Packet Serialise() const;
    uint64_t GetSerialisedSize() const;
    // Empties the eight texts; the numbers stay.
    void Reset();

    int32_t m_operatingSystem = 0;
    int32_t m_is64Bit = 0;
    int32_t m_legacyOSVersion = 0;
    std::string m_unusedText1;
    std::string m_unusedText2;
    std::string m_gpuRenderer;
    std::string m_gpuDriverVersion;
    std::string m_cpuVendor;
    std::string m_cpuBrand;
    int32_t m_physicalProcessors = 0;
    int32_t m_logicalProcessors = 0;
    int32_t m_systemMemoryMiB = 0;
    uint32_t m_cpuFeatures[3] = {0, 0, 0};
    int32_t m_cpuSignature = 0;
    std::string m_clientType;
    std::string m_deviceFullName;
    int32_t m_gpuDriverMonth = 0;  // 1 to 12, 0 when unknown
    int32_t m_gpuDriverYear = 0;   // 0 when unknown
};

}  // namespace tvk::game
