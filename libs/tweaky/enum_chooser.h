#pragma once
// Steps an int variable through the entries of a string enumeration: the
// entry's name in a white box, a box with down and up arrows, the label.
// The left half of the arrow box goes to the next entry, the right half to
// the previous one; the wheel steps too.
#include <string>

#include "tweaky/control.h"

namespace tvk {
class StringEnum;
}

namespace tvk::tweak {

class Enum : public Control {
public:
    Enum(const char* name, const StringEnum* entries, int* value);

    void GetLargestName();
    void OnFocusChanged(bool focused) override {
        if (!focused) m_pressed = false;
    }
    void Draw(int x, int y) override;
    bool GetControlSize(int& w, int& h) override;
    bool OnClick(float x, float y, bool pressed) override;
    void CheckScrollBoxBounds(float x, float y);
    bool OnMouseOver(float x, float y) override;
    bool OnMouseWheel(float x, float y, float delta) override;
    // *value -= d when the result is an entry, then `Changed`.
    void ChangeValue(int d);
    void InitDefault() override;
    void ResetToDefault() override;
    void SaveSettings(TweakSettingsValue& value) override;
    // A value that is not a whole number, or names no entry, is not taken.
    bool LoadSettings(const TweakSettingsValue& value) override;

    int GetDefaultValue() const { return m_defaultValue; }

private:
    std::string m_label;
    std::string m_largestName = "Default size";
    const StringEnum* m_enum;
    bool m_pressed = false;
    int* m_value;
    int32_t m_defaultValue = 0;
    int32_t m_labelWidth = 12;
    int32_t m_valueBoxWidth = 12;
    int32_t m_scrollBoxX = 0;
    int32_t m_scrollBoxY = 0;
    int32_t m_scrollBoxWidth = 0;
};

}  // namespace tvk::tweak
