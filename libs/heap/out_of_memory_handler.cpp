/*
 * Keeps one handler pointer, not owned, and on a failed allocation lets that handler see the size
 * before trapping; the trap follows even when the handler returns or none is set.
 */
#include "heap/out_of_memory_handler.h"

#include "core/assert.h"

namespace tvk::callstack {

const OutOfMemoryHandlerInterface* OutOfMemoryHandler::m_outOfMemoryHandler = nullptr;

void OutOfMemoryHandler::Set(const OutOfMemoryHandlerInterface* handler) { m_outOfMemoryHandler = handler; }

const OutOfMemoryHandlerInterface* OutOfMemoryHandler::Get() { return m_outOfMemoryHandler; }

void OutOfMemoryHandler::OutOfMemoryTrap(size_t size) {
    if (m_outOfMemoryHandler != nullptr) m_outOfMemoryHandler->AllocationFailed(size);
    InlineFatalBreak();
}

}  // namespace tvk::callstack
