/*
 * Handles clicks, resets, tick drawing and bound variables for check boxes and radio buttons. A
 * check box changes its own state alone, while RadioButton::SetTicked walks the parent's children
 * and updates the siblings as well. State is changed before the events are raised, so a handler
 * reads the new value.
 */
#include "tweaky/check_box.h"

#include "tweaky/tweaky.h"
#include "tweaky/tweaky_assert.h"

namespace tvk::tweak {

bool CheckBox::OnClick(float, float, bool pressed) {
    if (pressed) {
        SetFocus();
    } else {
        m_ticked = !m_ticked;
        Raise(Event::Clicked);
        Raise(Event::Changed);
    }
    return true;
}

void CheckBox::ResetToDefault() {
    if (m_ticked == m_defaultTicked) return;
    m_ticked = m_defaultTicked;
    Raise(Event::Clicked);
    Raise(Event::Changed);
}

void CheckBox::DrawTick(int x, int y) {
    shared_ptr<Tweaky> root = m_tweaky.lock();
    if (!root) return;
    const int H = m_height;
    SetColour(0x707070FFu, m_mouseOver);
    root->FillRect(x + 1, y + 2, H - 5, H - 5);
    root->DrawRect(x, y + 1, H - 4, H - 4, true);
    root->FillRect(x + 3, y + 4, H - 7, H - 7);
    if (m_ticked) {
        root->SetColour(0xFFFFFFFFu);
        root->FillRect(x + H / 4 - 1, y + H / 4, H / 2, H / 2);
    }
}

// The handler keeps the raw pointer, so the variable must outlive it. A container also sends the
// box a Clicked event naming the container itself, so `box` may be used only under Changed and
// Shown.
Handler CheckBox::Binding(bool* value) {
    return [value](const Event& e) {
        auto* box = static_cast<CheckBox*>(e.control.get());
        if (e.name == Event::Changed) *value = box->IsTicked();
        if (e.name == Event::Shown) box->SetTicked(*value);
    };
}

bool RadioButton::OnClick(float, float, bool pressed) {
    if (pressed) {
        SetFocus();
    } else {
        SetTicked(true);
        Raise(Event::Clicked);
    }
    return true;
}

void RadioButton::SetTicked(bool ticked) {
    shared_ptr<Container> parent = m_parent.lock();
    TVK_ASSERT(parent);
    if (!parent || parent->GetType() != Type::RADIOGROUP) return;
    bool changed = false;
    // With A ticked among A, B and C, ticking B unticks A, ticks B and skips C, which already
    // holds its wanted value and so raises nothing.
    for (const shared_ptr<Control>& child : parent->GetChildren()) {
        if (child->GetType() != Type::RADIOBUTTON) continue;
        auto* button = static_cast<RadioButton*>(child.get());
        const bool want = button == this ? ticked : !ticked;
        if (button->m_ticked == want) continue;
        button->m_ticked = want;
        button->Raise(Event::Changed);
        if (button == this) changed = true;
    }
    // Sent after the walk, so the group's handler finds the buttons settled, and at most once per
    // call however many siblings changed.
    if (changed) parent->DoCallback(Event(shared_from_this(), Event::Changed));
}

int RadioButton::GetRadioValue() const {
    shared_ptr<Container> radioGroup = m_parent.lock();
    const bool isGroup = radioGroup && radioGroup->GetType() == Type::RADIOGROUP;
    TWEAKY_ASSERT(isGroup, "radioGroup->GetType() == Control::Type::RADIOGROUP", "libs/tweaky/Tweaky_RadioButton",
                  "A radio button must be placed in a radio group");
    return isGroup ? radioGroup->GetRadioValue() : -1;
}

void RadioButton::ResetToDefault() {
    if (m_ticked == m_defaultTicked) return;
    // Set directly, because SetTicked would change the siblings too; a container's reset visits
    // each button, and each restores its own default.
    m_ticked = m_defaultTicked;
    Raise(Event::Clicked);
}

void RadioButton::DrawTick(int x, int y) {
    shared_ptr<Tweaky> root = m_tweaky.lock();
    if (!root) return;
    const int H = m_height;
    SetColour(0x707070FFu, m_mouseOver);
    root->FillRect(x + 2, y + 2, H - 7, H - 5);
    // The two overlapping rectangles make a square without its corner pixels: at H = 20 they are
    // 13 by 15 and 15 by 13.
    root->FillRect(x + 1, y + 3, H - 5, H - 7);
    if (m_ticked) {
        root->SetColour(0xFFFFFFFFu);
        root->FillRect(x + 4, y + 4, H - 11, H - 9);
        root->FillRect(x + 3, y + 5, H - 9, H - 11);
    }
}

int RadioGroup::GetRadioValue() const {
    int position = 0;
    for (const shared_ptr<Control>& child : m_children) {
        if (child->GetType() == Type::RADIOBUTTON && child->IsTicked()) return position;
        ++position;
    }
    return -1;
}

void RadioGroup::UntickAll() {
    for (const shared_ptr<Control>& child : m_children) {
        // The qualified call bypasses RadioButton's override, whose SetTicked(false) would tick
        // the siblings.
        if (child->GetType() == Type::RADIOBUTTON) static_cast<RadioButton*>(child.get())->Tickable::SetTicked(false);
    }
}

}  // namespace tvk::tweak
