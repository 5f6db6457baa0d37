#pragma once
// Capture of the running thread's return addresses, and the unresolved
// listing used by logs. Resolution to symbol and module names lives in
// callstack_resolved.h.
#include <cstdint>
#include <string>

namespace tvk::callstack {

// The program's entry function, recorded by main before anything else runs;
// listings print it module-relative.
extern void* g_mainPtr;

class Callstack {
public:
    static constexpr int MAX_FRAMES = 100;

    Callstack() = default;

    // Stores up to MAX_FRAMES return addresses of the current thread, leaving
    // out the capture machinery and `skip` further innermost frames. Safe to
    // call from the crash handler once the unwinder has been warmed up.
    uint64_t Capture(int skip);
    void Reset();
    uint64_t GetFrameAddress(int i) const;
    uint64_t GetFrameCount() const { return m_frameCount; }
    // For rebuilding a stack recorded elsewhere; frames past MAX_FRAMES are dropped.
    void SetFrames(const uint64_t* frames, uint64_t count);

private:
    uint64_t m_frameCount = 0;
    uint64_t m_frames[MAX_FRAMES] = {};
};

// Walks the stack with the platform unwinder: the first `skip` frames (this
// function's own counted) are passed over, then non-zero addresses are stored
// until `max` are; the rest of `out` is zeroed. Returns the number stored.
unsigned long capture_stack_back_trace(unsigned long skip, unsigned long max, unsigned long* out);
// Captures up to 500 frames and copies at most `max` of them to `out`, starting
// at the first frame equal to `from` (at the innermost frame when none is).
// Returns the number copied.
unsigned long capture_stack_back_trace_from(unsigned long from, unsigned long max, unsigned long* out);

// Unresolved listing: title line, "|    %p, %s" per frame up to the first zero
// frame, footer.
std::string get_stack_back_trace(const char* title, unsigned long n, const unsigned long* frames);
void print_stack_back_trace(const char* title, unsigned long n, const unsigned long* frames);

// The address relative to the start of its module; the address itself when
// the loader does not know it.
uint64_t GetBinaryAddress(const void* address);

// The listing frame shared by both listings.
constexpr size_t LISTING_WIDTH = 79;
std::string GetListingTitle(const char* title);
std::string GetListingFooter();

}  // namespace tvk::callstack
