#pragma once
// The alternate signal stack each thread gets at its start, so that the crash
// handler can run even when the thread's own stack is what overflowed.
#include <cstddef>

namespace tvk::internal {

constexpr size_t SIGNAL_HANDLER_STACK_SIZE = 0x20000;

// Maps and installs the calling thread's alternate signal stack; a thread
// that already has one keeps it. Fails fatally when the system refuses.
void CreateSignalHandlerStack();
// Disables and unmaps the stack made by CreateSignalHandlerStack, if any.
void DestroySignalHandlerStack();
// The calling thread's stack, null when it has none.
void* GetSignalHandlerStack();

}  // namespace tvk::internal
