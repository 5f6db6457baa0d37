#pragma once
// For tests of code that registers tweak variables: user actions on a
// panel's controls through their real input paths, with the events they
// raise delivered before the call returns (a host runs the queue).
#include "tweaky/button.h"
#include "tweaky/check_box.h"
#include "tweaky/slider.h"
#include "tweaky/testsupport/queued_host.h"

namespace tvk::tweak::test {

template <class Action>
void Deliver(Action action) {
    QueuedHost host;
    action();
    host.Drain();
}
// A press and a release on the box.
inline void Toggle(CheckBox* box) {
    Deliver([box] {
        box->OnClick(0.0f, 0.0f, true);
        box->OnClick(0.0f, 0.0f, false);
    });
}
inline void Click(Button* button) {
    Deliver([button] {
        button->OnClick(0.0f, 0.0f, true);
        button->OnClick(0.0f, 0.0f, false);
    });
}
// The value a drag or a typed value asks for.
inline void Drag(Slider* slider, float value) {
    Deliver([slider, value] { slider->SetSlider(value); });
}
// The panel is shown: `Shown` through the tree.
inline void Show(Control& control) {
    Deliver([&control] { control.DoOnShown(); });
}

}  // namespace tvk::tweak::test
