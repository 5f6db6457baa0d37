/*
 * Keeps each thread's id and name in thread-local storage, so reading them again needs neither a
 * lock nor a system call. The main thread's id is the one value shared between threads, hence its
 * atomic access. SetMainThread replaces that id, then names the caller and gives it a signal
 * stack.
 */
#include "hal/thread/this_thread.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "hal/thread/signal_stack.h"
#include "logger/logger.h"

namespace tvk::this_thread {

namespace {
// Plain thread-locals: readable from the crash handler without allocating.
thread_local uint64_t t_threadID = 0;
constexpr size_t MAX_THREAD_NAME = 15;
}  // namespace

namespace internal {
thread_local char g_ThreadName[MAX_THREAD_NAME + 1] = {};
uint64_t g_MainThreadID = GetThreadID();
}  // namespace internal

uint64_t GetThreadID() {
    if (t_threadID == 0) {
        t_threadID = static_cast<uint64_t>(gettid());
    }
    return t_threadID;
}

// Threads started before the main thread marks itself (a builder's workers,
// say) ask meanwhile: the id is read and written as an atomic.
bool IsMainThread() {
    return GetThreadID() == std::atomic_ref<uint64_t>(internal::g_MainThreadID).load(std::memory_order_relaxed);
}

void SetMainThread(bool force) {
    static bool haveSetMainThread = false;
    // Without force only the first call takes effect, and a forced call counts as that first one
    // too.
    if (!force && haveSetMainThread) {
        return;
    }
    haveSetMainThread = true;
    std::atomic_ref<uint64_t>(internal::g_MainThreadID).store(GetThreadID(), std::memory_order_relaxed);
    SetThreadName("Main");
    RegisterSystemThread();
}

void SetThreadName(const char* name) {
    if (name == nullptr) {
        name = "";
    }
    // Building the text here first also lets a caller pass GetThreadName()'s own pointer, as no
    // copy then overlaps its source.
    char cut[MAX_THREAD_NAME + 1];
    // Counting stops at 16, enough to show that a name is too long: 20 characters give length 16
    // and kept 15.
    const size_t length = strnlen(name, MAX_THREAD_NAME + 1);
    const size_t kept = length > MAX_THREAD_NAME ? MAX_THREAD_NAME : length;
    memcpy(cut, name, kept);
    cut[kept] = '\0';
    if (length > MAX_THREAD_NAME) {
        LOG_INFO("Truncated thread name from: %s to: %s", name, cut);
    }
    pthread_setname_np(pthread_self(), cut);
    memcpy(internal::g_ThreadName, cut, kept + 1);
}

const char* GetThreadName() { return internal::g_ThreadName; }

void Sleep(unsigned ms) { usleep(static_cast<useconds_t>(ms) * 1000); }

void SleepPrecise(std::chrono::microseconds duration) {
    // A zero or negative duration returns without yielding.
    const auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end) {
        std::this_thread::yield();
    }
}

void SetAffinity(unsigned /*mask*/) {}

}  // namespace tvk::this_thread

namespace tvk {
void RegisterSystemThread() { internal::CreateSignalHandlerStack(); }
}  // namespace tvk
