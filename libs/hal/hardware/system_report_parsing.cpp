/*
 * Turns the kernel's text reports into single values without asking the system for anything or
 * keeping state between calls. The cpuinfo and meminfo readers walk the lines through one shared
 * splitter, so keys are compared whole and lines without a colon are passed over. Missing or
 * malformed input shows as an empty text, 0, -1 or false, depending on the function.
 */
#include "hal/hardware/system_report_parsing.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <utility>

#include "tvl/string/string_tools.h"

namespace tvk::hardware::internal {
namespace {

// Splits "key<blanks>: value" into trimmed key and value; false without ':'.
bool SplitReportLine(const std::string& line, std::string& key, std::string& value) {
    // The first colon splits the line, so a value may contain further colons.
    const size_t colon = line.find(':');
    if (colon == std::string::npos) return false;
    key = tvk::trim(line.substr(0, colon));
    value = tvk::trim(line.substr(colon + 1));
    return true;
}

}  // namespace

std::string CpuInfoValue(const std::string& cpuinfo, const char* key) {
    std::istringstream in(cpuinfo);
    std::string line, k, v;
    while (std::getline(in, line)) {
        if (SplitReportLine(line, k, v) && k == key) return v;
    }
    return {};
}

int32_t CountPhysicalCores(const std::string& cpuinfo) {
    std::istringstream in(cpuinfo);
    std::string line, k, v;
    std::set<std::pair<std::string, std::string>> cores;
    std::string physicalId, coreId;
    bool haveCore = false;
    auto endEntry = [&]() {
        // The set merges threads that share a core: eight entries over two sockets with two cores
        // each leave 4 pairs.
        if (haveCore) cores.emplace(physicalId, coreId);
        physicalId.clear();
        coreId.clear();
        haveCore = false;
    };
    while (std::getline(in, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) {
            endEntry();
            continue;
        }
        if (!SplitReportLine(line, k, v)) continue;
        // A new "processor" line also closes the entry before it, for reports without blank lines.
        // Closing twice adds nothing, since haveCore has been cleared.
        if (k == "processor") {
            endEntry();
        } else if (k == "physical id") {
            physicalId = v;
        } else if (k == "core id") {
            coreId = v;
            haveCore = true;
        }
    }
    // The last entry may have no blank line after it.
    endEntry();
    return static_cast<int32_t>(cores.size());
}

int64_t MemInfoKiB(const std::string& meminfo, const char* key) {
    std::istringstream in(meminfo);
    std::string line, k, v;
    while (std::getline(in, line)) {
        if (!SplitReportLine(line, k, v) || k != key) continue;
        char* end = nullptr;
        const long long n = std::strtoll(v.c_str(), &end, 10);
        // An end pointer that has not moved means no digit was read, as with "x kB". The unit
        // after the number is ignored.
        if (end == v.c_str() || n < 0) return -1;
        return n;
    }
    return -1;
}

bool ParseOSRelease(const char* release, int32_t& major, int32_t& minor) {
    int a = 0, b = 0, c = 0;
    const int n = std::sscanf(release, "%d.%d.%d", &a, &b, &c);
    if (n >= 1) major = a;
    if (n >= 2) minor = b;
    return n >= 1;
}

int32_t LegacyOSVersion(int32_t darwinMajor) {
    return darwinMajor >= 8 && darwinMajor <= 15 ? darwinMajor + 12 : 0;
}

int32_t BuildNumberFromKernelVersion(const char* version) {
    int build = 0;
    if (std::sscanf(version, "#%d", &build) != 1 || build < 0) return 0;
    return build;
}

std::string ChooseCPUVendor(int translated, const std::string& reported) {
    return translated == 1 ? std::string("M1") : reported;
}

std::string BoundedTrimmed(const std::string& text, size_t capacity) {
    if (capacity == 0) return {};
    // Cutting first lets the trim remove blanks that the cut exposes at the end.
    return tvk::trim(text.substr(0, capacity - 1));
}

}  // namespace tvk::hardware::internal
