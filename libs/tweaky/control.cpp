/*
 * Carries what the widgets share: placement, focus, drawing colour and the sending of events.
 * Raise wraps the control in an event and DoCallback hands it to the host's queue together with
 * the handler. The root is held weakly, so the focus and colour calls do nothing once it is gone.
 */
#include "tweaky/control.h"

#include "logger/logger.h"
#include "math/colour/packed_colour.h"
#include "tweaky/tweaky.h"
#include "tweaky/tweaky_assert.h"
#include "tweaky/tweaky_host.h"

namespace tvk::tweak {

namespace {
constexpr const char* kControlFile = "libs/tweaky/Tweaky_Control";
constexpr const char* kNoEquals = "Error: Tweaky control name cannot contain '='";
}  // namespace

Control::Control(int x, int y, Type type, const char* text)
    : m_x(x), m_y(y), m_type(type), m_text(text != nullptr ? text : "") {
    TWEAKY_ASSERT(m_text.find('=') == std::string::npos, "eastl::string(text).find('=') == eastl::string::npos",
                  kControlFile, kNoEquals);
}

Control::Control(int x, int y, Type type, const std::string& text) : m_x(x), m_y(y), m_type(type), m_text(text) {
    TWEAKY_ASSERT(m_text.find('=') == std::string::npos, "text.find('=') == eastl::string::npos", kControlFile,
                  kNoEquals);
}

void Control::DoOnShown() {
    Raise(Event::Shown);
    if (m_beenShown) return;
    m_beenShown = true;
    // A bound control takes its variable's value in its `Shown` handler, which
    // runs later from the queue: its default is taken after that, in the same
    // queue, or a reset would bring back the value it had before binding.
    TweakyHost* host = GetTweakyHost();
    if (m_handler && host != nullptr) {
        // The weak pointer lets the control die before the queue gets here; then no default is
        // taken.
        host->QueueMainDrawThreadEvent([self = weak_ptr<Control>(shared_from_this())] {
            if (shared_ptr<Control> control = self.lock()) control->InitDefault();
        });
        return;
    }
    InitDefault();
}

shared_ptr<Tweaky> Control::SizedRoot() {
    int w = 0;
    int h = 0;
    // Measuring comes first on purpose: a Draw that starts here works with sizes its own
    // GetControlSize has just refreshed.
    if (!GetControlSize(w, h)) return nullptr;
    return m_tweaky.lock();
}

void Control::ClearControlSize() {
    m_placement = Placement();
    m_width = 0;
    m_height = 0;
}

void Control::SetTicked(bool) { LOG_WARN("%s: Ticking a non Radio/Check (%s)", kControlFile, m_text.c_str()); }

void Control::SetValue(const std::string&) { LOG_WARN("%s: Cannot set value on a non EditField", kControlFile); }

bool Control::BoundsCheck(float x, float y) const {
    // Compared as floats: with x2 at 100, 100.0 is inside and 100.5 is not, while
    // Placement::IsInside on the truncated value would accept both. A cleared placement still
    // holds the point 0, 0.
    return float(m_placement.x1) <= x && x <= float(m_placement.x2) && float(m_placement.y1) <= y &&
           y <= float(m_placement.y2);
}

void Control::SetFocus() {
    if (shared_ptr<Tweaky> root = m_tweaky.lock()) root->SetFocus(shared_from_this());
}

void Control::ClearFocus() {
    if (shared_ptr<Tweaky> root = m_tweaky.lock()) root->ClearFocus();
}

void Control::SetColour(uint32_t colour, bool highlight) {
    if (shared_ptr<Tweaky> root = m_tweaky.lock()) root->SetColour(highlight ? math::Multiply(colour, 1.4f) : colour);
}

void Control::DoCallback(const Event& event) const {
    if (!m_handler) return;
    TweakyHost* host = GetTweakyHost();
    if (host == nullptr) {
        LOG_WARN("%s: no host to queue the event of (%s)", kControlFile, m_text.c_str());
        return;
    }
    // The handler is copied into the queue entry, so a Clear or SetHandler made after the event
    // was raised does not change who receives it.
    host->QueueMainDrawThreadEvent([handler = m_handler, event] { handler(event); });
}

// Needs a shared_ptr that already owns the control, so it cannot be called from a constructor.
void Control::Raise(Event::Name name) { DoCallback(Event(shared_from_this(), name)); }

}  // namespace tvk::tweak
