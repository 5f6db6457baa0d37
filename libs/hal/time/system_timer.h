#pragma once
// The platform's steady (monotonic) clock, read in nanoseconds or milliseconds,
// the wall clock in whole seconds, and the unit conversions used with it. Tests can put a fake clock in place
// so that frame and gesture timing is reproducible.
#include <cstdint>

namespace tvk {

class SystemTimer {
public:
    using TimeSourceNS = uint64_t (*)();

    static uint64_t GetTimeNS();
    static uint64_t GetTimeMS() { return GetTimeNS() / 1000000ull; }
    // Whole seconds since the Unix epoch by the system (wall) clock, not the
    // steady one: for time stamps that are stored or sent.
    static int64_t GetTimeSecs();

    static constexpr uint64_t ConvertMStoNS(uint64_t ms) { return ms * 1000000ull; }
    static constexpr uint64_t ConvertNStoMS(uint64_t ns) { return ns / 1000000ull; }
    static uint64_t ConvertNStoSecondsApprox(uint64_t ns) { return static_cast<uint64_t>(static_cast<double>(ns) * 1e-9); }

    // Replaces the steady clock with `source` (null puts the steady clock back).
    // For tests only; not thread-safe against concurrent readers.
    static void SetTimeSourceForTesting(TimeSourceNS source);
};

}  // namespace tvk
