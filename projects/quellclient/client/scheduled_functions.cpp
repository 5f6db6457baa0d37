/*
 * Keeps functions in a map by identifier and runs those that are due. The overloads without a time
 * read the system timer once and pass it on, so a whole pass of Execute works with a single now.
 */
#include "quellclient/client/scheduled_functions.h"

#include "hal/time/system_timer.h"

namespace tvk::quellmark {

int64_t ScheduledFunctions::Add(const std::function<bool()>& function, uint64_t intervalMs, int64_t id, int64_t nowMs) {
    if (id == -1) id = m_nextId++;
    const int64_t interval = static_cast<int64_t>(intervalMs);
    m_functions[id] = ScheduledFunction {function, nowMs + interval, interval};
    return id;
}

void ScheduledFunctions::Execute(int64_t nowMs) {
    for (auto it = m_functions.begin(); it != m_functions.end();) {
        if (nowMs < it->second.nextTime) {
            ++it;
            continue;
        }
        // A copy: the function may add or remove scheduled functions.
        const std::function<bool()> function = it->second.function;
        const int64_t id = it->first;
        // An empty function counts as one that returned false and is dropped.
        const bool again = function && function();
        // Looked up again, as the call may have erased this entry; the pass then goes on with the
        // next higher identifier.
        it = m_functions.find(id);
        if (it == m_functions.end()) {
            it = m_functions.upper_bound(id);
            continue;
        }
        if (again) {
            // Counted from now, so missed runs are not made up: interval 50, due at 100 but run at
            // 130, is next due at 180.
            it->second.nextTime = nowMs + it->second.interval;
            ++it;
        } else {
            it = m_functions.erase(it);
        }
    }
}

int64_t ScheduledFunctions::Add(const std::function<bool()>& function, uint64_t intervalMs, int64_t id) {
    return Add(function, intervalMs, id, static_cast<int64_t>(SystemTimer::GetTimeMS()));
}

void ScheduledFunctions::Execute() { Execute(static_cast<int64_t>(SystemTimer::GetTimeMS())); }

}  // namespace tvk::quellmark
