#pragma once
// The process-wide receiver of failed allocations. A proxy that cannot get
// memory calls OutOfMemoryTrap: the registered handler is told the size, then
// the process stops with an undefined-instruction trap.
#include <cstddef>

namespace tvk::callstack {

class OutOfMemoryHandlerInterface {
public:
    virtual void AllocationFailed(size_t size) const = 0;

protected:
    ~OutOfMemoryHandlerInterface() = default;
};

class OutOfMemoryHandler {
public:
    // A plain pointer store; null removes the handler.
    static void Set(const OutOfMemoryHandlerInterface* handler);
    static const OutOfMemoryHandlerInterface* Get();
    [[noreturn]] static void OutOfMemoryTrap(size_t size);

private:
    static const OutOfMemoryHandlerInterface* m_outOfMemoryHandler;
};

}  // namespace tvk::callstack
