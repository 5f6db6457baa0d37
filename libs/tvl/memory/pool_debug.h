#pragma once
// Registry of the per-type object pools for the debug overlay and the leak
// check at shutdown. Pools register during static initialisation; the lists
// are read on the main thread.
#include <cstdint>

#include "tvl/containers/fixed_vector.h"
#include "tvl/functional/fixed_function.h"
#include "tvl/string/fixed_string.h"

namespace tvk::shareduniquedebug {

// One pool's statistics, filled by the pool on request. Byte counts are the
// slot size times the corresponding number of slots.
struct SharedPoolInfo {
    uint64_t m_numLive = 0;
    uint64_t m_capacity = 0;  // all chained pools together
    uint64_t m_peak = 0;
    uint64_t m_reserved = 0;
    uint64_t m_firstPoolCapacity = 0;
    uint64_t m_liveBytes = 0;
    uint64_t m_capacityBytes = 0;
    uint64_t m_firstPoolBytes = 0;
    const char* m_name = nullptr;
};

using PoolInfoFn = fixedfunction::function<void(SharedPoolInfo&), 64>;
using PoolInfoList = fixed_vector<SharedPoolInfo, 200>;

void RegisterSharedPool(const char* prettyName, const PoolInfoFn& infoFn);
void RegisterUniquePool(const char* prettyName, const PoolInfoFn& infoFn);

// The type part of a pool's name: the text after "[T = " up to the next ",",
// without a leading "tvk::"; the whole name when a marker is missing.
fixed_string<128> GetSubFunctionName(const char* prettyName);

// Append one entry per registered pool, named by its display name.
void GetSharedPoolList(PoolInfoList& out);
void GetUniquePoolList(PoolInfoList& out);

// Warns and asserts for every registered pool that still has live objects.
void ValidatePoolsAreEmpty();

// "%.3fMB" above 1 MiB, "%d bytes" up to 1024, "%.3fKB" otherwise.
void DataSizeString(fixed_string<32>& out, uint64_t bytes);
// Always "%.3fMB".
fixed_string<32> DataSizeStringMB(uint64_t bytes);

// A signature naming T ("... [with T = tvk::Packet]" or "... [T = tvk::Packet]").
template <class T>
const char* TypeSignature() {
    return __PRETTY_FUNCTION__;
}

// A pool's registration name in one form whatever the compiler:
// "<function> [T = <type>, CAPACITY = <capacity>]".
fixed_string<256> MakePoolPrettyName(const char* function, const char* typeSignature, uint64_t capacity);

// The overlay text of a pool: the name up to and including "T = tvk::"
// becomes kind (for example "SharedPool\t") and ", CAPACITY = " becomes "[".
fixed_string<256> MakePoolDisplayText(const char* prettyName, const char* kind);

}  // namespace tvk::shareduniquedebug
