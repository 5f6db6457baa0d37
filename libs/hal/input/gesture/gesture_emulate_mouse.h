#pragma once
// Turns touches into mouse input on the input system it drives: a short tap
// clicks, a drag beyond 10 points presses, drags and releases the left
// button, a still press held past 600 ms right-clicks, and a three-finger
// gesture sends a Shift+Control click.
#include <cstdint>
#include <vector>

#include "hal/input/gesture/gesture.h"
#include "hal/input/gesture/touch_point.h"

namespace tvk::input {
class Input;
}

namespace tvk::input::gesture {

struct GestureEvent_EmulateMouse {};

class GestureEmulateMouse : public Gesture<GestureEvent_EmulateMouse> {
public:
    struct RunningTouch {
        uint64_t id = kNoTouch;
        TouchPoint press;
        TouchPoint current;
    };

    static inline int64_t m_rightClickTime = 600;

    explicit GestureEmulateMouse(Input* input);

    bool OnTouchDown(GestureManager* manager, uint64_t id, float x, float y) override;
    bool OnTouchMove(GestureManager* manager, uint64_t id, float x, float y) override;
    bool OnTouchUp(GestureManager* manager, uint64_t id, float x, float y) override;
    bool OnTouchUpdate() override;

    void Reset();

private:
    RunningTouch* Find(uint64_t id);
    int64_t SincePress() const;

    Input* m_input;
    // In press order; the first is the earliest running touch.
    std::vector<RunningTouch> m_touches;
    uint64_t m_primaryTouch = kNoTouch;
    // The left button is pressed and released only while this is 0.
    uint32_t m_leftButtonMode = 0;
    int64_t m_pressTime = 0;
    bool m_buttonDownSent = false;
    bool m_gestureFinished = false;
    bool m_rightClickPending = false;
};

}  // namespace tvk::input::gesture
