/*
 * Compares the machine-information singleton with the same kernel sources read a second time:
 * uname, sysconf, /proc/cpuinfo and /proc/meminfo. The fixture destroys the singleton around each
 * test, so the first Instance call constructs it anew. Tests that use the version or display
 * getters call InitPost to keep the assertion quiet, except where that assertion is the subject.
 * Most expectations are computed while running, so they follow the machine, but they need /proc
 * and a kernel that is not Darwin.
 */
#include "hal/hardware/hardware_info.h"

#include <gtest/gtest.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>

#include "assert_capture.h"
#include "file_test_folder.h"
#include "hal/hardware/system_report_parsing.h"

namespace tvk::hardware {
namespace {

// Each test gets a fresh singleton, as the graphics frame makes it.
class HardwareInfoTest : public ::testing::Test {
protected:
    // Clears an instance that other code in the same test program may have left behind.
    void SetUp() override { HardwareInfo::Destroy(); }
    void TearDown() override { HardwareInfo::Destroy(); }
};

TEST_F(HardwareInfoTest, VersionQueriesBeforeInitPostReportTheMissingInit) {
    HardwareInfo& info = HardwareInfo::Instance();
    OperatingSystem kind = OS_UNKNOWN;
    int32_t major = 0, minor = 0, build = 0;
    float w = 0, h = 0;
    // The same five queries run before and after InitPost, so the only difference between the two
    // passes is that call.
    const std::function<void()> queries[] = {
        [&] { info.GetOSVersion(kind, major, minor); }, [&] { info.GetOSVersionAndBuild(kind, major, minor, build); },
        [&] { (void)info.GetLegacyOSVersion(); },       [&] { (void)info.GetDPI(); },
        [&] { info.GetPhysicalScreenSize(w, h); },
    };
    for (const auto& query : queries) {
        // A capture made inside the loop counts the asserts of one query alone.
        test::AssertCapture capture;
        query();
        ASSERT_EQ(capture.Count(), 1u);
        EXPECT_EQ(capture.Asserts()[0].expression, "m_initComplete");
    }
    info.InitPost();
    test::AssertCapture capture;
    for (const auto& query : queries) query();
    EXPECT_EQ(capture.Count(), 0u);
}

TEST_F(HardwareInfoTest, OperatingSystemComesFromTheRunningKernel) {
    HardwareInfo& info = HardwareInfo::Instance();
    info.InitPost();
    utsname names{};
    ASSERT_EQ(uname(&names), 0);
    int32_t expectMajor = 0, expectMinor = 0;
    internal::ParseOSRelease(names.release, expectMajor, expectMinor);

    OperatingSystem kind = OS_UNKNOWN;
    // Starting at -1 shows that the outputs were written, since 0 is a possible result for minor
    // and build.
    int32_t major = -1, minor = -1, build = -1;
    info.GetOSVersionAndBuild(kind, major, minor, build);
    EXPECT_EQ(kind, OS_OSX);
    EXPECT_EQ(static_cast<int32_t>(kind), 2);
    EXPECT_EQ(major, expectMajor);
    EXPECT_EQ(minor, expectMinor);
    EXPECT_EQ(build, internal::BuildNumberFromKernelVersion(names.version));
    EXPECT_EQ(info.GetLegacyOSVersion(), 0);  // not a Darwin release
    EXPECT_TRUE(info.Is64BitOS());
    EXPECT_EQ(info.GetClientType(), "VYR-OSX");
    EXPECT_EQ(info.GetDeviceFullName(), "");
}

TEST_F(HardwareInfoTest, ProcessorsAndMemoryMatchTheSystem) {
    const HardwareInfo& info = HardwareInfo::Instance();
    EXPECT_EQ(info.GetNumLogicalProcessors(), sysconf(_SC_NPROCESSORS_ONLN));
    EXPECT_GE(info.GetNumPhyscicalProcessors(), 1);
    const std::string meminfo = test::ReadText("/proc/meminfo");
    // Both sides shift KiB right by 10, so they round down alike.
    EXPECT_EQ(info.GetSystemMemoryMB(), internal::MemInfoKiB(meminfo, "MemTotal") >> 10);
    EXPECT_GT(info.GetSystemMemoryMB(), 0);
    // The capacities of 64 and 16 each give up one byte to the terminating 0, which leaves 63 and
    // 15.
    EXPECT_LE(info.GetCPUBrand().size(), 63u);
    EXPECT_LE(info.GetCPUVendor().size(), 15u);
    // The brand may be empty when no source gives one, and front() or back() on an empty string is
    // undefined.
    if (!info.GetCPUBrand().empty()) {
        EXPECT_FALSE(info.GetCPUBrand().front() == ' ' || info.GetCPUBrand().back() == ' ');
    }
    EXPECT_EQ(HardwareInfo::ProcessIsTranslated(), 0);
}

#if defined(__x86_64__)
TEST_F(HardwareInfoTest, CpuidFillsSignatureAndFeatureFlags) {
    const HardwareInfo& info = HardwareInfo::Instance();
    const std::string cpuinfo = test::ReadText("/proc/cpuinfo");
    // Holds because vendor names such as "GenuineIntel", with 12 characters, fit into 15 and pass
    // the cut unchanged.
    EXPECT_EQ(info.GetCPUVendor(), internal::CpuInfoValue(cpuinfo, "vendor_id"));
    EXPECT_NE(info.GetCPUSignature(), 0);
    // Every x86-64 processor has SSE2 (leaf 1 EDX bit 26) and long mode
    // (extended leaf EDX bit 29).
    EXPECT_NE(info.GetCPUFeatureFlags()[1] & (1u << 26), 0u);
    EXPECT_NE(info.GetCPUFeatureFlags()[2] & (1u << 29), 0u);
    // The family in the signature matches the one the kernel reports.
    const int family = std::atoi(internal::CpuInfoValue(cpuinfo, "cpu family").c_str());
    const uint32_t sig = static_cast<uint32_t>(info.GetCPUSignature());
    // The base family sits in bits 8 to 11. Only when it is 15 are bits 20 to 27 added: base 15
    // with extended 8 gives family 23.
    const int baseFamily = static_cast<int>((sig >> 8) & 0xF);
    const int fullFamily = baseFamily == 0xF ? baseFamily + static_cast<int>((sig >> 20) & 0xFF) : baseFamily;
    // atoi gives 0 when the "cpu family" line is missing, and there is then nothing to compare.
    if (family != 0) {
        EXPECT_EQ(fullFamily, family);
    }
}
#endif

TEST_F(HardwareInfoTest, DisplayAndDriverValuesStartEmpty) {
    HardwareInfo& info = HardwareInfo::Instance();
    info.InitPost();
    // Negative start values show that the getter really writes its zeros.
    float w = -1, h = -1;
    info.GetPhysicalScreenSize(w, h);
    EXPECT_EQ(w, 0.0f);
    EXPECT_EQ(h, 0.0f);
    EXPECT_EQ(info.GetDPI(), 0);
    EXPECT_EQ(info.GetGpuMemoryMB(), 0);
    EXPECT_EQ(info.GetGPUDriverDate(), 0);

    // The driver date is 0, the start of 1970 in UTC but still 1969 in zones west of it, so the
    // test fixes the zone for this check.
    const char* oldTz = std::getenv("TZ");
    // Copied because the setenv below may invalidate the pointer getenv returned.
    const std::string saved = oldTz != nullptr ? oldTz : "";
    setenv("TZ", "UTC", 1);
    // localtime_r need not read TZ again by itself, so tzset follows each change of the variable.
    tzset();
    EXPECT_EQ(info.GetGPUDriverYear(), 1970);
    // A variable that was unset is removed again, which is not the same as setting it to an empty
    // text.
    if (oldTz != nullptr)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST_F(HardwareInfoTest, MemoryStatisticsComeFromTheKernel) {
    const MemoryStatistics stats = HardwareInfo::GetMemoryStatistics();
    const std::string meminfo = test::ReadText("/proc/meminfo");
    EXPECT_GT(stats.physical, 1024u * 1024u);  // this program has touched more than 1 MiB
    // The report is in KiB and the statistics in bytes. A missing line would give -1, which
    // becomes a huge unsigned number and fails the comparison.
    EXPECT_EQ(stats.system, static_cast<uint64_t>(internal::MemInfoKiB(meminfo, "MemTotal")) * 1024u);
    EXPECT_EQ(stats.virtual_, static_cast<uint64_t>(internal::MemInfoKiB(meminfo, "SwapTotal")) * 1024u);
}

TEST_F(HardwareInfoTest, UnmeasuredFiguresAreZeroAndFalse) {
    // Nonzero start values prove that the calls clear their outputs even though they return false.
    uint64_t used = 5, peak = 5;
    EXPECT_FALSE(HardwareInfo::GetProcessMemoryBytes(used, peak, true));
    EXPECT_EQ(used, 0u);
    EXPECT_EQ(peak, 0u);
    float process = 5, system = 5;
    EXPECT_FALSE(HardwareInfo::GetCPUUsage(process, system));
    EXPECT_EQ(process, 0.0f);
    EXPECT_EQ(system, 0.0f);
}

TEST_F(HardwareInfoTest, InstanceIsMadeOnFirstUseAndKept) {
    // InstancePtr only looks and creates nothing, so after SetUp it is still null.
    EXPECT_EQ(HardwareInfo::InstancePtr(), nullptr);
    HardwareInfo& first = HardwareInfo::Instance();
    EXPECT_EQ(&HardwareInfo::Instance(), &first);
    EXPECT_EQ(HardwareInfo::InstancePtr(), &first);
}

}  // namespace
}  // namespace tvk::hardware
