#pragma once
// What the window-place tests hold after every step: the record (what the
// window would save now, and the last one it saved) is where the content
// stands as another client of the display sees it, unless a put-back is
// under way (a manager's takeover, the window still moving its content
// back). Included after the project's headers: the X headers define macros
// that would rename their words.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "bytepacking/packet.h"
#include "hal/window/window.h"
#include "saved_position.h"

#include <X11/Xlib.h>

namespace tvk::test {

// The content's rectangle on the root as `display` sees it, in the
// record's terms: x, y from the screen's bottom-left corner (y upwards),
// width, height. All zero when the server no longer has the window.
inline std::array<int32_t, 4> StandingAsRecord(Display* display, ::Window window) {
    XWindowAttributes attributes;
    ::Window child = 0;
    int x = 0, y = 0;
    if (XGetWindowAttributes(display, window, &attributes) == 0 ||
        !XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child))
        return {};
    const int screenHeight = DisplayHeight(display, DefaultScreen(display));
    return {x, screenHeight - (y + attributes.height), attributes.width, attributes.height};
}

// The record is where the content stands, unless the window says a
// put-back is under way; and so is `lastSaved`, the last record saved,
// when given (the frames that save it run since the last change).
inline void ExpectTheRecordWhereTheContentStands(const tvk::Window& window, Display* other, ::Window native,
                                                 Packet* lastSaved = nullptr) {
    if (window.IsPuttingBack()) return;
    const std::array<int32_t, 4> standing = StandingAsRecord(other, native);
    Packet own;
    window.GetWindowSavePositionData(own);
    EXPECT_EQ(SavedValues(own), standing) << "the record is not where the content stands";
    if (lastSaved != nullptr) {
        EXPECT_EQ(SavedValues(*lastSaved), standing) << "the last record saved is not where the content stands";
    }
}

}  // namespace tvk::test
