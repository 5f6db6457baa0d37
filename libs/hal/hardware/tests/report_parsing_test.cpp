/*
 * Runs the report parsers on fixed texts, so the results do not depend on the machine. A builder
 * supplies a two-socket cpuinfo report for the key lookup and the core count; the other inputs are
 * short literals picked for their edges, such as missing lines, keys that are prefixes of others,
 * and numbers just outside a range. The table-driven tests print the input when a case fails.
 */
#include <gtest/gtest.h>

#include <string>

#include "hal/hardware/system_report_parsing.h"

namespace tvk::hardware::internal {
namespace {

// Two sockets, two cores each, two threads per core; the entries list the
// threads in the order the kernel does.
std::string HyperThreadedCpuInfo() {
    std::string text;
    // Each pair is physical id and core id. The last four repeat the first four as their sibling
    // threads, so eight entries describe four cores.
    const int cores[][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 0}, {0, 1}, {1, 0}, {1, 1}};
    for (int i = 0; i < 8; ++i) {
        text += "processor\t: " + std::to_string(i) + "\n";
        text += "vendor_id\t: GenuineIntel\n";
        text += "model\t\t: 85\n";
        // The blanks before the line end are there to check that values are trimmed.
        text += "model name\t: Intel(R) Xeon(R) Gold 6138 CPU @ 2.00GHz   \n";
        text += "physical id\t: " + std::to_string(cores[i][0]) + "\n";
        text += "core id\t\t: " + std::to_string(cores[i][1]) + "\n\n";
    }
    return text;
}

TEST(HardwareReportParsing, CpuInfoValueTakesTheFirstExactKey) {
    const std::string info = HyperThreadedCpuInfo();
    EXPECT_EQ(CpuInfoValue(info, "model name"), "Intel(R) Xeon(R) Gold 6138 CPU @ 2.00GHz");
    // "model" also begins "model name", so a prefix comparison could mix the two up.
    EXPECT_EQ(CpuInfoValue(info, "model"), "85");
    EXPECT_EQ(CpuInfoValue(info, "vendor_id"), "GenuineIntel");
    // "vendor" is only the start of "vendor_id", so it finds nothing.
    EXPECT_EQ(CpuInfoValue(info, "vendor"), "");
    EXPECT_EQ(CpuInfoValue("", "model name"), "");
    EXPECT_EQ(CpuInfoValue("model name\n", "model name"), "");  // no colon: no value
}

TEST(HardwareReportParsing, CountPhysicalCoresCountsDistinctCores) {
    struct Case {
        std::string info;
        int32_t expected;
    };
    const Case cases[] = {
        {HyperThreadedCpuInfo(), 4},
        // Same core ids on different sockets are different cores.
        {"processor: 0\nphysical id: 0\ncore id: 0\n\nprocessor: 1\nphysical id: 1\ncore id: 0\n", 2},
        // No blank line between entries.
        {"processor: 0\ncore id: 0\nprocessor: 1\ncore id: 1\nprocessor: 2\ncore id: 1\n", 2},
        // A virtual machine or ARM kernel that gives no core ids.
        {"processor: 0\nBogoMIPS: 50.00\n\nprocessor: 1\nBogoMIPS: 50.00\n", 0},
        {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(CountPhysicalCores(c.info), c.expected) << c.info;
}

TEST(HardwareReportParsing, MemInfoKiBReadsTheNamedLine) {
    const std::string info = "MemTotal:       16318480 kB\nMemFree:         1024 kB\nSwapTotal:  0 kB\nBad: x kB\n";
    EXPECT_EQ(MemInfoKiB(info, "MemTotal"), 16318480);
    EXPECT_EQ(MemInfoKiB(info, "MemFree"), 1024);
    // A stated 0 is a real answer and must differ from the -1 of a missing line.
    EXPECT_EQ(MemInfoKiB(info, "SwapTotal"), 0);
    EXPECT_EQ(MemInfoKiB(info, "Mem"), -1);
    // The value starts with a letter, so no digit is read and the line counts as malformed.
    EXPECT_EQ(MemInfoKiB(info, "Bad"), -1);
    EXPECT_EQ(MemInfoKiB("", "MemTotal"), -1);
}

TEST(HardwareReportParsing, ReleaseNumbersAndLegacyVersion) {
    struct Case {
        const char* release;
        bool ok;
        // A -7 here means the output must stay untouched: "5" sets the major alone. In the legacy
        // column 14 gives 14 + 12 = 26, while 7 and 16 lie just outside the mapped range and give
        // 0.
        int32_t major, minor, legacy;
    };
    // Outputs start at -7 so an untouched one shows.
    const Case cases[] = {
        {"19.6.0", true, 19, 6, 0},        {"14.5.0", true, 14, 5, 26},
        {"8.0.0", true, 8, 0, 20},         {"15.6.0", true, 15, 6, 27},
        {"7.9.0", true, 7, 9, 0},          {"16.0.0", true, 16, 0, 0},
        {"6.1.0-18-amd64", true, 6, 1, 0}, {"5", true, 5, -7, 0},
        {"Darwin", false, -7, -7, 0},      {"", false, -7, -7, 0},
    };
    for (const Case& c : cases) {
        int32_t major = -7, minor = -7;
        EXPECT_EQ(ParseOSRelease(c.release, major, minor), c.ok) << c.release;
        EXPECT_EQ(major, c.major) << c.release;
        EXPECT_EQ(minor, c.minor) << c.release;
        // Without a first number major is still -7, so its mapping would say nothing about the
        // release.
        if (c.ok) {
            EXPECT_EQ(LegacyOSVersion(major), c.legacy) << c.release;
        }
    }
}

TEST(HardwareReportParsing, BuildNumberFromKernelVersion) {
    EXPECT_EQ(BuildNumberFromKernelVersion("#1 SMP PREEMPT_DYNAMIC Debian 6.1.76-1 (2024-02-01)"), 1);
    // Reading stops at the hyphen, so the distribution's suffix does no harm.
    EXPECT_EQ(BuildNumberFromKernelVersion("#143-Ubuntu SMP Tue Mar 5 2024"), 143);
    EXPECT_EQ(BuildNumberFromKernelVersion("SMP"), 0);
    EXPECT_EQ(BuildNumberFromKernelVersion(""), 0);
}

TEST(HardwareReportParsing, TranslatedProcessReadsM1) {
    EXPECT_EQ(ChooseCPUVendor(1, "GenuineIntel"), "M1");
    // Any value other than exactly 1 keeps the reported vendor.
    EXPECT_EQ(ChooseCPUVendor(0, "GenuineIntel"), "GenuineIntel");
    EXPECT_EQ(ChooseCPUVendor(-1, "GenuineIntel"), "GenuineIntel");  // the query failed
}

TEST(HardwareReportParsing, BoundedTrimmedCutsThenTrims) {
    EXPECT_EQ(BoundedTrimmed("  Intel(R) Core(TM)  \t", 64), "Intel(R) Core(TM)");
    // A capacity of 64 keeps 63 characters.
    EXPECT_EQ(BoundedTrimmed(std::string(70, 'x'), 64), std::string(63, 'x'));
    // The cut after 15 characters drops the "x" and one blank; the trim then removes the three
    // blanks left.
    EXPECT_EQ(BoundedTrimmed("AuthenticAMD    x", 16), "AuthenticAMD");  // the cut leaves blanks
    // Zero is handled apart because capacity - 1 would wrap to the largest size_t and keep the
    // whole text.
    EXPECT_EQ(BoundedTrimmed("abc", 0), "");
}

}  // namespace
}  // namespace tvk::hardware::internal
