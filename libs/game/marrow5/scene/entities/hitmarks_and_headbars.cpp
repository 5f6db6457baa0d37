/*
 * Decides which hitmarks and head bars are kept for one entity and which give way when space runs
 * out. A hitmark's type record supplies its duration and override mode; the mark then takes a free
 * slot or, if all are live, the one ChooseBusySlot names. Head bars are grouped by type into
 * queues sorted by display order, filled queues first. AddHeadbar and HasHeadbars rely on that
 * packing, which RemoveHeadbarQueue keeps up.
 */
#include "game/marrow5/scene/entities/hitmarks_and_headbars.h"

#include <algorithm>

#include "game/marrow5/config/config_provider.h"
#include "game/marrow5/defaults/game_defaults.h"
#include "game/marrow5/types/headbar_type.h"
#include "game/marrow5/types/hitmark_type.h"
#include "logger/logger.h"

namespace tvk {
namespace {

// The graphics defaults' own values, for a provider without the record.
constexpr int kDefaultLimit = 4;

}  // namespace

HitmarksAndHeadbars::HitmarksAndHeadbars(const game::ConfigProvider& config)
    : HitmarksAndHeadbars(
          config.GetGraphicsDefaults() ? config.GetGraphicsDefaults()->GetMaxHitmarks() : kDefaultLimit,
          config.GetGraphicsDefaults() ? config.GetGraphicsDefaults()->GetMaxHeadbarsQueued() : kDefaultLimit,
          config.GetGraphicsDefaults() ? config.GetGraphicsDefaults()->GetMaxHeadbarsSimultaneous() : kDefaultLimit) {}

// m_hitmarks takes its size from m_hitmarkSlots, which works because m_hitmarkSlots is declared
// earlier in the class. A negative slot count becomes 0, and AddHitmarkOfMode then does nothing.
HitmarksAndHeadbars::HitmarksAndHeadbars(int hitmarkSlots, int maxQueued, int maxSimultaneous)
    : m_hitmarkSlots(std::max(hitmarkSlots, 0)), m_maxQueued(maxQueued), m_maxSimultaneous(maxSimultaneous),
      m_hitmarks(size_t(m_hitmarkSlots)) {
    // One queue for each bar type that may show at once: sizing the list by
    // the per-queue limit instead leaves no room for a new queue, or too
    // much, whenever the two limits differ.
    m_queues.resize(size_t(std::max(m_maxSimultaneous, 0)));
    for (std::vector<Headbar>& queue : m_queues) queue.reserve(4);
}

void HitmarksAndHeadbars::AddHitmark(const game::ConfigProvider& config, int type, int param, int secondType,
                                     int secondParam, unsigned tick, unsigned delay) {
    int overrideMode = -1;
    int duration = 0;
    // A negative type, or one without a record, keeps mode -1 and so cannot displace a live mark.
    if (type >= 0) {
        const shared_ptr<game::HitmarkType>& record = config.GetConfig<game::HitmarkType>(type);
        if (record) {
            overrideMode = record->GetOverride();
            duration = record->GetDuration();
        } else {
            // Shown anyway, for the usual time.
            duration = UNLOADED_HITMARK_DURATION;
        }
    }
    AddHitmarkOfMode(overrideMode, duration, type, param, secondType, secondParam, tick, delay);
}

// Returns -1 to drop the new mark. Ties go to the lowest slot, and a mode other than -1, 0 or 1
// gives slot 0. There must be at least one slot, which the caller checks.
int HitmarksAndHeadbars::ChooseBusySlot(int overrideMode, int param) const {
    if (overrideMode == -1) return -1;
    int chosen = 0;
    if (overrideMode == 0) {
        for (int i = 1; i < m_hitmarkSlots; ++i) {
            if (m_hitmarks[i].GetExpiryTime() < m_hitmarks[chosen].GetExpiryTime()) chosen = i;
        }
    } else if (overrideMode == 1) {
        for (int i = 1; i < m_hitmarkSlots; ++i) {
            if (m_hitmarks[i].GetParam() < m_hitmarks[chosen].GetParam()) chosen = i;
        }
        // The new number must be strictly larger: with 12, 5 and 9 showing, a 5 is dropped and a 6
        // takes slot 1.
        if (m_hitmarks[chosen].GetParam() >= param) return -1;
    }
    return chosen;
}

void HitmarksAndHeadbars::AddHitmarkOfMode(int overrideMode, int duration, int type, int param, int secondType,
                                           int secondParam, unsigned tick, unsigned delay) {
    if (m_hitmarkSlots == 0) return;
    bool allBusy = true;
    bool anyLive = false;
    for (const Hitmark& h : m_hitmarks) {
        const bool live = h.IsValid() && h.GetExpiryTime() > tick;
        allBusy = allBusy && live;
        anyLive = anyLive || live;
    }
    int slot = -1;
    if (allBusy) {
        slot = ChooseBusySlot(overrideMode, param);
    } else {
        // With nothing live, marks start again from slot 0. Otherwise the search moves the cursor
        // past each slot it tries: with 4 slots and the cursor at 3, a free slot 3 is taken and
        // the cursor wraps to 0.
        if (!anyLive) m_nextHitmarkSlot = 0;
        for (int tries = 0; tries < m_hitmarkSlots && slot == -1; ++tries) {
            const Hitmark& h = m_hitmarks[m_nextHitmarkSlot];
            if (!h.IsValid() || h.GetExpiryTime() <= tick) slot = m_nextHitmarkSlot;
            m_nextHitmarkSlot = (m_nextHitmarkSlot + 1) % m_hitmarkSlots;
        }
    }
    if (slot == -1) return;
    // At tick 100 with delay 10 and duration 70 the mark expires at 180, and its slot is free from
    // tick 180 on.
    m_hitmarks[slot] = Hitmark(type, param, tick + delay + unsigned(duration), secondType, secondParam, duration);
}

void HitmarksAndHeadbars::AddHeadbar(const game::ConfigProvider& config, int type, int overlayType,
                                     unsigned startTime, int v1, int v2, int v3, int v4, unsigned duration) {
    const shared_ptr<game::HeadbarType>& barType = config.GetConfig<game::HeadbarType>(type);
    if (!barType) {
        LOG_ERROR("Unable to find headbar type with ID %d", type);
        return;
    }
    shared_ptr<game::HeadbarType> overlay;
    if (overlayType >= 0) {
        overlay = config.GetConfig<game::HeadbarType>(overlayType);
        if (!overlay) {
            LOG_ERROR("Unable to find headbar overlay type with ID %d", overlayType);
            return;
        }
    }
    AddHeadbar(Headbar(barType, overlay, startTime, unsigned(v1), unsigned(v2), unsigned(v3), unsigned(v4), duration));
}

void HitmarksAndHeadbars::AddHeadbar(Headbar&& bar) {
    const game::HeadbarType& type = *bar.GetType();
    int inUse = 0;
    int insertion = -1;
    int giveUp = -1;
    int highestPriority = type.GetPriority();
    for (size_t i = 0; i < m_queues.size() && !m_queues[i].empty(); ++i) {
        const game::HeadbarType& front = *m_queues[i].front().GetType();
        if (front.GetMyID() == type.GetMyID()) {
            AddQueuedHeadbar(m_queues[i], std::move(bar));
            return;
        }
        ++inUse;
        // The new queue goes behind the last one with a lower display order, and so in front of
        // queues of equal order.
        if (front.GetDisplayOrder() < type.GetDisplayOrder()) insertion = int(i);
        // The largest priority number gives way first, and only to a bar with a smaller one;
        // between equals the earlier queue goes.
        if (front.GetPriority() > highestPriority) {
            giveUp = int(i);
            highestPriority = front.GetPriority();
        }
    }
    if (m_queues.empty() || (giveUp == -1 && inUse >= m_maxSimultaneous)) return;
    if (inUse >= m_maxSimultaneous) {
        RemoveHeadbarQueue(size_t(giveUp));
        // Removal moves the later queues down by one. With display orders 1, 3 and 5 in a full
        // list and a new 4, insertion is 1; if the first queue goes, it becomes 0 and the result
        // is 3, 4, 5.
        if (giveUp <= insertion) --insertion;
    }
    const size_t target = size_t(insertion + 1);
    if (target >= m_queues.size()) return;
    // The last queue is empty at this point, so the shift overwrites no bars. It can leave the
    // target moved from, hence the clear before the new bar goes in.
    for (size_t j = m_queues.size() - 1; j > target; --j) m_queues[j] = std::move(m_queues[j - 1]);
    m_queues[target].clear();
    m_queues[target].push_back(std::move(bar));
}

void HitmarksAndHeadbars::AddQueuedHeadbar(std::vector<Headbar>& queue, Headbar&& bar) const {
    bool someStartEarlier = false;
    for (Headbar& queued : queue) {
        // A bar with the same start time is replaced in place, even in a full queue.
        if (queued.GetStartTime() == bar.GetStartTime()) {
            queued = std::move(bar);
            return;
        }
        someStartEarlier = someStartEarlier || queued.GetStartTime() <= bar.GetStartTime();
    }
    if (someStartEarlier) {
        if (int(queue.size()) >= m_maxQueued) return;
        queue.insert(queue.begin(), std::move(bar));
        return;
    }
    queue.push_back(std::move(bar));
    if (int(queue.size()) > m_maxQueued) queue.erase(queue.begin());
}

void HitmarksAndHeadbars::RemoveHeadbarQueue(size_t index) {
    m_queues.erase(m_queues.begin() + std::ptrdiff_t(index));
    // The empty queue added at the end keeps the list at its fixed length, with the filled queues
    // still in front.
    m_queues.emplace_back().reserve(4);
}

void HitmarksAndHeadbars::ClearHeadbar(int type) {
    for (size_t i = 0; i < m_queues.size(); ++i) {
        // AddHeadbar opens no second queue for a type, so the front bar's type stands for the
        // whole queue and the search can stop at the first match.
        if (!m_queues[i].empty() && m_queues[i].front().GetType()->GetMyID() == type) {
            RemoveHeadbarQueue(i);
            return;
        }
    }
}

bool HitmarksAndHeadbars::HasHeadbars(unsigned tick) const {
    return !m_queues.empty() && !m_queues[0].empty() && m_queues[0].front().GetStartTime() <= tick;
}

void HitmarksAndHeadbars::UpdateHeadbarQueues(unsigned tick) {
    // Runs from the back because removing a queue shifts those behind it down; the ones still to
    // be visited keep their indices.
    for (size_t q = m_queues.size(); q-- > 0;) {
        std::vector<Headbar>& queue = m_queues[q];
        size_t started = 0;
        while (started < queue.size() && queue[started].GetStartTime() <= tick) ++started;
        if (started == 0) continue;
        size_t position = started - 1;
        const Headbar& last = queue[position];
        // The comparison is strict: a bar that starts at 100, lasts 30 and sticks for 20 is kept
        // by this test at tick 150 and dropped at 151.
        if (last.GetStartTime() + last.GetDuration() + unsigned(last.GetType()->GetStickTime()) < tick) {
            queue.erase(queue.begin() + std::ptrdiff_t(position));
        }
        if (position != 0 && position < queue.size()) queue.erase(queue.begin() + std::ptrdiff_t(position), queue.end());
        if (queue.empty()) RemoveHeadbarQueue(q);
    }
}

}  // namespace tvk
