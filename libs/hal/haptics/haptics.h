#pragma once
// Haptic feedback. This platform has no actuator: presets are handed to an
// installed preset sink (none by default, when nothing is played); the
// enabled switch is kept for the options that read it back.
#include <cstdint>
#include <functional>

#include "tvl/singleton.h"

namespace tvk::hal {

class Haptics : public tvk::AutoSingleton<Haptics> {
public:
    enum Preset : int32_t {
        NOTIFICATION_SUCCESS = 0,
        NOTIFICATION_WARNING = 1,
        NOTIFICATION_ERROR = 2,
        SELECTION = 3,
        IMPACT_LIGHT = 4,
        IMPACT_MEDIUM = 5,
        IMPACT_HEAVY = 6,
    };
    // Strength added to IMPACT_LIGHT for the graded impacts.
    enum ImpactStrength : int32_t {
        STRENGTH_LIGHT = 0,
        STRENGTH_MEDIUM = 1,
        STRENGTH_HEAVY = 2,
    };

    Haptics() = default;
    ~Haptics() = default;

    void Prepare() {}
    void Vibrate(Preset preset) {
        if (m_sink) m_sink(preset);
    }
    // Where played presets go; an empty sink drops them.
    using PresetSink = std::function<void(Preset)>;
    void SetPresetSink(PresetSink sink) { m_sink = std::move(sink); }

    bool GetEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }

private:
    bool m_enabled = false;
    PresetSink m_sink;
};

}  // namespace tvk::hal
