#pragma once
// The engine's queue of scripts waiting to run for components of the newer
// interface toolkit: each entry names its component weakly, so a component
// that goes leaves its entries behind to be skipped. Ids count up from 0 and
// wrap to 0. Changing the queue while it is locked (while it runs) is a
// programming error.
#include <cstdint>
#include <memory>
#include <vector>

#include "game/marrow5/script/hook.h"

namespace tvk::ui {
class Component;
}

namespace tvk::game {

class ScriptQueue {
public:
    struct QueuedScript {
        std::weak_ptr<ui::Component> m_component;
        int64_t m_queueId = 0;
        Hook m_hook;
        uint32_t m_scriptType = 0;
    };

    explicit ScriptQueue(int32_t threshold = 0) : m_threshold(threshold) {}

    // The entry's id; above the threshold the script runs as the next type.
    int64_t AddScript(const std::shared_ptr<ui::Component>& component, const Hook& hook, uint32_t type, int32_t n);
    // Whether anything went.
    bool RemoveQueueID(int64_t id);
    bool RemoveAll(const std::shared_ptr<ui::Component>& component);
    bool RemoveScriptTypeID(const std::shared_ptr<ui::Component>& component, uint32_t type);
    bool HasQueueID(int64_t id) const;
    size_t GetCount() const { return m_scripts.size(); }
    size_t GetScriptTypeCount(uint32_t type) const;
    const std::vector<QueuedScript>& GetScripts() const { return m_scripts; }

    void Lock() { m_queueLocked = true; }
    void Unlock() { m_queueLocked = false; }
    // The next id handed out (tests start it near the wrap).
    void SetNextId(int64_t id) { m_nextId = id; }

private:
    template <class Match>
    bool RemoveIf(Match match);

    std::vector<QueuedScript> m_scripts;
    int64_t m_nextId = 0;
    int32_t m_threshold;
    bool m_queueLocked = false;
};

}  // namespace tvk::game
