/*
 * Walks the running thread's stack into plain arrays of return addresses and formats them as a
 * text listing. UnwindFrame does the collecting for capture_stack_back_trace, on which both
 * capture_stack_back_trace_from and Callstack::Capture are built. Listings and GetBinaryAddress go
 * through LookUpAddress, whose static cache is shared by the threads of the process and guarded by
 * its own mutex. Capturing does not touch that cache; names and module starts are looked up when a
 * listing or relative address is asked for.
 */
#include "hal/system/callstack/callstack.h"

#include <dlfcn.h>
#include <link.h>
#include <unwind.h>

#include <cinttypes>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "hal/thread/this_thread.h"
#include "logger/logger.h"

namespace tvk::callstack {

// While this is null, GetBinaryAddress returns it unchanged and titles print 0 for the main
// function.
void* g_mainPtr = nullptr;

namespace {

// Carried through the unwinder's void pointer: skip counts down to 0 before anything is stored,
// and stored is both the next free index in out and the final count.
struct UnwindState {
    unsigned long skip;
    unsigned long max;
    unsigned long* out;
    unsigned long stored;
};

// Called once per frame, innermost first. _URC_NO_REASON asks the unwinder for the next frame;
// another code ends the walk.
_Unwind_Reason_Code UnwindFrame(struct _Unwind_Context* context, void* p) {
    UnwindState* state = static_cast<UnwindState*>(p);
    if (state->skip > 0) {
        --state->skip;
        return _URC_NO_REASON;
    }
    // Checked before writing, so out is never written past max entries, even when max is 0.
    if (state->stored >= state->max) {
        return _URC_END_OF_STACK;
    }
    const unsigned long ip = static_cast<unsigned long>(_Unwind_GetIP(context));
    if (ip != 0) {
        state->out[state->stored++] = ip;
    }
    return _URC_NO_REASON;
}

// What the loader says of one address: its module's start and its symbol.
struct AddressInfo {
    bool known = false;
    uint64_t moduleBase = 0;
    std::string symbol;
};

// The loader's count of modules loaded and unloaded so far: a change means a
// remembered lookup may name the wrong module.
int CountModuleChanges(struct dl_phdr_info* info, size_t size, void* out) {
    // An older loader may pass a shorter structure without these counters. The caller's count then
    // stays 0.
    if (size < offsetof(struct dl_phdr_info, dlpi_subs) + sizeof info->dlpi_subs) return 1;
    *static_cast<unsigned long long*>(out) = info->dlpi_adds + info->dlpi_subs;
    // A non-zero result ends dl_iterate_phdr after its first module, which is enough because the
    // counters are the same for all modules.
    return 1;
}

// dladdr walks a module's whole symbol table on every call, and error
// records list the same few dozen frames over and over: lookups are kept
// until a module is loaded or unloaded (or there are too many of them).
AddressInfo LookUpAddress(const void* address) {
    static std::mutex mutex;
    static std::unordered_map<const void*, AddressInfo> known;
    static unsigned long long changes = 0;
    constexpr size_t MAX_KEPT = 4096;
    unsigned long long now = 0;
    dl_iterate_phdr(&CountModuleChanges, &now);
    std::lock_guard<std::mutex> lock(mutex);
    // The whole map is dropped rather than single entries, since the counter does not tell which
    // addresses a module change affected.
    if (now != changes || known.size() >= MAX_KEPT) {
        known.clear();
        changes = now;
    }
    const auto found = known.find(address);
    if (found != known.end()) return found->second;
    AddressInfo result;
    Dl_info info;
    if (dladdr(address, &info) != 0) {
        result.known = true;
        result.moduleBase = reinterpret_cast<uint64_t>(info.dli_fbase);
        if (info.dli_sname != nullptr) result.symbol = info.dli_sname;
    }
    // Failed lookups are remembered too, with known false. The caller gets a copy because a later
    // clear would destroy the entry once the lock is released.
    known.emplace(address, result);
    return result;
}

}  // namespace

__attribute__((noinline)) unsigned long capture_stack_back_trace(unsigned long skip, unsigned long max,
                                                                 unsigned long* out) {
    UnwindState state{skip, max, out, 0};
    _Unwind_Backtrace(&UnwindFrame, &state);
    for (unsigned long i = state.stored; i < max; ++i) {
        out[i] = 0;
    }
    return state.stored;
}

__attribute__((noinline)) unsigned long capture_stack_back_trace_from(unsigned long from, unsigned long max,
                                                                      unsigned long* out) {
    constexpr unsigned long CAPTURE_LIMIT = 500;
    unsigned long frames[CAPTURE_LIMIT];
    // Skipping 1 leaves out capture_stack_back_trace itself, so frames[0] lies in this function.
    const unsigned long captured = capture_stack_back_trace(1, CAPTURE_LIMIT, frames);
    unsigned long start = 0;
    for (unsigned long i = 0; i < captured; ++i) {
        if (frames[i] == from) {
            start = i;
            break;
        }
    }
    memset(out, 0, max * sizeof(unsigned long));
    // With 40 frames captured, from at index 5 and max 10, 35 remain and 10 are copied. With max
    // 50, all 35 are copied and the last 15 entries stay zero from the memset.
    unsigned long copied = captured - start;
    if (copied > max) {
        copied = max;
    }
    memcpy(out, frames + start, copied * sizeof(unsigned long));
    return copied;
}

// Must stay out of line, like the function it calls: the fixed 2 added to skip counts on each
// having its own frame. A negative skip counts as 0.
__attribute__((noinline)) uint64_t Callstack::Capture(int skip) {
    unsigned long frames[MAX_FRAMES];
    // Leaves out capture_stack_back_trace and this function.
    const unsigned long count =
        capture_stack_back_trace(static_cast<unsigned long>(skip < 0 ? 0 : skip) + 2, MAX_FRAMES, frames);
    // The unused tail of frames is already zero, so no address from an earlier capture survives.
    for (int i = 0; i < MAX_FRAMES; ++i) {
        m_frames[i] = frames[i];
    }
    m_frameCount = count;
    return m_frameCount;
}

// Clearing the count is enough to hide the old addresses, as GetFrameAddress refuses indexes at or
// past it.
void Callstack::Reset() {
    m_frameCount = 0;
    m_frames[0] = 0;
}

uint64_t Callstack::GetFrameAddress(int i) const {
    if (i < 0 || static_cast<uint64_t>(i) >= m_frameCount) {
        return 0;
    }
    return m_frames[i];
}

void Callstack::SetFrames(const uint64_t* frames, uint64_t count) {
    if (count > MAX_FRAMES) {
        count = MAX_FRAMES;
    }
    // frames is read only below count, so it may be null when count is 0.
    for (uint64_t i = 0; i < MAX_FRAMES; ++i) {
        m_frames[i] = i < count ? frames[i] : 0;
    }
    m_frameCount = count;
}

uint64_t GetBinaryAddress(const void* address) {
    if (address != nullptr) {
        const AddressInfo info = LookUpAddress(address);
        if (info.known && info.moduleBase != 0) return reinterpret_cast<uint64_t>(address) - info.moduleBase;
    }
    return reinterpret_cast<uint64_t>(address);
}

std::string GetListingTitle(const char* title) {
    char line[1024];
    int n = snprintf(line, sizeof line, ",-- callstack (Thread: %zu %s) (Main function: %llX)",
                     static_cast<size_t>(this_thread::GetThreadID()), this_thread::GetThreadName(),
                     static_cast<unsigned long long>(GetBinaryAddress(g_mainPtr)));
    // snprintf returns the length it wanted, not what it wrote: a result of 1500 is held to the
    // 1023 characters in the buffer, and a negative one gives an empty start.
    std::string text(line, n < 0 ? 0 : static_cast<size_t>(n) < sizeof line ? n : sizeof line - 1);
    if (title != nullptr) {
        text += ": ";
        text += title;
    }
    text += " --";
    // Pads to LISTING_WIDTH before the newline: 60 characters get 19 dashes. A longer title is
    // left whole.
    if (text.size() < LISTING_WIDTH) {
        text.append(LISTING_WIDTH - text.size(), '-');
    }
    text += '\n';
    return text;
}

std::string GetListingFooter() {
    std::string text = "`";
    text.append(LISTING_WIDTH - 1, '-');
    return text;
}

// Symbols appear as the loader stores them, not demangled, and addresses are absolute, unlike the
// main function's in the title.
std::string get_stack_back_trace(const char* title, unsigned long n, const unsigned long* frames) {
    std::string text = GetListingTitle(title);
    for (unsigned long i = 0; i < n && frames[i] != 0; ++i) {
        const AddressInfo info = LookUpAddress(reinterpret_cast<void*>(frames[i]));
        char line[1024];
        snprintf(line, sizeof line, "|    %p, %s\n", reinterpret_cast<void*>(frames[i]), info.symbol.c_str());
        text += line;
    }
    text += GetListingFooter();
    return text;
}

void print_stack_back_trace(const char* title, unsigned long n, const unsigned long* frames) {
    // The listing is passed as an argument, so a percent sign in a title is not read as a format.
    LOG_PRINTF("%s\n", get_stack_back_trace(title, n, frames).c_str());
}

}  // namespace tvk::callstack
