#pragma once
// Pop-out side bars: up to eight panels (an identifier and a width) that
// scripts open and close. Requests queue until the next frame; carrying them
// out widens or narrows the minimum canvas and, when the window may grow,
// the window itself, moving it left when it would leave the screen and back
// right when it shrinks at the screen edge. The window is never changed here:
// the outcome says what to ask of it. Logic thread only.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "math/geometry/rect.h"

namespace tvk::quellmark::sidebars {

struct SideBarData {
    int32_t id = 0;
    int32_t width = 0;  // pixels; must be positive to open
};

struct SideBarRequest {
    static constexpr int32_t OPEN = 1;
    static constexpr int32_t CLOSE = 2;
    static SideBarRequest CreateOpen(SideBarData data) { return {data, OPEN}; }
    static SideBarRequest CreateClose(int32_t id) { return {{id, 0}, CLOSE}; }

    SideBarData data;
    int32_t type = 0;
};

// The window as the render thread last reported it, with the changes still
// pending folded in.
struct SideBarWindow {
    bool expand = false;  // not maximized and not (about to be) full screen
    math::Rect<int> frame;
    int32_t clientWidth = 0;
    int32_t rightMost = 0;  // the right-most point the window may grow to
};

// What carrying out the requests asks for.
struct SideBarOutcome {
    std::optional<int32_t> minimumCanvasWidth;
    std::optional<math::Point<int>> windowPosition;
    std::optional<int32_t> windowWidth;  // the "WindowWidth" option, notifying
    bool applyWindowMode = false;
    int32_t sideBarsWidth = 0;  // the "SideBarsWidth" option
    // Refusals in order; each is logged as an error and, unless marked not
    // shown, shown as a chat message.
    struct Refusal {
        std::string text;
        bool shown = true;
    };
    std::vector<Refusal> refusals;
};

class SideBars {
public:
    static constexpr int32_t MAX_SIDE_BARS = 8;
    static constexpr int32_t MIN_FIXED_WIDTH = 765;
    static constexpr int32_t MOBILE_MIN_WIDTH = 894;

    // False, with the refusal text, when eight requests wait already.
    bool RequestOpen(SideBarData data, std::string& refusal) { return Queue(SideBarRequest::CreateOpen(data), refusal); }
    bool RequestClose(int32_t id, std::string& refusal) { return Queue(SideBarRequest::CreateClose(id), refusal); }
    bool HasRequests() const { return !m_requests.empty(); }

    // Carries out and clears the queued requests.
    SideBarOutcome ProcessRequests(SideBarWindow window, int32_t minimumCanvasWidth, bool mobile);
    // Closes every side bar at once: the canvas and, with expand, the window
    // give back sideBarsWidth (the option's sum; never below 765). Queued
    // requests stay.
    SideBarOutcome Clear(bool expand, int32_t windowWidthOption, int32_t minimumCanvasWidth, int32_t sideBarsWidth);

    const std::vector<SideBarData>& GetOpenSideBars() const { return m_open; }
    int32_t GetOpenWidth() const;

private:
    bool Queue(const SideBarRequest& request, std::string& refusal);

    std::vector<SideBarRequest> m_requests;
    std::vector<SideBarData> m_open;
};

}  // namespace tvk::quellmark::sidebars
