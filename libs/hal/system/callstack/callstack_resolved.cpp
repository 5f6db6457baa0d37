/*
 * Turns a Callstack into frames with module-relative addresses, demangled names and module names,
 * and formats them for logs. Resolve fills m_frames from a process-wide cache, asks the loader
 * about what is missing, stores new results, then trims the list and runs the filters. It holds
 * the cache's mutex throughout. ResolveAddress does the work for one address and leans on
 * GetSquashedSignature and SanitiseFileName to shorten its texts. Get and Output only read the
 * finished frames.
 */
#include "hal/system/callstack/callstack_resolved.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "logger/logger.h"

#ifndef TVK_SOURCE_ROOT
#define TVK_SOURCE_ROOT ""
#endif

namespace tvk::callstack {

std::vector<CallstackResolved::Filter> CallstackResolved::m_filters;

// Address 0x1234 with base 0x1200 in module libx.so and symbol Foo gives "000000001234, libx.so:
// Foo + 52". An address equal to its base gets no offset.
void ResolvedAddress::Format(std::string& out) const {
    char text[64];
    snprintf(text, sizeof text, "%012llX", static_cast<unsigned long long>(address));
    out += text;
    if (!module.empty()) {
        out += ", ";
        out += module.c_str();
        if (line != 0) {
            snprintf(text, sizeof text, "(%d)", line);
            out += text;
        }
    }
    if (!symbol.empty()) {
        out += ": ";
        out += symbol.c_str();
    }
    if (base != 0 && base < address) {
        snprintf(text, sizeof text, " + %d", static_cast<int>(address - base));
        out += text;
    }
}

// Allocated once and never destroyed, so it stays usable while other static objects are being torn
// down. The map does no locking itself: hold GetLRUCacheMutex while using it.
std::unordered_map<uint64_t, ResolvedAddress>& CallstackResolved::GetLRUCache() {
    static auto* cache = new std::unordered_map<uint64_t, ResolvedAddress>();
    return *cache;
}

// Recursive because filters run inside Resolve with the lock held, and may take it again on the
// same thread.
std::recursive_mutex& CallstackResolved::GetLRUCacheMutex() {
    static auto* mutex = new std::recursive_mutex();
    return *mutex;
}

// The order matters. The first three steps pair m_frames[i] with frame i of the callstack, which
// holds only until trimming shortens the list. Caching before the filters run also keeps their
// edits out of the shared cache.
void CallstackResolved::Resolve(const Callstack& callstack) {
    std::lock_guard<std::recursive_mutex> lock(GetLRUCacheMutex());
    CheckForCachedResolutions(callstack);
    ResolveStack(callstack);
    CacheResolvedEntries(callstack);
    TrimStackOfGarbage();
}

void CallstackResolved::CheckForCachedResolutions(const Callstack& callstack) {
    const int count = static_cast<int>(callstack.GetFrameCount());
    // One blank entry per captured frame, replacing an earlier result. Zero frames stay blank but
    // keep their place, so the indexes still match.
    m_frames.assign(count, ResolvedAddress());
    auto& cache = GetLRUCache();
    for (int i = 0; i < count; ++i) {
        const uint64_t frame = callstack.GetFrameAddress(i);
        if (frame == 0) {
            continue;
        }
        auto it = cache.find(frame);
        if (it != cache.end()) {
            m_frames[i] = it->second;
        }
    }
}

void CallstackResolved::ResolveStack(const Callstack& callstack) {
    for (size_t i = 0; i < m_frames.size(); ++i) {
        const uint64_t frame = callstack.GetFrameAddress(static_cast<int>(i));
        // A cached entry that lacks a symbol or a base is looked up again, since the address may
        // have been resolved only in part.
        if (frame != 0 && (m_frames[i].base == 0 || m_frames[i].symbol.empty())) {
            ResolveAddress(frame, m_frames[i]);
        }
    }
}

void CallstackResolved::CacheResolvedEntries(const Callstack& callstack) {
    auto& cache = GetLRUCache();
    for (size_t i = 0; i < m_frames.size(); ++i) {
        const uint64_t frame = callstack.GetFrameAddress(static_cast<int>(i));
        if (frame != 0 && cache.find(frame) == cache.end()) {
            cache.emplace(frame, m_frames[i]);
        }
    }
}

// Cuts the list at the first frame whose whole symbol is an entry point, dropping that frame and
// its callers: A, B, main, start becomes A, B. If the innermost frame is the entry point, nothing
// remains.
void CallstackResolved::TrimStackOfGarbage() {
    static const char* const ENTRY_POINTS[] = {"_main", "main", "WinMain", "DllMain"};
    for (size_t i = 0; i < m_frames.size(); ++i) {
        bool entry = false;
        for (const char* name : ENTRY_POINTS) {
            entry = entry || m_frames[i].symbol.compare(name) == 0;
        }
        if (entry) {
            m_frames.resize(i);
            break;
        }
    }
    for (const Filter& filter : m_filters) {
        // Calling an empty std::function would throw, so such filters are passed over. A filter
        // may change the frames through Frames(), and the next filter sees the result.
        if (filter) {
            filter(*this);
        }
    }
}

void CallstackResolved::ResolveAddress(unsigned long address, ResolvedAddress& out) {
    // The absolute address stands if the loader does not know it; otherwise the last line replaces
    // it with the module-relative one.
    out.address = address;
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(address), &info) == 0) {
        return;
    }
    const uint64_t moduleStart = reinterpret_cast<uint64_t>(info.dli_fbase);
    if (info.dli_sname != nullptr) {
        int status = 0;
        char* demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
        // Names that are not mangled C++ names, such as those of C functions, fail to demangle and
        // are used as they are.
        const char* name = status == 0 && demangled != nullptr ? demangled : info.dli_sname;
        // name may point into demangled, so the text is copied before the buffer is freed. The
        // buffer comes from malloc, hence free, which accepts null.
        const std::string cut(name, strnlen(name, ResolvedAddress::MAX_SYMBOL));
        free(demangled);
        std::string squashed = GetSquashedSignature(cut.c_str());
        out.symbol.assign(squashed.c_str(), squashed.size());
    }
    if (info.dli_fname != nullptr) {
        const std::string cut(info.dli_fname, strnlen(info.dli_fname, ResolvedAddress::MAX_MODULE));
        out.module = SanitiseFileName(cut.c_str());
    }
    if (info.dli_saddr != nullptr) {
        // Made relative to the same module start as address, so that their difference is the
        // offset into the function.
        out.base = reinterpret_cast<uint64_t>(info.dli_saddr) - moduleStart;
    }
    out.address = address - moduleStart;
}

