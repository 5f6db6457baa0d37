#pragma once
// Pinch recogniser: two fingers down raise the two presses; while both stay
// down each move raises the fingers' offsets from their presses; a third
// finger or a lift ends the pinch with an event whose four points are reset.
#include "hal/input/gesture/gesture.h"
#include "hal/input/gesture/touch_point.h"

namespace tvk::input::gesture {

struct GestureEvent_Pinch {
    TouchPoint firstPress;
    TouchPoint firstMovement;  // offset from the first press, time of the move
    TouchPoint secondPress;
    TouchPoint secondMovement;

    bool IsEnd() const {
        return !firstPress.IsSet() && !firstMovement.IsSet() && !secondPress.IsSet() && !secondMovement.IsSet();
    }
};

class GesturePinch : public Gesture<GestureEvent_Pinch> {
public:
    GesturePinch() : Gesture("Pinch") {}

    bool OnTouchDown(GestureManager* manager, uint64_t id, float x, float y) override;
    bool OnTouchMove(GestureManager* manager, uint64_t id, float x, float y) override;
    bool OnTouchUp(GestureManager* manager, uint64_t id, float x, float y) override;

private:
    void RaiseCurrent();
    void RaiseEnd() { Raise(GestureEvent_Pinch()); }

    TouchPoint m_firstPress;
    TouchPoint m_secondPress;
    TouchPoint m_firstMovement;
    TouchPoint m_secondMovement;
};

}  // namespace tvk::input::gesture
