/*
 * Keeps waiting scripts in the order they were added and finds them by id, component or type
 * through linear scans. Adding and removing assert that the queue is unlocked, while the queries
 * may be used at any time.
 */
#include "game/marrow5/script/script_queue.h"

#include <algorithm>

#include "core/assert.h"

namespace tvk::game {

namespace {

// Compares ownership without locking the weak pointer, so an entry whose component has already
// gone can still be matched.
bool Holds(const ScriptQueue::QueuedScript& entry, const std::shared_ptr<ui::Component>& component) {
    return !entry.m_component.owner_before(component) && !component.owner_before(entry.m_component);
}

}  // namespace

int64_t ScriptQueue::AddScript(const std::shared_ptr<ui::Component>& component, const Hook& hook, uint32_t type,
                               int32_t n) {
    TVK_ASSERT_MSG(!m_queueLocked, "!m_queueLocked");
    // The unsigned addition below avoids signed overflow: after INT64_MAX the stored count is
    // negative, and this brings it to 0.
    if (m_nextId < 0) m_nextId = 0;
    const int64_t id = m_nextId;
    // Past the largest id the count goes negative, and starts again at 0.
    m_nextId = static_cast<int64_t>(static_cast<uint64_t>(m_nextId) + 1);
    // The raised type is what gets stored, so later counts and removals must use it. With
    // threshold 2, n = 2 keeps type 4 and n = 3 stores type 5.
    m_scripts.push_back({component, id, hook, n > m_threshold ? type + 1 : type});
    return id;
}

template <class Match>
bool ScriptQueue::RemoveIf(Match match) {
    TVK_ASSERT_MSG(!m_queueLocked, "!m_queueLocked");
    const size_t before = m_scripts.size();
    m_scripts.erase(std::remove_if(m_scripts.begin(), m_scripts.end(), match), m_scripts.end());
    return m_scripts.size() != before;
}

bool ScriptQueue::RemoveQueueID(int64_t id) {
    return RemoveIf([id](const QueuedScript& e) { return e.m_queueId == id; });
}

bool ScriptQueue::RemoveAll(const std::shared_ptr<ui::Component>& component) {
    return RemoveIf([&component](const QueuedScript& e) { return Holds(e, component); });
}

bool ScriptQueue::RemoveScriptTypeID(const std::shared_ptr<ui::Component>& component, uint32_t type) {
    return RemoveIf([&](const QueuedScript& e) { return e.m_scriptType == type && Holds(e, component); });
}

bool ScriptQueue::HasQueueID(int64_t id) const {
    return std::any_of(m_scripts.begin(), m_scripts.end(), [id](const QueuedScript& e) { return e.m_queueId == id; });
}

size_t ScriptQueue::GetScriptTypeCount(uint32_t type) const {
    return size_t(std::count_if(m_scripts.begin(), m_scripts.end(),
                                [type](const QueuedScript& e) { return e.m_scriptType == type; }));
}

}  // namespace tvk::game