// Takes the qualifier in front of the function's class or name and erases its later repeats. For
// "void ns::Foo::Bar(ns::Baz)" the search starts after the first space, stops at the "::" before
// the capital F, and yields the prefix "ns".
std::string CallstackResolved::GetSquashedSignature(const char* name) {
    std::string text = name != nullptr ? name : "";
    const size_t space = text.find(' ');
    const long s = space == std::string::npos ? -1 : static_cast<long>(space);
    if (text.find("::") == std::string::npos) {
        return text;
    }
    size_t c = 0;
    // Stops at the first "::" followed by a capital letter. Without one, c ends at the last "::":
    // "a::b::c(int)" gives the prefix "a::b".
    for (size_t at = text.find("::", static_cast<size_t>(s + 1)); at != std::string::npos;
         at = text.find("::", at + 2)) {
        c = at;
        const char next = at + 2 < text.size() ? text[at + 2] : '\0';
        if (next >= 'A' && next <= 'Z') {
            break;
        }
    }
    // No "::" after the first space, or a name that starts with one, leaves no prefix. Going on
    // with an empty prefix could loop without end below.
    if (c == 0 || c <= static_cast<size_t>(s + 1)) {
        return text;
    }
    const std::string prefix = text.substr(static_cast<size_t>(s + 1), c - static_cast<size_t>(s + 1));
    // Only whole qualifiers go: an occurrence inside a longer identifier
    // ("ns" in "Transform") is left alone.
    const auto isIdentifier = [](char ch) {
        return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_';
    };
    // Starting one character past the prefix's own position keeps its first occurrence. After an
    // erase, at stays put because the text has moved up to it.
    for (size_t at = text.find(prefix, static_cast<size_t>(s + 2)); at != std::string::npos;
         at = text.find(prefix, at)) {
        const size_t end = at + prefix.size();
        if ((at > 0 && isIdentifier(text[at - 1])) || (end < text.size() && isIdentifier(text[end]))) {
            at = end;
            continue;
        }
        size_t length = prefix.size();
        // Takes the "::" along with the qualifier, so "ns::Baz" becomes "Baz" and not "::Baz".
        if (at + length < text.size() && text[at + length] == ':') {
            length += 2;
        }
        text.erase(at, length);
    }
    return text;
}

