/*
 * Runs a panel of controls held in one root container: it measures and draws the tree, scrolls it,
 * and routes mouse and keyboard input into it. Controls keep unscrolled coordinates; the drawing
 * helpers subtract the scroll offset and the mouse handlers add it back. A press goes through the
 * tree, while later moves, releases and keys go to the focused control, which is held weakly. Draw
 * has to run before mouse input means anything, because it sets the area that presses are tested
 * against.
 */
#include "tweaky/tweaky.h"

#include <algorithm>

#include "graphics/fonts/font.h"
#include "graphics/fonts/font_helpers.h"
#include "graphics/fonts/font_metrics.h"
#include "graphics/fonts/text_properties.h"
#include "hal/input/input_state.h"
#include "hal/input/key_codes.h"
#include "math/colour/packed_colour.h"
#include "tweaky/button.h"
#include "tweaky/check_box.h"
#include "tweaky/container.h"
#include "tweaky/edit_field.h"
#include "tweaky/enum_chooser.h"
#include "tweaky/size_control.h"
#include "tweaky/slider.h"
#include "tweaky/swatch.h"
#include "tweaky/tweaky_assert.h"
#include "tweaky/tweaky_host.h"

namespace tvk::tweak {

shared_ptr<Tweaky> Tweaky::NullTweaky;

Tweaky::Tweaky(graphics::MW7Core* core, graphics::FontHelpers* fontHelpers, input::Input* input)
    : m_root(tvk::make_shared<Container>(0, 0, std::string())), m_core(core), m_fontHelpers(fontHelpers), m_input(input) {}

Tweaky::~Tweaky() {
    if (m_root) m_root->Clear();
    m_root.reset();
}

void Tweaky::Add(const shared_ptr<Control>& control) {
    // The link needs shared_from_this, which does not work in the constructor, so it is set here,
    // before the child goes in. The panel must therefore already be owned by a shared_ptr. The
    // container gets a weak link, so the two do not keep each other alive.
    m_root->SetTweaky(weak_ptr<Tweaky>(shared_from_this()));
    m_root->Add(control);
}

void Tweaky::AddGlobalControls() {
    // The handlers are stored in buttons that the container itself owns. Capturing it strongly
    // would form a cycle and it would never be freed.
    weak_ptr<Container> top = m_root;
    AddButton("ResetMenu", [top](const Event& e) {
        if (e.name != Event::Clicked) return;
        if (shared_ptr<Container> root = top.lock()) root->ResetToDefault();
    });
    AddButton("ResetAll", [top](const Event& e) {
        if (e.name != Event::Clicked) return;
        if (shared_ptr<Container> root = top.lock()) root->ResetAllToDefault();
    });
    Add(tvk::make_shared<SizeControl>());
}

namespace {
template <class T>
shared_ptr<T> AddTo(Tweaky& root, const shared_ptr<T>& control, const Handler& handler) {
    root.Add(control);
    // An empty handler is not passed on, so a handler the control set up for itself is left in
    // place.
    if (handler) control->SetHandler(handler);
    return control;
}
}  // namespace

shared_ptr<Button> Tweaky::AddButton(const char* name, const Handler& handler) {
    return AddTo(*this, tvk::make_shared<Button>(name), handler);
}

shared_ptr<CheckBox> Tweaky::AddCheckBox(const char* name, bool& value) {
    // The binding gets the address of the caller's variable, so that variable has to live as long
    // as the check box may use it.
    return AddTo(*this, tvk::make_shared<CheckBox>(name, value), CheckBox::Binding(&value));
}

shared_ptr<CheckBox> Tweaky::AddCheckBox(const char* name, const Handler& handler) {
    return AddTo(*this, tvk::make_shared<CheckBox>(name), handler);
}

shared_ptr<EditField> Tweaky::AddEditField(const char* name, int width, const Handler& handler) {
    return AddTo(*this, tvk::make_shared<EditField>(name, width), handler);
}

shared_ptr<Enum> Tweaky::AddEnum(const char* name, const StringEnum* names, int* value) {
    return AddTo(*this, tvk::make_shared<Enum>(name, names, value), Handler());
}

shared_ptr<Enum> Tweaky::AddEnum(const char* name, const StringEnum* names, int* value, const Handler& handler) {
    return AddTo(*this, tvk::make_shared<Enum>(name, names, value), handler);
}

shared_ptr<Slider> Tweaky::AddSlider(const char* name, float min, float max, float step, int* value) {
    return AddTo(*this, tvk::make_shared<Slider>(name, min, max, step), Slider::Binding(value, Handler()));
}

shared_ptr<Slider> Tweaky::AddSlider(const char* name, float min, float max, float step, unsigned int* value) {
    return AddTo(*this, tvk::make_shared<Slider>(name, min, max, step), Slider::Binding(value, Handler()));
}

shared_ptr<Slider> Tweaky::AddSlider(const char* name, float min, float max, float step, float* value) {
    return AddTo(*this, tvk::make_shared<Slider>(name, min, max, step), Slider::Binding(value, Handler()));
}

shared_ptr<Slider> Tweaky::AddSlider(const char* name, float min, float max, float step, const Handler& handler) {
    return AddTo(*this, tvk::make_shared<Slider>(name, min, max, step), handler);
}

shared_ptr<Swatch> Tweaky::AddSwatch(float* r, float* g, float* b) {
    return AddTo(*this, tvk::make_shared<Swatch>(r, g, b, nullptr), Handler());
}

shared_ptr<Swatch> Tweaky::AddSwatch(float* r, float* g, float* b, float* a) {
    return AddTo(*this, tvk::make_shared<Swatch>(r, g, b, a), Handler());
}

shared_ptr<Container> Tweaky::AddGroup(const char* name) {
    return AddTo(*this, tvk::make_shared<Container>(name), Handler());
}

bool Tweaky::GetSize(int& w, int& h) { return m_root->GetControlSize(w, h); }

bool Tweaky::IsInsideVisibleArea(int x, int y) const {
    // Both edges count as inside: with x1 at 0 and 100 visible, x may be 0 to 100.
    return m_area.x1 <= x && x <= m_area.x1 + GetVisibleX() && m_area.y1 <= y && y <= m_area.y1 + GetVisibleY();
}

// Scroll and area belong to the old placement, so both are dropped; the next Draw sets the area
// again.
void Tweaky::SetAttached(bool attached) {
    m_attached = attached;
    m_scrollX = 0;
    m_scrollY = 0;
    m_area = Placement();
}

void Tweaky::Clear() {
    if (m_root) m_root->Clear();
}

void Tweaky::FillRect(int x, int y, int w, int h) {
    TweakyHost* host = GetTweakyHost();
    if (host == nullptr || m_core == nullptr) return;
    host->AddColouredRectangle(*m_core, x - m_scrollX, y - m_scrollY, w, h, m_colour, 1);
}

// Draws a one-pixel bevel, light at the top and left and dark at the bottom and right; sunken
// swaps the two. The far edges lie at x + w and y + h, so the outline covers w + 1 by h + 1
// pixels. With w = 10 the right column is x + 10, and the bottom line is 11 long to fill that
// corner.
void Tweaky::DrawRect(int x, int y, int w, int h, bool sunken) {
    TweakyHost* host = GetTweakyHost();
    if (host == nullptr || m_core == nullptr) return;
    uint32_t light = math::Multiply(m_colour, 1.2f);
    uint32_t dark = math::Multiply(m_colour, 0.6f);
    if (sunken) std::swap(light, dark);
    x -= m_scrollX;
    y -= m_scrollY;
    host->AddColouredRectangle(*m_core, x, y, w, 1, light, 1);
    host->AddColouredRectangle(*m_core, x, y, 1, h, light, 1);
    host->AddColouredRectangle(*m_core, x, y + h, w + 1, 1, dark, 1);
    host->AddColouredRectangle(*m_core, x + w, y, 1, h, dark, 1);
}

void Tweaky::DrawLine(int x1, int y1, int x2, int y2, bool scrolled) {
    TweakyHost* host = GetTweakyHost();
    if (host == nullptr || m_core == nullptr) return;
    // Unscrolled lines are given in screen coordinates and stay put while the content moves.
    if (scrolled) {
        x1 -= m_scrollX;
        x2 -= m_scrollX;
        y1 -= m_scrollY;
        y2 -= m_scrollY;
    }
    host->AddGeneralLine(*m_core, float(x1), float(y1), float(x2), float(y2), 1.0f, m_colour, 1);
}

void Tweaky::DrawScrollBar(Placement p, bool vertical, int total, int visible, int offset, bool scrolled) {
    TweakyHost* host = GetTweakyHost();
    // Content that fits needs no bar, and this test also keeps total - visible above zero for the
    // division below.
    if (visible >= total || host == nullptr || m_core == nullptr) return;
    const int length = vertical ? p.y2 - p.y1 : p.x2 - p.x1;
    // The product comes before the division because visible / total alone would be 0 in integers.
    // For total 400, visible 100 and length 200 the thumb is 50. Offset 150 puts it at 150 * 150 /
    // 300 = 75, and the largest offset, 300, at 150, so it ends exactly at the end of the bar.
    const int thumb = visible * length / total;
    const int position = (length - thumb) * offset / (total - visible);
    if (scrolled) {
        p.x1 -= m_scrollX;
        p.x2 -= m_scrollX;
        p.y1 -= m_scrollY;
        p.y2 -= m_scrollY;
    }
    host->AddElement(*m_core, p.x1, p.y1, p.x2, p.y2, 0x000000FFu, 0);
    if (vertical) {
        host->AddElement(*m_core, p.x1, p.y1 + position, p.x2, p.y1 + position + thumb, 0xFFFFFFFFu, 0);
    } else {
        host->AddElement(*m_core, p.x1 + position, p.y1, p.x1 + position + thumb, p.y2, 0xFFFFFFFFu, 0);
    }
}

void Tweaky::TextDraw(int x, int y, std::string_view text, int width, int height, bool ignoreTags) {
    if (!m_font || m_fontHelpers == nullptr) return;
    graphics::TextProperties properties(m_font, graphics::TextFlags(ignoreTags ? 1u : 0u));
    properties.SetAlignment(graphics::FontAlign::LEFT_TOP, graphics::FontAlign::LEFT_TOP);
    properties.SetColours(m_colour, m_shadowColour);
    const int px = x - m_scrollX;
    const int py = y - m_scrollY - m_textYOffset;
    // A positive width selects wrapped text; otherwise the text is one line and height is not
    // used.
    if (width > 0) {
        m_fontHelpers->DrawStringMultiline(text, px, py, width, height, nullptr, properties);
    } else {
        m_fontHelpers->DrawString(text, px, py, 512, properties);
    }
}

void Tweaky::TextDraw(int x, int y, const char* text, int width, int height, bool ignoreTags) {
    // A string_view must not be built from a null pointer, so null text stops here and draws
    // nothing.
    if (text == nullptr) return;
    TextDraw(x, y, std::string_view(text), width, height, ignoreTags);
}

// Returns false and leaves w and h untouched when there is no font.
bool Tweaky::GetTextSize(int& w, int& h, std::string_view text, int wrapWidth) {
    if (!m_font) return false;
    const graphics::FontMetrics& metrics = m_font->GetFontMetrics();
    w = graphics::FontHelpers::GetStringWidth(text, metrics, false);
    h = metrics.GetMaxAscent() + metrics.GetMaxDescent();
    // Wrapping counts only if it is narrower than the text. Text 300 wide with a wrap width of 200
    // reports 200 and the predicted height; with 400, or with 0, it stays 300 wide and one line
    // high.
    if (wrapWidth >= 1 && wrapWidth < w) {
        graphics::TextProperties properties(m_font, graphics::TextFlags(1u));
        h = graphics::FontHelpers::PredictHeightAndLines(text, wrapWidth, properties).first;
        w = wrapWidth;
    }
    return true;
}

int Tweaky::GetMinControlHeight() const {
    const int font =
        m_font ? m_font->GetFontMetrics().GetMaxAscent() + m_font->GetFontMetrics().GetMaxDescent() : 0;
    // Without a font the configured minimum alone decides.
    return std::max(font, int(m_controlMinHeight));
}

int Tweaky::GetTextCenterYOffset(unsigned height) const {
    const int ascent = m_font ? m_font->GetFontMetrics().GetUpperCaseAscent() : 0;
    // For height 20 and an upper-case ascent of 9 this gives 10 - 9 + 2 = 3; an odd height is
    // halved downwards.
    return int(height / 2) - ascent + 2;
}

bool Tweaky::HandleMouseDown(float x, float y) {
    m_dragging = false;
    if (IsInsideVisibleArea(int(x), int(y))) {
        // A press that no control takes starts a drag of the whole panel. It still counts as
        // handled, and the focus stays where it was, because the release that ends a drag does not
        // touch it.
        if (!m_root->OnClick(x + float(m_scrollX), y + float(m_scrollY), true)) {
            m_dragX = x;
            m_dragY = y;
            m_dragging = true;
        }
        return true;
    }
    ClearFocus();
    return false;
}

bool Tweaky::HandleMouseMove(float x, float y) {
    if (m_dragging) {
        int cw = 0;
        int ch = 0;
        m_root->GetControlSize(cw, ch);
        // The content follows the pointer: moving up from y 100 to 80 adds 20 to the scroll. Zero
        // is applied last because the upper limit is negative when the content is smaller than the
        // view.
        m_scrollX = std::max(0, std::min(int(m_dragX - x) + m_scrollX, cw - GetVisibleX()));
        m_scrollY = std::max(0, std::min(int(m_dragY - y) + m_scrollY, ch - GetVisibleY()));
        m_dragX = x;
        m_dragY = y;
        return true;
    }
    shared_ptr<Control> focus = m_focus.lock();
    // There is no bounds test, so the focused control keeps getting moves after the pointer has
    // left it.
    return focus ? focus->OnMouseMove(x + float(m_scrollX), y + float(m_scrollY)) : false;
}

bool Tweaky::HandleMouseOver(float x, float y) {
    // While the button is held the hover state is left as it is.
    if (input::InputState::IsMouseDown(input::MouseButton(0))) return false;
    const float cx = x + float(m_scrollX);
    const float cy = y + float(m_scrollY);
    if (IsInsideVisibleArea(int(x), int(y)) && m_root->BoundsCheck(cx, cy)) {
        m_root->SetMouseOver(true);
        m_root->OnMouseOver(cx, cy);
        return true;
    }
    m_root->SetMouseOver(false);
    return false;
}

bool Tweaky::HandleMouseUp(float x, float y) {
    if (m_dragging) {
        m_dragging = false;
        return false;
    }
    // The release goes to the focused control wherever the pointer is. If that control does not
    // take it, it loses the focus.
    shared_ptr<Control> focus = m_focus.lock();
    if (focus && focus->OnClick(x + float(m_scrollX), y + float(m_scrollY), false)) return true;
    ClearFocus();
    return false;
}

bool Tweaky::HandleMouseWheel(float x, float y, float delta) {
    if (!IsInsideVisibleArea(int(x), int(y))) return false;
    shared_ptr<Control> focus = m_focus.lock();
    // The focused control gets the wheel first, if the pointer is over it. Otherwise the panel
    // scrolls 20 pixels a step: a delta of -1 adds 20. The wheel counts as handled even when the
    // scroll is already at its limit.
    if (focus && focus->BoundsCheck(x, y) && focus->OnMouseWheel(x, y, delta)) return true;
    m_scrollY -= int(delta) * 20;
    ValidateScroll();
    return true;
}

bool Tweaky::HandleChar(int ch) {
    shared_ptr<Control> focus = m_focus.lock();
    return focus ? focus->HandleChar(ch) : false;
}

bool Tweaky::HandleKeyDown(int key) {
    // Tab and Escape are taken before the focused control is asked, so it never sees these presses
    // through this method.
    if (key == input::KEY_TAB) {
        if (input::InputState::IsKeyDown(input::KEY_SHIFT_LEFT)) {
            SetFocusPrevious();
        } else {
            SetFocusNext();
        }
        return true;
    }
    if (key == input::KEY_ESCAPE) {
        ClearFocus();
        return true;
    }
    shared_ptr<Control> focus = m_focus.lock();
    return focus ? focus->HandleKeyDown(key) : false;
}

bool Tweaky::HandleKeyUp(int key) {
    shared_ptr<Control> focus = m_focus.lock();
    return focus ? focus->HandleKeyUp(key) : false;
}

bool Tweaky::HasInputFocus() const {
    shared_ptr<Control> focus = m_focus.lock();
    // A focused control without keyboard navigation does not count as having input focus.
    return focus && focus->HasKeyboardNavigation();
}

void Tweaky::SetFocus(const shared_ptr<Control>& control) {
    shared_ptr<Control> old = m_focus.lock();
    // Focusing the same control again neither notifies it nor scrolls to it.
    if (old && old == control) return;
    // The old control is told while m_focus still names it, the new one after m_focus has changed.
    // A null control just removes the focus.
    if (old) old->OnFocusChanged(false);
    m_focus = control;
    if (control) control->OnFocusChanged(true);
    EnsureVisible(control);
}

void Tweaky::ClearFocus() {
    if (shared_ptr<Control> old = m_focus.lock()) old->OnFocusChanged(false);
    m_focus = weak_ptr<Control>();
}

void Tweaky::EnsureVisible(const shared_ptr<Control>& control) {
    if (!control) return;
    const Placement& p = control->GetPlacement();
    // A placement with both x edges at zero is taken as not laid out yet, so there is nothing to
    // scroll to.
    if (p.x1 == 0 && p.x2 == 0) return;
    if (p.x2 - m_scrollX > m_area.x2 - 4) m_scrollX = p.x2 - m_area.x2 + 14;
    // The left and top edges are tested after the right and bottom ones, so they win when a
    // control is too large to show both.
    if (p.x1 - m_scrollX < m_area.x1 + 4) m_scrollX = p.x1 - 14;
    if (p.y2 - m_scrollY > m_area.y2 - 4) m_scrollY = p.y2 - m_area.y2 + 14;
    if (p.y1 - m_scrollY < m_area.y1 + 4) m_scrollY = p.y1 - 14;
    ValidateScroll();
}

// Moves the focus among the siblings in the focused control's container, wrapping at the ends and
// skipping controls without keyboard navigation. With A focused, B not navigable and C navigable,
// forward gives C, and backward wraps from A to C. Without a focus or a parent nothing happens.
void Tweaky::FocusStep(bool forward) {
    shared_ptr<Control> focus = m_focus.lock();
    if (!focus) return;
    shared_ptr<Container> parent = focus->GetParent().lock();
    if (!parent) return;
    const std::list<shared_ptr<Control>>& children = parent->GetChildren();
    auto at = std::find(children.begin(), children.end(), focus);
    // Despite its name, this is true when the control was not found.
    const bool finding = at == children.end();
    TWEAKY_ASSERT(!finding, "!finding", "libs/tweaky/Tweaky",
                  "Did not find the Control in the Container it says it belongs in");
    if (finding) return;
    auto it = at;
    for (;;) {
        if (forward) {
            ++it;
            if (it == children.end()) it = children.begin();
        } else {
            // begin() must not be decremented, so the step back wraps to end() first.
            if (it == children.begin()) it = children.end();
            --it;
        }
        // Back at the start: no other sibling can take the focus, so it stays.
        if (it == at) return;
        if ((*it)->HasKeyboardNavigation()) {
            SetFocus(*it);
            return;
        }
    }
}

void Tweaky::SetFocusNext() { FocusStep(true); }
void Tweaky::SetFocusPrevious() { FocusStep(false); }

void Tweaky::ValidateScroll() {
    int cw = 0;
    int ch = 0;
    m_root->GetControlSize(cw, ch);
    // Content 500 wide in a view of 300 limits the scroll to 200; content narrower than the view
    // gives a negative limit, which the outer max turns into 0.
    m_scrollX = std::max(0, std::min(cw - GetVisibleX(), m_scrollX));
    m_scrollY = std::max(0, std::min(ch - GetVisibleY(), m_scrollY));
}

void Tweaky::SetFont(const shared_ptr<graphics::Font>& font) {
    if (font == m_font) return;
    m_font = font;
    // Control sizes depend on the font's text widths and heights, so the stored ones are
    // discarded.
    m_root->ClearControlSize();
    if (m_font) {
        const graphics::FontMetrics& metrics = m_font->GetFontMetrics();
        // TextDraw subtracts this from each y. An ascent of 12 and a baseline of 10 give 1.
        m_textYOffset = int(metrics.GetMaxAscent()) - metrics.GetBaseLine() - 1;
    }
    m_scrollX = 0;
    m_scrollY = 0;
}

void Tweaky::DetectTweakyShown() {
    TweakyHost* host = GetTweakyHost();
    // Shown means that at least one loop passed without a draw: after loop 10, loop 11 is a
    // continuation and 12 shows the panel again. Without a host the made-up number is always two
    // ahead, so each draw counts as shown.
    const uint64_t loop = host != nullptr ? host->GetUniqueLoopID() : m_lastLoopId + 2;
    // A root never drawn is shown now whatever the loop: the application's
    // first loops are numbered 0 and 1, which are not two above the start.
    if (m_needsInitDefault || loop > m_lastLoopId + 1) m_root->DoOnShown();
    // Defaults are recorded once, after DoOnShown, because bound controls take their variables'
    // values when shown and those values should become the defaults.
    if (m_needsInitDefault) {
        m_root->InitDefault();
        m_needsInitDefault = false;
    }
    m_lastLoopId = loop;
}

void Tweaky::Draw(int x, int y, int w, int h) {
    if (!m_font) return;
    // Keeps the panel alive until Draw returns, even if a handler run on the way drops the last
    // other reference.
    shared_ptr<Tweaky> self = shared_from_this();
    DetectTweakyShown();
    m_area = Placement{x, y, x + w, y + h};
    int cw = 0;
    int ch = 0;
    if (!m_root->GetControlSize(cw, ch)) return;
    // From here x2 and y2 mark the extent of the content, not the space offered: with y = 10 and
    // content 600 high, y2 is 610 whatever h was.
    m_area.x2 = x + cw;
    m_area.y2 = y + ch;
    const int visW = GetVisibleX();
    const int visH = GetVisibleY();
    ClippingScope clipping(m_core);
    if (TweakyHost* host = GetTweakyHost(); host != nullptr && m_core != nullptr) {
        host->SetClipping(*m_core, x, y, visW, visH, true);
    }
    // The origin is passed unscrolled because the drawing helpers take the scroll off themselves.
    m_root->Draw(x, y);
    // The bars are placed in screen coordinates, hence the false for scrolled. They are drawn
    // after the controls, so they lie on top, and only on an attached panel whose content exceeds
    // the view.
    if (visH < ch && m_attached) {
        DrawScrollBar(Placement{m_area.x2 - 1, y, m_area.x1 + visW - 1, m_area.y1 + visH}, true, ch, visH, m_scrollY,
                      false);
    }
    if (visW < cw && m_attached) {
        DrawScrollBar(Placement{x, m_area.y2 - 1, m_area.x1 + visW, m_area.y1 + visH - 1}, false, cw, visW,
                      m_scrollX, false);
    }
}

}  // namespace tvk::tweak
