/*
 * Keeps two registries of object pools, shared and unique, and turns their raw signatures into
 * readable names. Registration shortens and stores the name with a statistics callback; listing
 * and the exit check later run those callbacks, so the figures are current at the time of the
 * call. Sorting is put off until a list is requested after new registrations. No lock is taken
 * here, so registering and reading must not overlap. The remaining functions build the
 * registration name, the overlay text and the size strings.
 */
#include "tvl/memory/pool_debug.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <string_view>

#include "core/assert.h"
#include "logger/logger.h"

namespace tvk::shareduniquedebug {

namespace {

struct PoolEntry {
    fixed_string<128> m_displayName;
    PoolInfoFn m_infoFn;
};

// A deque keeps each display name at one address while pools keep registering.
struct PoolPair {
    std::deque<PoolEntry> m_pools;
    bool m_sorted = true;
};

PoolPair& SharedPools() {
    // Built on the first call, so a pool that registers during static initialisation finds the
    // registry ready whatever the initialisation order.
    static PoolPair pools;
    return pools;
}

PoolPair& UniquePools() {
    static PoolPair pools;
    return pools;
}

void Register(PoolPair& pair, const char* prettyName, const PoolInfoFn& infoFn) {
    // The entry holds its own text, so prettyName may point into a temporary; SlotPool::Register
    // passes the buffer of a local string.
    pair.m_pools.push_back(PoolEntry{GetSubFunctionName(prettyName), infoFn});
    pair.m_sorted = false;
}

// Qualified names (nested types) first, then case-insensitive order.
bool DisplayOrder(const PoolEntry& a, const PoolEntry& b) {
    // GetSubFunctionName has already dropped a leading "tvk::", so a colon still present marks a
    // nested or foreign type: "Net::Packet" sorts before "Actor".
    const bool aQualified = std::strchr(a.m_displayName.c_str(), ':') != nullptr;
    const bool bQualified = std::strchr(b.m_displayName.c_str(), ':') != nullptr;
    if (aQualified != bQualified) {
        return aQualified;
    }
    return strcasecmp(a.m_displayName.c_str(), b.m_displayName.c_str()) < 0;
}

void GetList(PoolPair& pair, PoolInfoList& out) {
    if (!pair.m_sorted) {
        // Stable, so pools whose names compare equal keep their relative order in the overlay.
        std::stable_sort(pair.m_pools.begin(), pair.m_pools.end(), DisplayOrder);
        pair.m_sorted = true;
    }
    for (PoolEntry& entry : pair.m_pools) {
        SharedPoolInfo& info = out.emplace_back();
        entry.m_infoFn(info);
        // Set after the callback so the display name wins over anything it wrote. The pointer
        // borrows the registry's text.
        info.m_name = entry.m_displayName.c_str();
    }
}

void ValidateEmpty(PoolPair& pair) {
    for (PoolEntry& entry : pair.m_pools) {
        SharedPoolInfo info;
        entry.m_infoFn(info);
        if (info.m_numLive != 0) {
            const size_t live = static_cast<size_t>(info.m_numLive);
            // Logged first, so the message is recorded even if the assertion stops the program.
            LOG_WARN("Pool %s still has %zu entries at client exit", entry.m_displayName.c_str(), live);
            TVK_ASSERT_ALWAYS("Pool %s still has %zu entries at client exit", entry.m_displayName.c_str(), live);
        }
    }
}

}  // namespace

void RegisterSharedPool(const char* prettyName, const PoolInfoFn& infoFn) {
    Register(SharedPools(), prettyName, infoFn);
}

void RegisterUniquePool(const char* prettyName, const PoolInfoFn& infoFn) {
    Register(UniquePools(), prettyName, infoFn);
}

fixed_string<128> GetSubFunctionName(const char* prettyName) {
    const std::string_view name(prettyName != nullptr ? prettyName : "");
    constexpr std::string_view TYPE_MARKER = "[T = ";
    const size_t start = name.find(TYPE_MARKER);
    if (start == std::string_view::npos) {
        return fixed_string<128>(name);
    }
    const size_t typeStart = start + TYPE_MARKER.size();
    const size_t end = name.find(',', typeStart);
    if (end == std::string_view::npos) {
        return fixed_string<128>(name);
    }
    // "Make [T = tvk::Packet, CAPACITY = 64]" gives "tvk::Packet" here and "Packet" once the root
    // is removed.
    std::string_view type = name.substr(typeStart, end - typeStart);
    constexpr std::string_view ROOT = "tvk::";
    if (type.substr(0, ROOT.size()) == ROOT) {
        type.remove_prefix(ROOT.size());
    }
    return fixed_string<128>(type);
}

void GetSharedPoolList(PoolInfoList& out) { GetList(SharedPools(), out); }

void GetUniquePoolList(PoolInfoList& out) { GetList(UniquePools(), out); }

void ValidatePoolsAreEmpty() {
    ValidateEmpty(SharedPools());
    ValidateEmpty(UniquePools());
}

void DataSizeString(fixed_string<32>& out, uint64_t bytes) {
    if (bytes > 1024 * 1024) {
        out.sprintf("%.3fMB", static_cast<double>(bytes) / (1024.0 * 1024.0));
    } else if (bytes <= 1024) {
        // The cast cannot overflow, as bytes is at most 1024 here. 1024 prints "1024 bytes", 1536
        // prints "1.500KB" and exactly 1048576 still prints "1024.000KB".
        out.sprintf("%d bytes", static_cast<int>(bytes));
    } else {
        out.sprintf("%.3fKB", static_cast<double>(bytes) / 1024.0);
    }
}

fixed_string<32> DataSizeStringMB(uint64_t bytes) {
    fixed_string<32> out;
    out.sprintf("%.3fMB", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return out;
}

fixed_string<256> MakePoolPrettyName(const char* function, const char* typeSignature, uint64_t capacity) {
    std::string_view signature(typeSignature != nullptr ? typeSignature : "");
    constexpr std::string_view TYPE_MARKER = "T = ";
    const size_t start = signature.find(TYPE_MARKER);
    std::string_view type = signature;
    if (start != std::string_view::npos) {
        type = signature.substr(start + TYPE_MARKER.size());
        // Searching from the end keeps brackets that belong to the type: "int [4]]" becomes "int
        // [4]".
        const size_t end = type.rfind(']');
        if (end != std::string_view::npos) {
            type = type.substr(0, end);
        }
    }
    fixed_string<256> name(function);
    name += " [T = ";
    name += type;
    name.append_sprintf(", CAPACITY = %llu]", static_cast<unsigned long long>(capacity));
    return name;
}

fixed_string<256> MakePoolDisplayText(const char* prettyName, const char* kind) {
    std::string_view name(prettyName != nullptr ? prettyName : "");
    fixed_string<256> text;
    constexpr std::string_view PREFIX_MARKER = "T = tvk::";
    const size_t prefix = name.find(PREFIX_MARKER);
    if (prefix != std::string_view::npos) {
        // Only names with the marker get kind in front; otherwise text stays empty here and the
        // name is kept from its start.
        text = kind;
        name.remove_prefix(prefix + PREFIX_MARKER.size());
    }
    constexpr std::string_view CAPACITY_MARKER = ", CAPACITY = ";
    const size_t capacity = name.find(CAPACITY_MARKER);
    if (capacity == std::string_view::npos) {
        text += name;
    } else {
        text += name.substr(0, capacity);
        text += "[";
        // The rest still carries the closing bracket of the name, so "Make [T = tvk::Packet,
        // CAPACITY = 64]" ends up as kind followed by "Packet[64]".
        text += name.substr(capacity + CAPACITY_MARKER.size());
    }
    return text;
}

}  // namespace tvk::shareduniquedebug
