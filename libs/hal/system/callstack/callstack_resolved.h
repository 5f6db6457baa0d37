#pragma once
// Captured stacks resolved to module-relative addresses, demangled symbol
// names and module names, for logs and error reports. Resolutions are cached
// for the life of the process, so repeated stacks cost one lookup per address.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "hal/system/callstack/callstack.h"
#include "tvl/fixed_string.h"

namespace tvk::callstack {

struct ResolvedAddress {
    static constexpr size_t MAX_SYMBOL = 511;
    static constexpr size_t MAX_MODULE = 255;

    uint64_t address = 0;  // module-relative once resolved
    fixed_string<512> symbol;
    fixed_string<256> module;
    int32_t line = 0;   // never known on this platform
    uint64_t base = 0;  // module-relative start of the function; 0 unknown

    // Appends "%012llX", then ", module" and "(line)", ": symbol" and
    // " + offset" for what is known.
    void Format(std::string& out) const;
};

class CallstackResolved {
public:
    using Filter = std::function<void(CallstackResolved&)>;

    CallstackResolved() = default;
    explicit CallstackResolved(const Callstack& callstack) { Resolve(callstack); }

    void Resolve(const Callstack& callstack);

    // Title line, "| " + Format per frame, footer; at most 16384 characters.
    std::string Get(const char* title) const;
    void Output(const char* title) const;
    // Index of the first frame whose base equals `base`, else 0xFFFFFFFF.
    uint32_t FindStackIndexForBaseAddress(unsigned long base) const;

    std::vector<ResolvedAddress>& Frames() { return m_frames; }
    const std::vector<ResolvedAddress>& Frames() const { return m_frames; }

    static void ResolveAddress(unsigned long address, ResolvedAddress& out);
    // Removes the repeated leading namespace qualification from a demangled
    // signature ("void ns::Foo::Bar(ns::Baz)" -> "void ns::Foo::Bar(Baz)").
    static std::string GetSquashedSignature(const char* name);

    static std::unordered_map<uint64_t, ResolvedAddress>& GetLRUCache();
    static std::recursive_mutex& GetLRUCacheMutex();
    // Entries are kept for the life of the process.
    static void ExpireOldCacheEntries() {}

    // Run on every resolved stack, after trimming.
    static std::vector<Filter> m_filters;

private:
    void CheckForCachedResolutions(const Callstack& callstack);
    void ResolveStack(const Callstack& callstack);
    void CacheResolvedEntries(const Callstack& callstack);
    void TrimStackOfGarbage();

    std::vector<ResolvedAddress> m_frames;
};

// Shortens a source file name for listings: "\" becomes "/", the build's
// source root is removed, and library paths are marked "<...>".
fixed_string<256> SanitiseFileName(const char* name);

}  // namespace tvk::callstack