std::string CallstackResolved::Get(const char* title) const {
    constexpr size_t MAX_LISTING = 16384;
    std::string text = GetListingTitle(title);
    const std::string footer = GetListingFooter();
    for (const ResolvedAddress& frame : m_frames) {
        std::string line = "| ";
        frame.Format(line);
        line += '\n';
        // Counting the footer here keeps room for it when the frames are cut off. Lines are added
        // whole or not at all.
        if (text.size() + line.size() + footer.size() > MAX_LISTING) {
            break;
        }
        text += line;
    }
    text += footer;
    return text;
}

void CallstackResolved::Output(const char* title) const { LOG_PRINTF("%s", Get(title).c_str()); }

// The argument must be module-relative, like the stored bases. Passing 0 finds the first frame
// whose function start is unknown.
uint32_t CallstackResolved::FindStackIndexForBaseAddress(unsigned long base) const {
    for (size_t i = 0; i < m_frames.size(); ++i) {
        if (m_frames[i].base == base) {
            return static_cast<uint32_t>(i);
        }
    }
    return static_cast<uint32_t>(-1);
}

namespace {

struct Pattern {
    const char* text;
    const char* replacement;  // nullptr: the pattern itself stays
};

// The first entry found in the path wins, so the longer eastl path must come before the shorter
// one it contains.
const Pattern PATTERNS[] = {
    {"devplatform/3rdpartylibs/cpp/eastl/include/eastl/", "eastl/"},
    {"devplatform/3rdpartylibs/cpp/", nullptr},
    {"liblibs", nullptr},
    {"Contents/MacOS", nullptr},
    {"vyr/bin", nullptr},
};

}  // namespace

// Works on a wider copy so that the root and leading directories can go before the result is cut
// to MAX_MODULE characters.
fixed_string<256> SanitiseFileName(const char* name) {
    fixed_string<2048> path(name != nullptr ? name : "");
    for (char& ch : path) {
        if (ch == '\\') {
            ch = '/';
        }
    }
    // The build's source root, with "/" separators.
    fixed_string<2048> root(TVK_SOURCE_ROOT);
    for (char& ch : root) {
        if (ch == '\\') {
            ch = '/';
        }
    }
    // The separator after the root is required, so a root of /src/app does not match
    // /src/application/a.cpp. The comparison ignores case, and the separator is erased with the
    // root.
    if (!root.empty() && path.size() > root.size() && strncasecmp(path.c_str(), root.c_str(), root.size()) == 0 &&
        (path[root.size()] == '/' || path[root.size()] == '\\')) {
        path.erase(0, root.size() + 1);
    }
    for (const Pattern& pattern : PATTERNS) {
        const size_t at = path.find(pattern.text);
        if (at == fixed_string<2048>::npos) {
            continue;
        }
        // What precedes the match is dropped:
        // "x/devplatform/3rdpartylibs/cpp/eastl/include/eastl/vector.h" becomes
        // "<eastl/vector.h>".
        fixed_string<2048> marked("<");
        marked += pattern.replacement != nullptr ? pattern.replacement : pattern.text;
        marked += path.c_str() + at + strlen(pattern.text);
        marked += '>';
        path = marked;
        break;
    }
    return fixed_string<256>(path.c_str(), path.size() < ResolvedAddress::MAX_MODULE ? path.size()
                                                                                         : ResolvedAddress::MAX_MODULE);
}

}  // namespace tvk::callstack
