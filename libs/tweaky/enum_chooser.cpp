/*
 * Shows and steps a caller's int, which is treated as a position from 0 to the number of entries
 * less one. The constructor finds the longest entry name, GetControlSize derives the box widths
 * from it, and Draw records where the arrow box lies so that clicks can be matched against it.
 * Clicks and the wheel both end in ChangeValue, which does the range check and raises Changed.
 */
#include "tweaky/enum_chooser.h"

#include <cstring>

#include "tvl/string/string_enum.h"
#include "tvl/string/text_conversion.h"
#include "tweaky/tweaky.h"
#include "tweaky/tweaky_assert.h"

namespace tvk::tweak {

namespace {
// Null when there is no enumeration, no entry for the value or no name, so the caller must test
// the result before drawing.
const char* EntryName(const StringEnum* entries, int value) {
    if (entries == nullptr) return nullptr;
    const StringEnumEntry* entry = entries->GetEntry(entries->GetIndex(value));
    return entry != nullptr ? entry->name : nullptr;
}
}  // namespace

// Both pointers are kept and read later, so the enumeration and the variable must outlive the
// control. Without a variable the default stays 0.
Enum::Enum(const char* name, const StringEnum* entries, int* value)
    : Control(0, 0, Type::ENUM, name), m_label(m_text), m_enum(entries), m_value(value) {
    if (value != nullptr) m_defaultValue = *value;
    GetLargestName();
}

// Compares character counts, not pixels, starting from the 12 characters of "Default size".
// Shorter names therefore do not shrink the box, while "Very high quality" with 17 replaces it.
// Sizing by one name keeps the box from changing width as the value steps.
void Enum::GetLargestName() {
    TWEAKY_ASSERT(m_enum != nullptr, "pEnumEntries != nullptr", "libs/tweaky/Tweaky_Enum", "pEnumEntries != nullptr");
    if (m_enum == nullptr) return;
    for (int i = 0; i < m_enum->GetNumEnums(); ++i) {
        const StringEnumEntry* entry = m_enum->GetEntry(i);
        if (entry != nullptr && entry->name != nullptr && std::strlen(entry->name) > m_largestName.size()) {
            m_largestName = entry->name;
        }
    }
}

bool Enum::GetControlSize(int& w, int& h) {
    shared_ptr<Tweaky> root = m_tweaky.lock();
    if (!root) return false;
    int lw = 0;
    int lh = 0;
    int vw = 0;
    int vh = 0;
    if (root->GetTextSize(lw, lh, m_label, 0) && root->GetTextSize(vw, vh, m_largestName, 0)) {
        const int H = root->GetMinControlHeight();
        m_height = H;
        m_valueBoxWidth = vw;
        m_labelWidth = lw + 5;
        m_scrollBoxWidth = 2 * H;
        // With a label of 60, a name of 80 and H 20 this is 60 + 40 + 80 + 10 = 190; Draw starts
        // the label at 80 + 40 + 5 = 125.
        m_width = lw + 2 * H + vw + 10;
    }
    if (m_width <= 0 || m_height <= 0) return false;
    w = m_width;
    h = m_height;
    return true;
}

void Enum::Draw(int px, int py) {
    const int H = m_height;
    m_placement = Placement{px, py, px + m_width, py + H};
    shared_ptr<Tweaky> root = m_tweaky.lock();
    if (!root) return;
    m_scrollBoxX = px + m_valueBoxWidth + 3;
    m_scrollBoxY = py;
    root->SetColour(0xFFFFFFFFu);
    root->FillRect(px, py, m_valueBoxWidth, H);
    root->FillRect(m_scrollBoxX, m_scrollBoxY, m_scrollBoxWidth, H);
    SetColour(0x707070FFu, m_mouseOver);
    root->DrawRect(px, py, m_valueBoxWidth, H, false);
    root->DrawRect(m_scrollBoxX, m_scrollBoxY, m_scrollBoxWidth, H, false);
    root->SetColour(0x000000FFu);
    const int centre = root->GetTextCenterYOffset(unsigned(H));
    if (const char* name = EntryName(m_enum, m_value != nullptr ? *m_value : m_defaultValue)) {
        root->TextDraw(px, py + centre, name, 0, 0, false);
    }
    if (m_value != nullptr && m_enum != nullptr) {
        root->SetColour(0x303030FFu);
        const int sx = m_scrollBoxX;
        // With H 20, l is 8: the down arrow spans 2 to 18 and the up arrow 22 to 38 of the
        // 40-pixel box. An arrow is drawn only if there is an entry to step to in its direction.
        const int l = (H - 4) / 2;
        const int top = m_scrollBoxY + m_y + 2;
        const int bottom = m_scrollBoxY + m_y + H - 2;
        if (*m_value < m_enum->GetNumEnums() - 1) {
            root->DrawLine(sx + 2, top, sx + l + 2, bottom, true);
            root->DrawLine(sx + l + 2, bottom, sx + 2 * l + 2, top, true);
        }
        if (*m_value > 0) {
            root->DrawLine(sx + 2 * l + 6, bottom, sx + 3 * l + 6, top, true);
            root->DrawLine(sx + 3 * l + 6, top, sx + 4 * l + 6, bottom, true);
        }
    }
    SetColour(0xE0E0E0FFu, m_mouseOver);
    root->TextDraw(px + m_valueBoxWidth + m_scrollBoxWidth + 5, py + centre, m_label, 0, 0, false);
}

// The step happens on the press only, but Clicked is raised for the press and the release alike.
bool Enum::OnClick(float x, float y, bool pressed) {
    m_pressed = pressed;
    if (pressed) {
        SetFocus();
        CheckScrollBoxBounds(x, y);
    } else {
        ClearFocus();
    }
    Raise(Event::Clicked);
    return true;
}

// Uses the box position of the last Draw. With the box at 100 and 40 wide, an x between 100 and
// 120 steps forward and one between 120 and 140 steps back; the borders and the midline do
// nothing.
void Enum::CheckScrollBoxBounds(float x, float y) {
    const float sx = float(m_scrollBoxX);
    const float sy = float(m_scrollBoxY);
    const float half = float(m_scrollBoxWidth / 2);
    const float H = float(m_height);
    if (!(sy < y && y < sy + H)) return;
    if (sx < x && x < sx + half) {
        ChangeValue(-1);
    } else if (sx + half < x && x < sx + 2 * half) {
        ChangeValue(1);
    }
}

bool Enum::OnMouseOver(float x, float y) {
    if (BoundsCheck(x, y)) {
        SetFocus();
        return true;
    }
    ClearFocus();
    return false;
}

bool Enum::OnMouseWheel(float, float, float delta) {
    ChangeValue(int(delta));
    return true;
}

// A step past either end is refused whole, without wrapping or clamping: from value 1, d = 3 would
// give -2, so the value stays 1.
void Enum::ChangeValue(int d) {
    if (m_value == nullptr || m_enum == nullptr) return;
    const int next = *m_value - d;
    if (next < 0 || next >= m_enum->GetNumEnums()) return;
    *m_value = next;
    Raise(Event::Changed);
}

void Enum::InitDefault() {
    if (m_value != nullptr) m_defaultValue = *m_value;
}

void Enum::ResetToDefault() {
    if (m_value == nullptr || *m_value == m_defaultValue) return;
    *m_value = m_defaultValue;
    Raise(Event::Changed);
}

void Enum::SaveSettings(TweakSettingsValue& value) {
    // The number is stored, not the name, so reordering the entries changes what saved settings
    // select.
    if (m_value != nullptr) value.value = std::to_string(*m_value);
}

bool Enum::LoadSettings(const TweakSettingsValue& value) {
    int loaded = 0;
    // Parsing goes into a local first, so text that is no number leaves the variable as it was.
    if (m_value == nullptr || !stringtools::FromText<int>(StringView(value.value), loaded, 10)) return true;
    if (m_enum == nullptr || loaded < 0 || loaded >= m_enum->GetNumEnums()) return true;
    if (*m_value != loaded) {
        *m_value = loaded;
        Raise(Event::Changed);
    }
    return true;
}

}  // namespace tvk::tweak
