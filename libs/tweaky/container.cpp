/*
 * Holds child controls, lays them out in a row or column, and passes drawing, input, defaults and
 * settings down to them. The typed adders build a control and send it through Adopt, Add and
 * operator+=, which give it its root and parent. Draw measures first and then places the children
 * with the same steps, and clicks and pointer moves go to the first child whose bounds hold the
 * point. A container must be owned by a shared_ptr before anything is added, because each child is
 * given a weak pointer back to it.
 */
#include "tweaky/container.h"

#include <algorithm>

#include "tweaky/button.h"
#include "tweaky/check_box.h"
#include "tweaky/colour_picker.h"
#include "tweaky/edit_field.h"
#include "tweaky/enum_chooser.h"
#include "tweaky/gradient_slider.h"
#include "tweaky/label.h"
#include "tweaky/slider.h"
#include "tweaky/swatch.h"
#include "tweaky/tweaky.h"
#include "tweaky/tweaky_assert.h"

namespace tvk::tweak {

namespace {
// Added after each child, the last one included, both in GetControlSize and in Draw; the two must
// step alike or the children would not fit the measured box.
constexpr int kGap = 2;
// What a frame adds to the width and to the height. Draw insets the children by half of it on the
// left, and at the top too when there is no title.
constexpr int kFrame = 8;
constexpr uint32_t kFrameFill = 0x303030FFu;
constexpr uint32_t kFrameBevel = 0x707070FFu;
constexpr uint32_t kTitleColour = 0xE0E0E0FFu;
}  // namespace

Container::Container() : Control(0, 0, Type::CONTAINER, "") {}
Container::Container(const char* name) : Control(0, 0, Type::CONTAINER, name) {}
Container::Container(const std::string& name) : Control(0, 0, Type::CONTAINER, name) {}
Container::Container(int x, int y, const std::string& name) : Control(x, y, Type::CONTAINER, name) {}
Container::Container(const char* name, bool framed) : Control(0, 0, Type::CONTAINER, name), m_framed(framed) {}
Container::~Container() = default;

void Container::Add(const shared_ptr<Control>& control) {
    TWEAKY_ASSERT(control->GetTweaky().expired(), "control->GetTweaky().expired()", "libs/tweaky/Tweaky_Container",
                  "Attempted to add same control to Tweaky twice");
    *this += control;
}

Container& Container::operator+=(const shared_ptr<Control>& control) {
    // The control receives the root held at this moment, and a ColourPicker builds its own
    // children during the call. A container should therefore be attached to its parent before it
    // is filled.
    control->SetTweaky(m_tweaky);
    control->SetParent(weak_ptr<Container>(static_pointer_cast<Container>(shared_from_this())));
    m_children.push_back(control);
    return *this;
}

// Children already in the list are not told of the new root; they were given theirs when they were
// added.
void Container::SetTweaky(const weak_ptr<Tweaky>& tweaky) {
    m_tweaky = tweaky;
    if (m_collapseButton) m_collapseButton->SetTweaky(tweaky);
}

// Adds a toggle button and starts the container closed. The button is kept outside m_children, so
// Find, the settings and the default walks pass it by, while sizing, drawing and input each deal
// with it separately.
void Container::MakeCollapsable() {
    m_collapsable = true;
    m_collapseButton = tvk::make_shared<Button>("+");
    m_collapseButton->SetTweaky(m_tweaky);
    m_collapseButton->SetParent(weak_ptr<Container>(static_pointer_cast<Container>(shared_from_this())));
    // Weak, because the container owns the button and the button holds the handler; a shared
    // pointer would form a cycle that frees neither.
    weak_ptr<Container> self(static_pointer_cast<Container>(shared_from_this()));
    m_collapseButton->SetHandler([self](const Event& e) {
        shared_ptr<Container> group = self.lock();
        if (!group) return;
        // The button raises its own Clicked on release; a container handling the
        // release itself passes one more naming the group, which must not toggle
        // back what the first one opened.
        if (e.name == Event::Clicked && e.control == group->m_collapseButton) {
            group->m_expanded = !group->m_expanded;
        }
        if ((e.name == Event::Clicked || e.name == Event::Shown) && group->m_collapseButton) {
            group->m_collapseButton->SetText(group->m_expanded ? "-" : "+");
        }
    });
    m_expanded = false;
}

// Common end of the typed adders. The control is added before its handler is set, so events raised
// while it takes its root do not reach that handler. An empty handler is not installed, which
// leaves in place one the control may already have.
template <class T>
shared_ptr<T> Container::Adopt(const shared_ptr<T>& control, const Handler& handler) {
    Add(control);
    if (handler) control->SetHandler(handler);
    return control;
}

shared_ptr<Button> Container::AddButton(const char* name, const Handler& handler) {
    return Adopt(tvk::make_shared<Button>(name), handler);
}

shared_ptr<Button> Container::AddButton(const char* name, int width, const Handler& handler) {
    return Adopt(tvk::make_shared<Button>(name, width), handler);
}

// `value` supplies the starting tick, and its address stays in the handler, so the variable must
// live as long as the box can raise events.
shared_ptr<CheckBox> Container::AddCheckBox(const char* name, bool& value) {
    return Adopt(tvk::make_shared<CheckBox>(name, value), CheckBox::Binding(&value));
}

shared_ptr<CheckBox> Container::AddCheckBox(const char* name, const Handler& handler, bool ticked) {
    shared_ptr<CheckBox> box = Adopt(tvk::make_shared<CheckBox>(name), handler);
    // Applied once the handler is in place, unlike the bound form above, which gives the tick to
    // the constructor.
    box->SetTicked(ticked);
    return box;
}

shared_ptr<EditField> Container::AddEditField(const char* name, int width, const Handler& handler) {
    return Adopt(tvk::make_shared<EditField>(name, width), handler);
}

shared_ptr<Enum> Container::AddEnum(const char* name, const StringEnum* names, int* value) {
    return Adopt(tvk::make_shared<Enum>(name, names, value), Handler());
}

shared_ptr<Enum> Container::AddEnum(const char* name, const StringEnum* names, int* value, const Handler& handler) {
    return Adopt(tvk::make_shared<Enum>(name, names, value), handler);
}

shared_ptr<Slider> Container::AddSlider(const char* name, float min, float max, float step, const Handler& handler) {
    return Adopt(tvk::make_shared<Slider>(name, min, max, step), handler);
}

template <class T>
shared_ptr<Slider> Container::AddSlider(const char* name, float min, float max, float step, T* value) {
    return Adopt(tvk::make_shared<Slider>(name, min, max, step), Slider::Binding(value, Handler()));
}

// The template's body is in this source file, so other files can link only against the types
// instantiated here; binding a further type needs another line.
template shared_ptr<Slider> Container::AddSlider<int>(const char*, float, float, float, int*);
template shared_ptr<Slider> Container::AddSlider<unsigned int>(const char*, float, float, float, unsigned int*);
template shared_ptr<Slider> Container::AddSlider<float>(const char*, float, float, float, float*);

shared_ptr<Slider> Container::AddSlider(const char* name, float min, float max, float step, float* value,
                                        const Handler& onChanged) {
    return Adopt(tvk::make_shared<Slider>(name, min, max, step), Slider::Binding(value, onChanged));
}

shared_ptr<GradientSlider> Container::AddGradientSlider(const char* name, float min, float max, float step,
                                                        const Handler& handler) {
    return Adopt(tvk::make_shared<GradientSlider>(name, min, max, step), handler);
}

// The vector type decides on alpha: three components make a picker without it, four make one with
// it. The variable is not read here but when the picker gets Shown, and the null intensity tells
// Binding to skip that part.
shared_ptr<ColourPicker> Container::AddColourPicker(const char* name, math::Vector3T<float>* colour,
                                                    math::Range<float> range) {
    return Adopt(tvk::make_shared<ColourPicker>(name, false, range), ColourPicker::Binding(colour, nullptr));
}

shared_ptr<ColourPicker> Container::AddColourPicker(const char* name, math::Vector4T<float>* colour,
                                                    math::Range<float> range) {
    return Adopt(tvk::make_shared<ColourPicker>(name, true, range), ColourPicker::Binding(colour, nullptr));
}

shared_ptr<ColourPicker> Container::AddColourPicker(const char* name, bool alpha, math::Range<float> range,
                                                    const Handler& handler) {
    return Adopt(tvk::make_shared<ColourPicker>(name, alpha, range), handler);
}

// Passing an intensity range picks the constructor that turns on the extra slider, and Binding
// then copies the intensity along with the colour.
shared_ptr<ColourPicker> Container::AddColourPickerHDR(const char* name, math::Vector3T<float>* colour,
                                                       float* intensity, math::Range<float> colourRange,
                                                       math::Range<float> intensityRange) {
    return Adopt(tvk::make_shared<ColourPicker>(name, false, colourRange, intensityRange),
                 ColourPicker::Binding(colour, intensity));
}

shared_ptr<ColourPicker> Container::AddColourPickerHDR(const char* name, math::Vector4T<float>* colour,
                                                       float* intensity, math::Range<float> colourRange,
                                                       math::Range<float> intensityRange) {
    return Adopt(tvk::make_shared<ColourPicker>(name, true, colourRange, intensityRange),
                 ColourPicker::Binding(colour, intensity));
}

shared_ptr<ColourPicker> Container::AddColourPickerHDR(const char* name, bool alpha, math::Range<float> colourRange,
                                                       math::Range<float> intensityRange, const Handler& handler) {
    return Adopt(tvk::make_shared<ColourPicker>(name, alpha, colourRange, intensityRange), handler);
}

shared_ptr<Label> Container::AddLabel(const char* text) { return Adopt(tvk::make_shared<Label>(text), Handler()); }

shared_ptr<Swatch> Container::AddSwatch(float* r, float* g, float* b) {
    return Adopt(tvk::make_shared<Swatch>(r, g, b, nullptr), Handler());
}

shared_ptr<Swatch> Container::AddSwatch(float* r, float* g, float* b, const Handler& handler) {
    return Adopt(tvk::make_shared<Swatch>(r, g, b, nullptr), handler);
}

shared_ptr<Swatch> Container::AddSwatch(float* r, float* g, float* b, float* a) {
    return Adopt(tvk::make_shared<Swatch>(r, g, b, a), Handler());
}

shared_ptr<Swatch> Container::AddSwatch(float* r, float* g, float* b, float* a, const Handler& handler) {
    return Adopt(tvk::make_shared<Swatch>(r, g, b, a), handler);
}

shared_ptr<Container> Container::AddGroup(const char* name) { return AddGroup(name, true); }

shared_ptr<Container> Container::AddGroup(const char* name, bool framed) {
    return Adopt(tvk::make_shared<Container>(name, framed), Handler());
}

// Measures what is showing and stores it for Draw. Children of 50 by 20 and 70 by 20 in a column
// give 70 by 44, and a frame makes that 78 by 52. A title of 40 by 16 then leaves the width at
// max(64, 78) = 78 and raises the height to 52 + 8 + 4 = 64.
bool Container::GetControlSize(int& w, int& h) {
    int W = 0;
    int H = 0;
    if (m_expanded) {
        for (const shared_ptr<Control>& child : m_children) {
            int cw = 0;
            int ch = 0;
            // One child that cannot be measured fails the whole container before its stored sizes
            // change, and Draw then paints nothing.
            if (!child->GetControlSize(cw, ch)) return false;
            if (m_direction == CONTAINER_VERTICAL) {
                W = std::max(W, cw);
                H += ch + kGap;
            } else {
                W += cw + kGap;
                H = std::max(H, ch);
            }
        }
    }
    int bw = 0;
    int bh = 0;
    // Counted whether open or closed; in a closed group the button and the title are all that give
    // it a size.
    if (m_collapseButton && m_collapseButton->GetControlSize(bw, bh)) {
        W += bw;
        H = std::max(H, bh);
    }
    int tw = 0;
    int th = 0;
    shared_ptr<Tweaky> root = m_tweaky.lock();
    if (m_text.empty() || !root || !root->GetTextSize(tw, th, m_text, 0)) {
        tw = 0;
        th = 0;
    }
    m_titleWidth = tw;
    m_titleHeight = th;
    if (m_framed && m_expanded) {
        W += kFrame;
        H += kFrame;
    }
    m_width = W;
    m_height = H;
    if (tw > 0) {
        m_width = std::max(tw + 24, W);
        if (m_expanded) m_height += th / 2 + 4;
    }
    if (m_width < 1 || m_height < 1) return false;
    w = m_width;
    h = m_height;
    return true;
}

void Container::Draw(int x, int y) {
    int w = 0;
    int h = 0;
    // Needed for its side effects too: it refreshes the title and box sizes used below and,
    // through the children of an open container, the sizes and text offsets they draw with.
    if (!GetControlSize(w, h)) return;
    m_placement = Placement{x + m_x, y + m_y, x + m_x + m_width, y + m_y + m_height};
    shared_ptr<Tweaky> root = m_tweaky.lock();
    if (!root) return;
    if (m_framed) {
        // The frame starts halfway down the title: with a title 16 high it begins 8 pixels lower,
        // so its top edge runs behind the middle of the text.
        const int half = m_titleHeight / 2;
        if (m_expanded) {
            root->SetColour(kFrameFill);
            root->FillRect(x, y + half, m_width - 2, m_height - half - 2);
            root->SetColour(kFrameBevel);
            root->DrawRect(x, y + half, m_width - 2, m_height - half - 2, false);
        }
        if (m_collapseButton) {
            m_collapseButton->Draw(x, y);
            int bw = 0;
            int bh = 0;
            if (m_collapseButton->GetControlSize(bw, bh)) x += bw;
        }
        if (m_titleWidth > 0) {
            root->SetColour(kFrameFill);
            // Painting the fill colour first breaks the bevel line behind the title.
            root->FillRect(x + 6, y, m_titleWidth + 4, m_titleHeight);
            root->SetColour(kTitleColour);
            root->TextDraw(x + 6, y, m_text, 0, 0, false);
            y += m_titleHeight;
        } else {
            y += 4;
        }
        x += 4;
    }
    // Children of a closed group keep the placement of their last Draw, so the input methods must
    // test m_expanded before they look at them.
    if (!m_expanded) return;
    for (const shared_ptr<Control>& child : m_children) {
        child->Draw(x, y);
        int cw = 0;
        int ch = 0;
        if (child->GetControlSize(cw, ch)) {
            if (m_direction == CONTAINER_VERTICAL) {
                y += ch + kGap;
            } else {
                x += cw + kGap;
            }
        }
    }
}

// Follows a child's handled release with one more Clicked, sent to the child's handler and then to
// this container's. The event names this container and not the child, so a handler must not cast
// e.control to the child's class on Clicked alone.
void Container::RaiseClickedThrough(const Control& child) {
    const Event event(shared_from_this(), Event::Clicked);
    child.DoCallback(event);
    DoCallback(event);
}

// Returns true when the collapse button or a child took the click. The first child that contains
// the point and accepts it wins, and later ones are not asked. Presses are passed down silently;
// it is the release that goes on through RaiseClickedThrough.
bool Container::OnClick(float x, float y, bool pressed) {
    if (!BoundsCheck(x, y)) {
        ClearFocus();
        return false;
    }
    if (m_collapseButton && m_collapseButton->BoundsCheck(x, y) && m_collapseButton->OnClick(x, y, pressed)) {
        if (!pressed) RaiseClickedThrough(*m_collapseButton);
        return true;
    }
    if (!m_expanded) {
        ClearFocus();
        return false;
    }
    for (const shared_ptr<Control>& child : m_children) {
        if (child->BoundsCheck(x, y) && child->OnClick(x, y, pressed)) {
            if (!pressed) RaiseClickedThrough(*child);
            return true;
        }
    }
    // No child took the click. The container raises Clicked for press and release alike, yet
    // returns false, so a parent container goes on to its next child.
    Raise(Event::Clicked);
    ClearFocus();
    return false;
}

// Keeps one control lit at a time, remembered in m_mouseOverControl. Moving to a child later in
// the list clears the old one during the walk; moving to an earlier one clears it at the hit.
bool Container::OnMouseOver(float x, float y) {
    if (!BoundsCheck(x, y)) return false;
    if (m_collapseButton && m_collapseButton->BoundsCheck(x, y)) {
        if (m_mouseOverControl && m_mouseOverControl != m_collapseButton) m_mouseOverControl->SetMouseOver(false);
        m_mouseOverControl = m_collapseButton;
        m_collapseButton->SetMouseOver(true);
        return m_collapseButton->OnMouseOver(x, y);
    }
    if (m_expanded) {
        for (const shared_ptr<Control>& child : m_children) {
            if (child->BoundsCheck(x, y)) {
                if (m_mouseOverControl && m_mouseOverControl != child) m_mouseOverControl->SetMouseOver(false);
                m_mouseOverControl = child;
                child->SetMouseOver(true);
                return child->OnMouseOver(x, y);
            }
            if (child == m_mouseOverControl) {
                child->SetMouseOver(false);
                m_mouseOverControl.reset();
            }
        }
    }
    // After a full walk this can still be the collapse button, or a child that was lit when the
    // group closed.
    if (m_mouseOverControl) m_mouseOverControl->SetMouseOver(false);
    return false;
}

void Container::SetMouseOver(bool over) {
    m_mouseOver = over;
    // Only leaving is passed down, so that nested controls go dark with the container. On
    // entering, OnMouseOver picks the one child to light.
    if (!over && m_expanded) {
        for (const shared_ptr<Control>& child : m_children) child->SetMouseOver(false);
    }
}

void Container::DoOnShown() {
    // Children go first, so the container's own turn comes when theirs are done.
    for (const shared_ptr<Control>& child : m_children) child->DoOnShown();
    Control::DoOnShown();
}

void Container::InitDefault() {
    for (const shared_ptr<Control>& child : m_children) child->InitDefault();
}

// The container has no default of its own and leaves its open or closed state alone; ColourPicker
// overrides this to restore its colour as well.
void Container::ResetToDefault() {
    for (const shared_ptr<Control>& child : m_children) child->ResetToDefault();
}

void Container::ResetAllToDefault() {
    for (const shared_ptr<Control>& child : m_children) child->ResetAllToDefault();
}

void Container::ClearControlSize() {
    for (const shared_ptr<Control>& child : m_children) child->ClearControlSize();
    Control::ClearControlSize();
}

void Container::Clear() {
    for (const shared_ptr<Control>& child : m_children) child->Clear();
    m_children.clear();
    // This is a second owning pointer, so without the reset the last control under the pointer
    // would outlive the cleared list.
    m_mouseOverControl.reset();
    Control::Clear();
}

void Container::SaveSettings(TweakSettingsValue& value) {
    // Entries are keyed by the child's text: children with equal text share one entry, and a
    // renamed control no longer matches what was saved under its old name.
    for (const shared_ptr<Control>& child : m_children) child->SaveSettings(value.children[child->GetText()]);
}

// Keys that match no child are passed over, and one child accepting its entry is enough to return
// true.
bool Container::LoadSettings(const TweakSettingsValue& value) {
    bool loaded = false;
    for (const auto& [key, entry] : value.children) {
        for (const shared_ptr<Control>& child : m_children) {
            if (child->GetText() == key && child->LoadSettings(entry)) loaded = true;
        }
    }
    return loaded;
}

// Searches depth first in the order of adding, testing a child's own text before going inside it.
// The result is still owned by the list and is null when nothing matches.
Control* Container::Find(const std::string& name) const {
    for (const shared_ptr<Control>& child : m_children) {
        if (child->GetText() == name) return child.get();
        // A ColourPicker carries this type too, so its "R" or "G" slider can be found by name. A
        // RadioGroup has a type of its own, so its buttons are not searched. The cast relies on
        // each control with this type deriving from Container.
        if (child->GetType() == Type::CONTAINER) {
            if (Control* found = static_cast<const Container&>(*child).Find(name)) return found;
        }
    }
    return nullptr;
}

// In each of these the class and the Type value belong together and must be changed together.
CheckBox* Container::FindCheckBox(const std::string& name) const { return FindAs<CheckBox>(name, Type::CHECKBOX); }
Slider* Container::FindSlider(const std::string& name) const { return FindAs<Slider>(name, Type::SLIDER); }
Button* Container::FindButton(const std::string& name) const { return FindAs<Button>(name, Type::BUTTON); }
Container* Container::FindGroup(const std::string& name) const { return FindAs<Container>(name, Type::CONTAINER); }

}  // namespace tvk::tweak
