// The window mode: the canvas size it asks for, the half-second wait after
// the last resize, and the report to the server.
#include <algorithm>
#include <cmath>

#include "core/assert.h"
#include "hal/time/system_timer.h"
#include "quellclient/client/client.h"
#include "quellclient/client/client_message_sink.h"
#include "quellmark/torvik3/graphics/toolkit/vyr_pix_toolkit.h"

namespace tvk::quellmark {

namespace {
constexpr int32_t WINDOW_MODE_RESIZABLE = 2;
// These caps bound the resizable layout; the fixed layout takes its size from the minimum canvas
// instead.
constexpr int32_t MAX_CANVAS_WIDTH = 7680;
constexpr int32_t MAX_CANVAS_HEIGHT = 2160;
constexpr int64_t RESIZE_SETTLE_MS = 500;
constexpr int32_t WINDOW_MODE_MESSAGE = 90;
}  // namespace

// The argument is ignored and the result is true regardless. A resize at 1300 ms sets the deadline
// to 1800.
bool Client::NotifyResize(bool) {
    // Every resize moves the deadline: the mode change follows the last one.
    m_windowResizeDeadline = static_cast<int64_t>(SystemTimer::GetTimeMS()) + RESIZE_SETTLE_MS;
    return true;
}

// A deadline of 0 means nothing is pending. When the main state forbids the change the deadline is
// kept, so a later call in a permitted state still carries it out.
bool Client::ApplyWindowModeWhenDue(int64_t nowMs) {
    if (m_windowResizeDeadline == 0 || nowMs < m_windowResizeDeadline) return false;
    if (!(m_mainState < STATE_TITLESCREEN_LOGIN_ERROR || m_mainState == STATE_LOGIN || m_mainState == STATE_GAME))
        return false;
    OnWindowModeChanged();
    return true;
}

void Client::OnWindowModeChanged() {
    // Cleared here, so a direct call also cancels a pending delayed one.
    m_windowResizeDeadline = 0;
    m_resizableLayout = m_windowMode == WINDOW_MODE_RESIZABLE || m_mobileClientType;
    if (m_resizableLayout) {
        const math::Rect<int> top = GetTopSize();
        SetDesiredCanvasSize(std::min(MAX_CANVAS_WIDTH, top.width), std::min(MAX_CANVAS_HEIGHT, top.height));
    } else {
        // Without a toolkit the zoom stays 1, and a smaller zoom is raised to 1.
        float zoom = 1.0f;
        if (graphics::VYRPixToolkit* toolkit = GetPixToolkit()) zoom = std::max(1.0f, toolkit->GetScreen().GetZoomValue());
        TVK_ASSERT_MSG(GetMinimumCanvasWidth() >= MIN_FIXED_WIDTH,
                       "The fixed canvas width should never be smaller than %i, it is currently set to: %i",
                       MIN_FIXED_WIDTH, GetMinimumCanvasWidth());
        // The width follows the minimum canvas, which side bars widen: 800 at zoom 1.5 asks for
        // 1200. The height starts from a constant.
        SetDesiredCanvasSize(static_cast<int>(std::lround(static_cast<float>(GetMinimumCanvasWidth()) * zoom)),
                             static_cast<int>(std::lround(zoom * static_cast<float>(MIN_FIXED_HEIGHT))));
    }
    if (m_mainState >= STATE_MAP_BUILD && m_mainState != STATE_ERROR) SendWindowMode();
}

// Returns false when there is no sink to send through.
bool Client::SendWindowMode() {
    ClientMessageSink* const sink = GetClientMessageSink();
    if (sink == nullptr) return false;
    shared::ClientMessage message =
        shared::ClientMessage::MakeClientMessage(WINDOW_MODE_MESSAGE, sink->GetOutgoingEncryption());
    // Five bytes: the mode in one, then width and height in two each, taken from the current
    // canvas rather than the desired one.
    message.p.p1(m_windowMode);
    message.p.p2(m_sWid);
    message.p.p2(m_sHei);
    sink->SendClientMessage(std::move(message));
    return true;
}

}  // namespace tvk::quellmark
