#include "hal/platform/process_end.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

namespace tvk::process_end {

namespace {

std::atomic<void (*)(int)> g_handOver{nullptr};
pthread_t g_processThread {};

}  // namespace

void SetHandOver(void (*handOver)(int exitCode)) {
    g_processThread = ::pthread_self();
    g_handOver.store(handOver);
}

void End(int exitCode) {
    void (*const handOver)(int) = g_handOver.load();
    if (handOver == nullptr || ::pthread_equal(::pthread_self(), g_processThread) != 0) std::exit(exitCode);
    handOver(exitCode);
    // A signal handled on this thread returns here: the wait goes on.
    for (;;) ::pause();
}

}  // namespace tvk::process_end
