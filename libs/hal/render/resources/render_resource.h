#pragma once
// The liveness record every GPU object of the device carries, telling a
// deferring render context whether a command recorded for the object may
// still touch it when replayed. Two fields, no virtual functions.
//
// On a device that does not defer (every context this device makes today)
// marking does nothing and every object stays alive for its commands.
#include <cstdint>

namespace tvk::render {

enum class RenderResourceLivenessMethod : int32_t {
    INVALID = 0,
    // The owner calls MarkAsDead before destruction.
    MARK_AS_DEAD = 1,
    // Recorded commands hold shared references (KeepAlive).
    KEEP_ALIVE_SHARED_PTR = 2,
    // Someone else guarantees the lifetime.
    KEEP_ALIVE_EXTERNAL = 3,
};

class RenderResource {
public:
    // MARK_AS_DEAD; KEEP_ALIVE_EXTERNAL when no render device exists.
    RenderResource();
    ~RenderResource();
    RenderResource(const RenderResource&) = default;
    RenderResource& operator=(const RenderResource&) = default;

    // Switches to a keep-alive method (MARK_AS_DEAD is refused).
    void DisableMarkAsDead(RenderResourceLivenessMethod livenessMethod);
    // Switches (back) to MARK_AS_DEAD, for objects that are (re)created.
    void EnableMarkAsDead() { m_livenessMethod = RenderResourceLivenessMethod::MARK_AS_DEAD; }
    bool IsMarkAsDeadEnabled() const { return m_livenessMethod == RenderResourceLivenessMethod::MARK_AS_DEAD; }
    RenderResourceLivenessMethod GetLivenessMethod() const { return m_livenessMethod; }
    bool IsMarkedAsDead() const { return m_markAsDeadCalled; }

    // While the device records: commands recorded from now on skip the object.
    void MarkAsDead() const;
    // While the device records: the object is alive again (re-creation).
    void UndoMarkAsDead() const;

private:
    RenderResourceLivenessMethod m_livenessMethod = RenderResourceLivenessMethod::MARK_AS_DEAD;
    mutable bool m_markAsDeadCalled = false;
};

}  // namespace tvk::render
