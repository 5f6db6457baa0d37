#include "game/marrow5/scene/entities/hitmarks_and_headbars.h"

#include <algorithm>

#include "game/marrow5/config/config_provider.h"
#include "game/marrow5/defaults/game_defaults.h"
#include "game/marrow5/types/hitmark_type.h"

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

HitmarksAndHeadbars::HitmarksAndHeadbars(int hitmarkSlots, int maxQueued, int maxSimultaneous)
    : m_hitmarkSlots(std::max(hitmarkSlots, 0)), m_maxQueued(maxQueued), m_maxSimultaneous(maxSimultaneous),
      m_hitmarks(size_t(m_hitmarkSlots)) {}

void HitmarksAndHeadbars::AddHitmark(const game::ConfigProvider& config, int type, int param, int secondType,
                                     int secondParam, unsigned tick, unsigned delay) {
    int overrideMode = -1;
    int duration = 0;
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
        if (!anyLive) m_nextHitmarkSlot = 0;
        for (int tries = 0; tries < m_hitmarkSlots && slot == -1; ++tries) {
            const Hitmark& h = m_hitmarks[m_nextHitmarkSlot];
            if (!h.IsValid() || h.GetExpiryTime() <= tick) slot = m_nextHitmarkSlot;
            m_nextHitmarkSlot = (m_nextHitmarkSlot + 1) % m_hitmarkSlots;
        }
    }
    if (slot == -1) return;
    m_hitmarks[slot] = Hitmark(type, param, tick + delay + unsigned(duration), secondType, secondParam, duration);
}

}  // namespace tvk
