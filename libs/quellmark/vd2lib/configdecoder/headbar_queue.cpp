/*
 * Keeps a time-ordered list of fill changes and picks the one to show at a given cycle.
 * EventCurrent also prunes the list, so cycles should be asked for in rising order.
 */
#include "quellmark/vd2lib/configdecoder/headbar_queue.h"

namespace tvk::quellmark::configdecoder {

void HeadbarQueue::EventAdd(int32_t start, int32_t startFill, int32_t endFill, int32_t duration) {
    size_t after = 0;  // events that start no later than the new one
    for (size_t i = 0; i < m_events.size(); ++i) {
        Headbar& e = *m_events[i];
        if (e.m_startCycle == start) {
            // This overwrites the shared object in place, so a holder of the pointer from
            // EventCurrent sees the new values.
            e = Headbar {start, startFill, endFill, duration};
            return;
        }
        if (e.m_startCycle <= start) after = i + 1;
    }
    // With starts 10, 20, 30 and 40, a start of 5 is refused here, while 25 goes in at index 2 and
    // then 10 is dropped.
    if (after == 0 && m_events.size() >= MAX_EVENTS) return;  // earliest of a full queue
    m_events.insert(m_events.begin() + static_cast<std::ptrdiff_t>(after),
                    make_shared<Headbar>(Headbar {start, startFill, endFill, duration}));
    if (m_events.size() > MAX_EVENTS) m_events.erase(m_events.begin());
}

shared_ptr<Headbar> HeadbarQueue::EventCurrent(int32_t cycle) {
    if (m_events.empty() || m_events.front()->m_startCycle > cycle) return {};
    size_t current = 0;
    while (current + 1 < m_events.size() && m_events[current + 1]->m_startCycle <= cycle) ++current;
    m_events.erase(m_events.begin(), m_events.begin() + static_cast<std::ptrdiff_t>(current));
    const Headbar& e = *m_events.front();
    const int32_t linger = m_type ? m_type->m_displayTime : 0;
    // With start 100, duration 30 and display time 70, the change shows up to cycle 199 and is
    // removed at 200.
    if (e.m_startCycle + e.m_duration + linger > cycle) return m_events.front();
    m_events.erase(m_events.begin());
    return {};
}

}  // namespace tvk::quellmark::configdecoder
