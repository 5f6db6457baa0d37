/*
 * Turns queued requests to open and close panels into a list of open panels and a description of
 * what the canvas, window and options should become. Both kinds of request share one bounded
 * queue, which ProcessRequests works through in order while local copies of the frame and widths
 * follow along; these are compared with their starting values at the end. Clear bypasses the queue
 * and empties the open list in one go. The caller has to apply the outcome and pass the resulting
 * widths and frame in again next time, because they are not remembered here.
 */
#include "quellclient/sidebars/side_bars.h"

#include <algorithm>
#include <cstdio>

#include "logger/logger.h"

namespace tvk::quellmark::sidebars {

namespace {

constexpr const char* REQUEST_LIMIT = "Cannot request another side-bar change, limit reached!";
constexpr const char* OPEN_LIMIT = "Cannot open another side-bar, limit reached!";
constexpr const char* SMALL_CANVAS =
    "We've calculated a canvas width which is smaller than the minimum fixed size when opening a side-bar.This can "
    "only happen if the side-bar has a negative size (you should see an error about that if that's the case)or if the "
    "original canvas size was already smaller than the minimum fixed width - which should never happen.";

// The text is logged before it is moved into the outcome. With shown false the refusal is still
// listed, but marked to stay out of the chat.
void Refuse(SideBarOutcome& outcome, std::string text, bool shown = true) {
    LOG_ERROR("%s", text.c_str());
    outcome.refusals.push_back({std::move(text), shown});
}

}  // namespace

// The limit counts waiting requests, closes included, not open bars. The refusal text is written
// on failure and left as it was on success.
bool SideBars::Queue(const SideBarRequest& request, std::string& refusal) {
    if (static_cast<int32_t>(m_requests.size()) >= MAX_SIDE_BARS) {
        LOG_ERROR("%s", REQUEST_LIMIT);
        refusal = REQUEST_LIMIT;
        return false;
    }
    m_requests.push_back(request);
    return true;
}

int32_t SideBars::GetOpenWidth() const {
    int32_t width = 0;
    for (const SideBarData& bar : m_open) width += bar.width;
    return width;
}

SideBarOutcome SideBars::ProcessRequests(SideBarWindow window, int32_t minimumCanvasWidth, bool mobile) {
    SideBarOutcome outcome;
    // With nothing queued the optional fields stay empty and no mode change is asked for; just the
    // current sum is reported.
    if (m_requests.empty()) {
        outcome.sideBarsWidth = GetOpenWidth();
        return outcome;
    }
    const math::Rect<int> startFrame = window.frame;
    math::Rect<int> frame = window.frame;
    const int32_t startWindowWidth = window.clientWidth;
    int32_t windowWidth = window.clientWidth;
    const int32_t startCanvasWidth = minimumCanvasWidth;
    int32_t canvasWidth = minimumCanvasWidth;

    for (const SideBarRequest& request : m_requests) {
        // Looked up afresh for each request, since earlier ones in the batch may have added or
        // erased bars. An open followed by a close of the same id therefore works within one
        // batch.
        const auto open = std::find_if(m_open.begin(), m_open.end(),
                                       [&](const SideBarData& bar) { return bar.id == request.data.id; });
        if (request.type == SideBarRequest::OPEN) {
            // Zero is refused too, despite the wording of the text.
            if (request.data.width <= 0) {
                char text[160];
                std::snprintf(text, sizeof text,
                              "Requesting to open a side-bar with a negative size. This is not allowed. Side bar id: %d",
                              request.data.id);
                Refuse(outcome, text);
            } else if (open != m_open.end()) {
                // Already open: nothing to do.
            } else if (static_cast<int32_t>(m_open.size()) >= MAX_SIDE_BARS) {
                Refuse(outcome, OPEN_LIMIT);
            } else {
                m_open.push_back(request.data);
                // The canvas widens even when the window may not grow.
                canvasWidth += request.data.width;
                if (window.expand) {
                    windowWidth += request.data.width;
                    frame.width += request.data.width;
                    // A frame at x 500 and 1000 wide that gains 200 ends at 1700; with rightMost
                    // 1600 it moves left by 100, to x 400.
                    if (frame.Right() > window.rightMost) frame.x -= frame.Right() - window.rightMost;
                }
            }
        } else if (request.type == SideBarRequest::CLOSE) {
            // Closing an id that is not open is silently skipped.
            if (open == m_open.end()) continue;
            // Read before the erase, which invalidates the iterator. The width comes from the open
            // bar, as a close request carries 0.
            const int32_t width = open->width;
            m_open.erase(open);
            if (window.expand) {
                windowWidth -= width;
                // At the screen edge the window keeps its right edge there.
                if (frame.Right() == window.rightMost)
                    frame.x += width;
                // Must follow the edge test above, which needs the old right edge. A frame at x
                // 600 and 1000 wide becomes x 700 and 900 wide, still ending at 1600.
                frame.width -= width;
            }
            canvasWidth -= width;
        } else {
            char text[64];
            std::snprintf(text, sizeof text, "Unkown side-bar request type: %d", request.type);
            Refuse(outcome, text, false);
        }
    }

    if (canvasWidth != startCanvasWidth) {
        if (canvasWidth < MIN_FIXED_WIDTH) LOG_ERROR("%s", SMALL_CANVAS);
        // The floors are applied after all requests, so an intermediate width may dip below them.
        // On mobile 760 becomes 765 and then 894.
        canvasWidth = std::max(canvasWidth, MIN_FIXED_WIDTH);
        if (mobile) canvasWidth = std::max(canvasWidth, MOBILE_MIN_WIDTH);
        outcome.minimumCanvasWidth = canvasWidth;
    }
    bool changed;
    if (frame.x != startFrame.x || frame.y != startFrame.y) {
        LOG_INFO("Window frame position changed: %dx%d", startFrame.x - frame.x, startFrame.y - frame.y);
        outcome.windowPosition = math::Point<int>(frame.x, frame.y);
        changed = true;
    } else {
        // Compares the width after the floors: a canvas of 765 that loses 10 is raised to 765
        // again and counts as unchanged.
        changed = canvasWidth != startCanvasWidth;
    }
    if (windowWidth == startWindowWidth) {
        outcome.applyWindowMode = changed;
    } else {
        // Whether the width changed is decided before the floor is applied, so a narrowed window
        // asks for the mode change even if the floor holds it at 765.
        outcome.windowWidth = std::max(windowWidth, MIN_FIXED_WIDTH);
        outcome.applyWindowMode = true;
    }
    outcome.sideBarsWidth = GetOpenWidth();
    // The requests are dropped whether carried out or refused; none is tried again.
    m_requests.clear();
    return outcome;
}

// Gives back the width passed in, not the sum of m_open, so the caller must pass the one it really
// added. No position or mode change is set in the outcome.
SideBarOutcome SideBars::Clear(bool expand, int32_t windowWidthOption, int32_t minimumCanvasWidth,
                               int32_t sideBarsWidth) {
    SideBarOutcome outcome;
    const int32_t width = sideBarsWidth;
    if (expand) outcome.windowWidth = std::max(windowWidthOption - width, MIN_FIXED_WIDTH);
    // The canvas gives the width back whether or not the window grew for the
    // bars, as closing them one by one does.
    outcome.minimumCanvasWidth = std::max(minimumCanvasWidth - width, MIN_FIXED_WIDTH);
    m_open.clear();
    outcome.sideBarsWidth = 0;
    return outcome;
}

}  // namespace tvk::quellmark::sidebars
