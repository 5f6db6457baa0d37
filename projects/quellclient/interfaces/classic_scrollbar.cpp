// The classic scrollbar's arrows, track and wheel, and the scripts' scroll
// setter.
#include "quellclient/interfaces/classic_scrollbar.h"

#include <algorithm>

#include "quellclient/client/client.h"
#include "quellmark/vd2lib/configdecoder/if_type.h"

namespace tvk::quellmark {

namespace {

bool Inside(int32_t px, int32_t py, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return px >= x1 && px < x2 && py >= y1 && py < y2;
}

}  // namespace

void ClassicScrollbar::DoScrollbar(const std::shared_ptr<vd2lib::IfType>& component, int32_t x, int32_t y,
                                   int32_t height, int32_t scrollHeight, int32_t mouseX, int32_t mouseY) {
    if (!component) return;
    vd2lib::IfType& c = *component;
    // A thumb dragged in the last call stays held while the pointer drifts
    // beside the bar; the first call that does not drag it lets go.
    // Every older scrolled layer calls in each tick, so the grab belongs to
    // one layer: another's call neither takes nor ends it.
    const bool wasGrabbed = m_grabbed.lock() == component;
    const int32_t margin = wasGrabbed ? GRAB_MARGIN : 0;
    if (wasGrabbed) m_grabbed.reset();
    if (m_client.GetInputHandler().GetCurrentAction() == ClientInputHandler::ACTION_DRAG_COMPONENT) {
        if (Inside(mouseX, mouseY, x, y, x + BAR_WIDTH, y + BAR_WIDTH)) {
            c.m_scrollY -= ARROW_STEP;
            m_client.ComponentUpdated(component);
        } else if (Inside(mouseX, mouseY, x, y + height - BAR_WIDTH, x + BAR_WIDTH, y + height)) {
            c.m_scrollY += ARROW_STEP;
            m_client.ComponentUpdated(component);
        } else if (Inside(mouseX, mouseY, x - margin, y + BAR_WIDTH, x + BAR_WIDTH + margin, y + height - BAR_WIDTH) &&
                   scrollHeight > 0) {
            const int32_t track = height - 2 * BAR_WIDTH;
            const int32_t thumb = std::max(int32_t(int64_t(height) * track / scrollHeight), MIN_THUMB);
            // A bar too short for more than its thumb has no travel to
            // share out: it does not drag.
            const int32_t travel = track - thumb;
            if (travel > 0) {
                const int64_t offset = int64_t(mouseY) - y - thumb / 2 - BAR_WIDTH;
                c.m_scrollY = int32_t(int64_t(scrollHeight - height) * offset / travel);
                m_grabbed = component;
                m_client.ComponentUpdated(component);
            }
        }
    }
    const int32_t notches = m_client.GetInputState().GetWheelRotation();
    if (notches != 0 && mouseX >= x - c.m_renderWidth && mouseX < x + BAR_WIDTH && mouseY >= y &&
        mouseY <= y + height) {
        c.m_scrollY += WHEEL_STEP * notches;
        m_client.ComponentUpdated(component);
    }
}

void ClassicScrollbar::SetIf3ComponentScrollPos(Client& client, const std::shared_ptr<vd2lib::IfType>& component,
                                                int32_t scrollX, int32_t scrollY) {
    if (!component) return;
    vd2lib::IfType& c = *component;
    c.m_scrollX = std::max(std::min(scrollX, c.m_scrollWidth - c.m_renderWidth), 0);
    c.m_scrollY = std::max(std::min(scrollY, c.m_scrollHeight - c.m_renderHeight), 0);
    client.ComponentUpdated(component);
}

}  // namespace tvk::quellmark
