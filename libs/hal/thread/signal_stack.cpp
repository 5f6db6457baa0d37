#include "hal/thread/signal_stack.h"

#include <signal.h>
#include <sys/mman.h>

#include "core/assert.h"

namespace tvk::internal {

thread_local void* g_signalHandlerStack = nullptr;

void CreateSignalHandlerStack() {
    if (g_signalHandlerStack != nullptr) {
        return;
    }
    void* memory = mmap(nullptr, SIGNAL_HANDLER_STACK_SIZE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    long result = memory == MAP_FAILED ? -1 : 0;
    TVK_FATAL_IF(result == -1, "result != -1");
    stack_t ss = {};
    ss.ss_sp = memory;
    ss.ss_size = SIGNAL_HANDLER_STACK_SIZE;
    ss.ss_flags = 0;
    result = sigaltstack(&ss, nullptr);
    TVK_FATAL_IF(result == -1, "result != -1");
    g_signalHandlerStack = memory;
}

void DestroySignalHandlerStack() {
    if (g_signalHandlerStack == nullptr) {
        return;
    }
    stack_t ss = {};
    ss.ss_flags = SS_DISABLE;
    sigaltstack(&ss, nullptr);
    munmap(g_signalHandlerStack, SIGNAL_HANDLER_STACK_SIZE);
    g_signalHandlerStack = nullptr;
}

void* GetSignalHandlerStack() { return g_signalHandlerStack; }

}  // namespace tvk::internal
