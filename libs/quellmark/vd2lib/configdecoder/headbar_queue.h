#pragma once
// The bars of one head bar type over one entity: the type and its fill
// changes (events) sorted by start cycle, at most four of them. A later
// change replaces an equal start, and the oldest falls off when a fifth is
// added; the bar shows the last change that has started until its
// transition and the type's display time are over. Logic thread only.
#include <cstdint>
#include <vector>

#include "quellmark/vd2lib/configdecoder/headbar_type.h"
#include "tvl/shared_ptr.h"

namespace tvk::quellmark {

// One fill change: from start fill to end fill over duration cycles from the
// start cycle.
struct Headbar {
    int32_t m_startCycle = 0;
    int32_t m_startFill = 0;
    int32_t m_endFill = 0;
    int32_t m_duration = 0;
};

}  // namespace tvk::quellmark

namespace tvk::quellmark::configdecoder {

class HeadbarQueue {
public:
    static constexpr size_t MAX_EVENTS = 4;

    explicit HeadbarQueue(shared_ptr<HeadbarType> type) : m_type(std::move(type)) {}

    void EventAdd(int32_t start, int32_t startFill, int32_t endFill, int32_t duration);
    // The change showing at the cycle, or empty; changes before it are
    // dropped, and so is it once its time is over.
    shared_ptr<Headbar> EventCurrent(int32_t cycle);
    bool ListEmpty() const { return m_events.empty(); }

    const shared_ptr<HeadbarType>& GetType() const { return m_type; }
    const std::vector<shared_ptr<Headbar>>& GetEvents() const { return m_events; }

private:
    shared_ptr<HeadbarType> m_type;
    std::vector<shared_ptr<Headbar>> m_events;
};

}  // namespace tvk::quellmark::configdecoder
