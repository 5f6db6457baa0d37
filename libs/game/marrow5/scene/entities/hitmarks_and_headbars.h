#pragma once
// The hitmarks and head bars shown over one moving entity. Hitmarks live in
// a fixed number of slots reused round-robin once their time is up; when
// every slot is live, the new hitmark's type decides: dropped, in the slot
// that expires first, or over the smallest number if the new one is larger.
// Head bars wait in one queue per bar type, newest first, with limits on
// the queues shown at once and the bars a queue holds.
#include <cstdint>
#include <vector>

#include "tvl/shared_ptr.h"

namespace tvk::game {
class ConfigProvider;
class HeadbarType;
}

namespace tvk {

class Hitmark {
public:
    Hitmark() = default;
    Hitmark(int type, int param, unsigned expiryTime, int secondType, int secondParam, int duration)
        : m_type(type), m_param(param), m_expiryTime(expiryTime), m_secondType(secondType),
          m_secondParam(secondParam), m_duration(duration) {}

    bool IsValid() const { return m_type != -1; }
    int GetType() const { return m_type; }
    int GetParam() const { return m_param; }
    unsigned GetExpiryTime() const { return m_expiryTime; }
    int GetSecondType() const { return m_secondType; }
    int GetSecondParam() const { return m_secondParam; }
    int GetDuration() const { return m_duration; }

private:
    int m_type = -1;
    int m_param = -1;
    unsigned m_expiryTime = 0;
    int m_secondType = -1;
    int m_secondParam = -1;
    int m_duration = 0;
};

class Headbar {
public:
    // The four values are kept in the order first, third, second, fourth.
    Headbar(const shared_ptr<game::HeadbarType>& type, const shared_ptr<game::HeadbarType>& overlay,
            unsigned startTime, unsigned v1, unsigned v2, unsigned v3, unsigned v4, unsigned duration)
        : m_type(type), m_overlay(overlay), m_startTime(startTime), m_values{v1, v3, v2, v4}, m_duration(duration) {}

    const shared_ptr<game::HeadbarType>& GetType() const { return m_type; }
    const shared_ptr<game::HeadbarType>& GetOverlayType() const { return m_overlay; }
    unsigned GetStartTime() const { return m_startTime; }
    unsigned GetValue(int i) const { return m_values[i]; }
    unsigned GetDuration() const { return m_duration; }

private:
    shared_ptr<game::HeadbarType> m_type;
    shared_ptr<game::HeadbarType> m_overlay;
    unsigned m_startTime;
    unsigned m_values[4];
    unsigned m_duration;
};

class HitmarksAndHeadbars {
public:
    // What an unloaded hitmark type lasts, in ticks.
    static constexpr int UNLOADED_HITMARK_DURATION = 70;

    // Limits from the provider's graphics defaults (their own defaults when
    // the record is not there).
    explicit HitmarksAndHeadbars(const game::ConfigProvider& config);
    HitmarksAndHeadbars(int hitmarkSlots, int maxQueued, int maxSimultaneous);

    void AddHitmark(const game::ConfigProvider& config, int type, int param, int secondType, int secondParam,
                    unsigned tick, unsigned delay);
    // The same with the type's override mode and duration already read.
    void AddHitmarkOfMode(int overrideMode, int duration, int type, int param, int secondType, int secondParam,
                          unsigned tick, unsigned delay);
    const std::vector<Hitmark>& GetHitmarks() const { return m_hitmarks; }

    // Unknown bar or overlay types are logged and ignored; a negative
    // overlay id is none.
    void AddHeadbar(const game::ConfigProvider& config, int type, int overlayType, unsigned startTime, int v1, int v2,
                    int v3, int v4, unsigned duration);
    // The same with the types already looked up.
    void AddHeadbar(Headbar&& bar);
    void ClearHeadbar(int type);
    bool HasHeadbars(unsigned tick) const;
    // Drops bars that are replaced or have run out; empty queues go.
    void UpdateHeadbarQueues(unsigned tick);
    // As many queues as may show at once; the non-empty ones first.
    const std::vector<std::vector<Headbar>>& GetHeadbarQueues() const { return m_queues; }

private:
    int ChooseBusySlot(int overrideMode, int param) const;
    void AddQueuedHeadbar(std::vector<Headbar>& queue, Headbar&& bar) const;
    void RemoveHeadbarQueue(size_t index);

    int m_nextHitmarkSlot = 0;
    int m_hitmarkSlots;
    int m_maxQueued;
    int m_maxSimultaneous;
    std::vector<Hitmark> m_hitmarks;
    std::vector<std::vector<Headbar>> m_queues;
};

}  // namespace tvk
