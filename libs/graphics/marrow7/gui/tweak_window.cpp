/*
 * Draws a floating panel around a tweak tree and turns mouse input into moves, resizes or events
 * for that tree. Mouse positions arrive in screen coordinates and are converted to interface units
 * before any test. A press decides who owns the gesture, the tree or the frame, and later moves
 * follow that choice until the release. Draw measures the tree and stores the sizes that the hit
 * tests and resize limits use, so these always refer to the last drawn frame.
 */
#include "graphics/marrow7/gui/tweak_window.h"

#include <algorithm>

#include "core/assert.h"
#include "graphics/marrow7/gui/gui_manager.h"
#include "graphics/marrow7/gui/scale_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "hal/input/input.h"
#include "hal/render/context/render_context.h"
#include "hal/render/state/builtin_states.h"
#include "tweaky/tweaky.h"

namespace tvk::tweak {

// The extra width starts at two borders, so the tree's full width fits between the side borders
// from the first frame.
Window::Window(input::Input* input, graphics::MW7Core* core, int backgroundColour, const shared_ptr<Tweaky>& tweaky,
               int border)
    : m_input(input),
      m_core(core),
      m_backgroundColour(uint32_t(backgroundColour)),
      m_tweaky(tweaky),
      m_border(border),
      m_extraWidth(2 * border) {
    TVK_ASSERT_MSG(tweaky != nullptr, "tweaky");
    // The callbacks are members because the handler is given their addresses, and they capture
    // this, so the window must stay at one address while registered.
    m_onMouseDown = [this](float x, float y) { return HandleMouseDown(x, y, m_core->GetScaleManager()); };
    m_onMouseUp = [this](float x, float y) { return HandleMouseUp(x, y, m_core->GetScaleManager()); };
    m_onMouseMove = [this](float x, float y) { return HandleMouseMove(x, y, m_core->GetScaleManager()); };
    m_onMouseOver = [this](float x, float y) { return HandleMouseOver(x, y, m_core->GetScaleManager()); };
    m_onMouseWheel = [this](float x, float y, float delta, float) {
        return HandleMouseWheel(x, y, delta, m_core->GetScaleManager());
    };
    m_inputHandler.RegisterLMouseDown(&m_onMouseDown);
    m_inputHandler.RegisterLMouseUp(&m_onMouseUp);
    m_inputHandler.RegisterMouseMove(&m_onMouseMove);
    // A mouse move has two listeners: the drag handler, which needs a held button, and this one
    // for hovering, which does not.
    m_inputHandler.RegisterMouseMove(&m_onMouseOver);
    m_inputHandler.RegisterMouseWheel(&m_onMouseWheel);
    // Without an input service the window still works if its Handle methods are called directly.
    if (m_input != nullptr) m_input->RegisterInputHandler(INPUT_HANDLER_NAME, &m_inputHandler);
    // Must come before SetPosition, which clamps against the size read here. At 1920 wide with a
    // border of 10, x is 1920 - 30 - 300 = 1590; at 320 it would be -10 and becomes 0.
    ReadInterfaceSize();
    SetPosition(m_screenWidth - 3 * m_border - 300, m_border);
}

// The callbacks point into this object, so they are dropped and the handler unregistered before
// the members go. The input service is not owned and has to outlive the window.
Window::~Window() {
    m_inputHandler.Reset();
    if (m_input != nullptr) m_input->UnregisterInputHandler(INPUT_HANDLER_NAME);
    m_tweaky.reset();
}

void Window::ReadInterfaceSize() {
    m_screenWidth = int32_t(m_core->GetInterfaceWidth());
    m_screenHeight = int32_t(m_core->GetInterfaceHeight());
}

// Keeps the top left corner at least one border away from the right and bottom edges, so part of
// the title can still be grabbed. The inner max stops the upper limit from falling below 0, which
// std::clamp does not allow.
void Window::SetPosition(int x, int y) {
    m_posX = std::clamp(x, 0, std::max(0, m_screenWidth - m_border));
    m_posY = std::clamp(y, 0, std::max(0, m_screenHeight - m_border));
}

void Window::Draw() {
    if (m_tweaky == nullptr) return;
    graphics::GUIManager& gui = m_core->GetGUIManager();
    m_tweaky->GetSize(m_contentWidth, m_contentHeight);
    ReadInterfaceSize();
    // With 200 of content, a border of 10 and an extra width of -30, the window is 170 wide. The
    // screen limit is applied last and so wins over the four-border minimum.
    m_width = std::min(m_screenWidth, std::max(m_contentWidth + m_extraWidth, 4 * m_border));
    m_height = std::min(m_screenHeight, std::max(m_contentHeight + m_extraHeight, 4 * m_border));
    m_fullWidth = m_contentWidth + 2 * m_border;
    m_fullHeight = m_contentHeight + 2 * m_border;

    graphics::ClippingState clipping(m_core);
    m_core->SetClippingRectangle(m_posX, m_posY, m_fullWidth, m_fullHeight, true);
    render::DrawCallState state;
    render::OutputMergerState& output = state.GetOutputMergerState();
    render::Viewport viewport;
    viewport.m_Width = m_screenWidth;
    viewport.m_Height = m_screenHeight;
    output.SetViewports(&viewport, 1);
    output.SetRenderTargets(graphics::MW7Core::GetRenderContext().GetBackBuffer());
    gui.Begin(state);
    // Order matters with blending: the background goes first, then the title strip over its top
    // rows, then the tree inside the borders.
    gui.AddElement(m_posX, m_posY, m_posX + m_width, m_posY + m_height, m_backgroundColour | m_alpha, 0.0f, 0.0f,
                   0.0f, 0.0f, nullptr, graphics::GUIManager::BLEND_ALPHA);
    gui.AddElement(m_posX, m_posY, m_posX + m_width, m_posY + m_border, m_titleColour | m_alpha, 0.0f, 0.0f, 0.0f,
                   0.0f, nullptr, graphics::GUIManager::BLEND_ALPHA);
    // The four-border minimum leaves the tree at least two borders each way, unless the screen
    // itself is smaller.
    const int visibleW = m_width - 2 * m_border;
    const int visibleH = m_height - 2 * m_border;
    m_tweaky->SetVisibleArea(visibleW, visibleH);
    m_tweaky->Draw(m_posX + m_border, m_posY + m_border, visibleW, visibleH);
    gui.Render(&render::BuiltinStates::Instance().m_DefaultSamplerState);
    gui.End();
}

bool Window::WindowBoundsCheck(float x, float y) const {
    return !m_tweaky->IsAttached() && InsideX(x) && InsideY(y);
}

// The part inside all four borders. At position 100, width 220 and border 10, that is 110 < x <
// 310.
bool Window::TweakyBoundsCheck(float x, float y) const {
    return float(m_posX + m_border) < x && x < float(m_posX + m_width - m_border) &&
           float(m_posY + m_border) < y && y < float(m_posY + m_height - m_border);
}

// Covers the full width, so the top corners also count as a side; HandleMouseMove tests the top
// first and moves the window there.
bool Window::BoundsCheckTop(float x, float y) const {
    return InsideX(x) && float(m_posY) < y && y < float(m_posY + m_border);
}

bool Window::BoundsCheckLeftSide(float x, float y) const {
    return float(m_posX) < x && x < float(m_posX + m_border) && InsideY(y);
}

bool Window::BoundsCheckRightSide(float x, float y) const {
    return float(m_posX + m_width - m_border) < x && x < float(m_posX + m_width) && InsideY(y);
}

bool Window::BoundsCheckBottom(float x, float y) const {
    return InsideX(x) && float(m_posY + m_height - m_border) < y && y < float(m_posY + m_height);
}

bool Window::HandleMouseDown(float x, float y, const graphics::ScaleManager& scale) {
    scale.ScreenToInterfacePosition(x, y, false);
    if (!WindowBoundsCheck(x, y)) return false;
    // Set before the tree is asked, so that later moves reach the tree even though no frame drag
    // starts.
    m_mouseDown = true;
    if (TweakyBoundsCheck(x, y)) return m_tweaky->HandleMouseDown(x, y);
    m_dragX = x;
    m_dragY = y;
    m_dragTop = BoundsCheckTop(x, y);
    // Sides are tested separately: a press in a bottom corner sets two flags and resizes both ways
    // at once.
    m_dragLeft = BoundsCheckLeftSide(x, y);
    m_dragRight = BoundsCheckRightSide(x, y);
    m_dragBottom = BoundsCheckBottom(x, y);
    m_dragging = true;
    return true;
}

bool Window::HandleMouseMove(float x, float y, const graphics::ScaleManager& scale) {
    scale.ScreenToInterfacePosition(x, y, false);
    if (!m_mouseDown) return false;
    // A press that began in the tree never turns into a frame drag, even when the pointer crosses
    // a border.
    if (!m_dragging) return TweakyBoundsCheck(x, y) ? m_tweaky->HandleMouseMove(x, y) : false;
    const int dx = int(x - m_dragX);
    const int dy = int(y - m_dragY);
    if (m_dragTop) {
        SetPosition(m_posX + dx, m_posY + dy);
        m_tweaky->ValidateScroll();
    } else {
        // A window shrinks down to four borders but never grows past its
        // content and two borders.
        const int high = 2 * m_border;
        if (m_dragLeft) {
            const int before = m_extraWidth;
            // With 200 of content and a border of 10 the extra width stays within -160 to 20. The
            // position moves by the change actually made, which keeps the right edge still: from
            // 20, a drag of 500 stops at -160 and moves the left edge by 180.
            m_extraWidth = std::clamp(m_extraWidth - dx, 4 * m_border - m_contentWidth, high);
            m_posX += before - m_extraWidth;
        }
        if (m_dragRight) m_extraWidth = std::clamp(m_extraWidth + dx, 4 * m_border - m_contentWidth, high);
        if (m_dragBottom) m_extraHeight = std::clamp(m_extraHeight + dy, 4 * m_border - m_contentHeight, high);
    }
    // Each step is measured from the previous event, not from the press.
    m_dragX = x;
    m_dragY = y;
    return true;
}

bool Window::HandleMouseOver(float x, float y, const graphics::ScaleManager& scale) {
    scale.ScreenToInterfacePosition(x, y, false);
    return TweakyBoundsCheck(x, y) ? m_tweaky->HandleMouseOver(x, y) : false;
}

bool Window::HandleMouseUp(float x, float y, const graphics::ScaleManager& scale) {
    scale.ScreenToInterfacePosition(x, y, false);
    // Both flags are cleared before any bounds test, so a release outside the window also ends the
    // drag.
    m_mouseDown = false;
    m_dragging = false;
    return TweakyBoundsCheck(x, y) ? m_tweaky->HandleMouseUp(x, y) : false;
}

bool Window::HandleMouseWheel(float x, float y, float delta, const graphics::ScaleManager& scale) {
    scale.ScreenToInterfacePosition(x, y, false);
    // Unlike hovering, the wheel also works over the borders, and it is ignored while the root is
    // attached.
    return WindowBoundsCheck(x, y) ? m_tweaky->HandleMouseWheel(x, y, delta) : false;
}

}  // namespace tvk::tweak
