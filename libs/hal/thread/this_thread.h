#pragma once
// Identity of the calling thread: its cached system id, the name it was last
// given and whether it is the frame's main thread (the app thread), plus the
// small sleeping helpers every thread uses.
#include <chrono>
#include <cstdint>

namespace tvk::this_thread {

namespace internal {
// The main thread's id: the thread that loaded the program until
// SetMainThread replaces it.
extern uint64_t g_MainThreadID;
}  // namespace internal

// The kernel's id of the calling thread (gettid), cached on first use.
uint64_t GetThreadID();
bool IsMainThread();

// Marks the caller as the main thread when `force` is set or no thread was
// marked yet; names it "Main" and gives it an alternate signal stack.
void SetMainThread(bool force);

// Names the calling thread; names longer than 15 characters are cut (the
// system's limit) with one information line.
void SetThreadName(const char* name);
// The name last given to the calling thread; "" when never named. The text
// is thread-local and stays valid until the thread renames itself.
const char* GetThreadName();

void Sleep(unsigned ms);
// Yields until the steady clock has passed now + duration.
void SleepPrecise(std::chrono::microseconds duration);
// Thread affinity is not set on this platform.
void SetAffinity(unsigned mask);

}  // namespace tvk::this_thread

namespace tvk {
// Gives the calling thread (one not started through the program's thread
// wrapper, such as the process thread) its alternate signal stack.
void RegisterSystemThread();
}  // namespace tvk
