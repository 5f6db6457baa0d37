#pragma once
// The hitmarks shown over one moving entity: a fixed number of slots reused
// round-robin once their time is up. When every slot is live, the new
// hitmark's type decides: dropped, in the slot that expires first, or over
// the smallest number if the new one is larger.
#include <cstdint>
#include <vector>

namespace tvk::game {
class ConfigProvider;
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

private:
    int ChooseBusySlot(int overrideMode, int param) const;

    int m_nextHitmarkSlot = 0;
    int m_hitmarkSlots;
    int m_maxQueued;
    int m_maxSimultaneous;
    std::vector<Hitmark> m_hitmarks;
};

}  // namespace tvk
