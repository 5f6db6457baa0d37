/*
 * Checks the byte block that describes the host machine: its size, field order, reset and filling
 * from the hardware layer. Numbers are written big-endian, and each text sits between two zero
 * bytes, so even an empty one takes up space. GetSerialisedSize must agree with the length
 * Serialise really produces.
 */
#include "game/shared/host_platform_stats.h"

#include <gtest/gtest.h>

#include <cstring>

#include "hal/hardware/hardware_info.h"

namespace {

using tvk::game::HostPlatformStats;

TEST(HostPlatformStats, EmptyTextsSerialiseToFiftyFiveBytes) {
    HostPlatformStats stats;
    // Eight empty texts at two bytes each make 16, and the fixed-width fields take the other 39.
    EXPECT_EQ(stats.GetSerialisedSize(), 55u);
    const tvk::Packet packet = stats.Serialise();
    EXPECT_EQ(packet.GetSize(), 55u);
    EXPECT_EQ(packet.GetDataPtr()[0], 9);
}

TEST(HostPlatformStats, WritesTheFieldsInBlockOrder) {
    HostPlatformStats stats;
    stats.m_operatingSystem = 2;
    stats.m_is64Bit = 1;
    stats.m_legacyOSVersion = 0x0102;
    stats.m_systemMemoryMiB = 0x010203;
    stats.m_gpuRenderer = "GL";
    stats.m_gpuDriverVersion = "4.5";
    stats.m_gpuDriverMonth = 12;
    stats.m_gpuDriverYear = 2026;
    stats.m_cpuVendor = "V";
    // Five bytes of UTF-8 become four in the block, so a size taken from the stored string would
    // be one too large.
    stats.m_cpuBrand = "Caf\xC3\xA9";  // written as CP1252
    stats.m_physicalProcessors = 4;
    stats.m_logicalProcessors = 8;
    stats.m_cpuFeatures[0] = 0x11223344;
    stats.m_cpuSignature = 0x000906EA;
    stats.m_clientType = "T";
    stats.m_deviceFullName = "D";

    // Memory takes three bytes, and the year two: 2026 is 0x07EA. Of the three feature words only
    // the first is set. The 12 text characters bring the total to 55 + 12 = 67 bytes.
    const unsigned char expected[] = {
        9, 2, 1, 0x01, 0x02, 0, 0, 0, 0, 0, 0, 0, 1, 0x01, 0x02, 0x03, 0, 0,
        0, 0,                          // empty text
        0, 'G', 'L', 0,                // renderer
        0, 0,                          // empty text
        0, '4', '.', '5', 0,           // driver version
        12, 0x07, 0xEA,                // month, year
        0, 'V', 0,                     // vendor
        0, 'C', 'a', 'f', 0xE9, 0,     // brand
        4, 8,
        0x11, 0x22, 0x33, 0x44, 0, 0, 0, 0, 0, 0, 0, 0,
        0x00, 0x09, 0x06, 0xEA,
        0, 'T', 0,
        0, 'D', 0,
    };
    EXPECT_EQ(stats.GetSerialisedSize(), sizeof expected);
    const tvk::Packet packet = stats.Serialise();
    ASSERT_EQ(packet.GetSize(), sizeof expected);
    for (size_t i = 0; i < sizeof expected; ++i) EXPECT_EQ(packet.GetDataPtr()[i], expected[i]) << "byte " << i;
}

TEST(HostPlatformStats, ResetEmptiesTheTextsOnly) {
    HostPlatformStats stats;
    stats.m_cpuBrand = "brand";
    stats.m_clientType = "type";
    stats.m_systemMemoryMiB = 512;
    stats.Reset();
    EXPECT_EQ(stats.m_cpuBrand, "");
    EXPECT_EQ(stats.m_clientType, "");
    // Numbers survive Reset, so an object used again keeps them until they are set anew.
    EXPECT_EQ(stats.m_systemMemoryMiB, 512);
    EXPECT_EQ(stats.GetSerialisedSize(), 55u);
}

TEST(HostPlatformStats, InitTakesTheMachineDescription) {
    // Init takes its values from this shared instance, so it has to be prepared first.
    tvk::hardware::HardwareInfo::Instance().InitPost();
    HostPlatformStats stats;
    stats.Init();
    // These two values tie the test to a 64-bit host whose system is numbered 2; the checks below
    // only ask that something was filled in.
    EXPECT_EQ(stats.m_operatingSystem, 2);
    EXPECT_EQ(stats.m_is64Bit, 1);
    EXPECT_GT(stats.m_logicalProcessors, 0);
    EXPECT_GT(stats.m_systemMemoryMiB, 0);
    EXPECT_FALSE(stats.m_cpuVendor.empty());
    EXPECT_EQ(stats.Serialise().GetSize(), stats.GetSerialisedSize());
}

}  // namespace
