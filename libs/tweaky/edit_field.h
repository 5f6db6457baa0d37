#pragma once
// A label with an edit box right of it. Typing and editing keys raise
// `Changed` only when the text really changed; Return raises `Clicked`,
// which owners use as "commit".
#include <string>

#include "tweaky/control.h"
#include "tweaky/edit_line.h"

namespace tvk::tweak {

class EditField : public Control {
public:
    EditField(const char* name, int width) : Control(0, 0, Type::EDITFIELD, name), m_fieldWidth(width) {}

    void Draw(int x, int y) override;
    bool GetControlSize(int& w, int& h) override;
    bool OnClick(float x, float y, bool pressed) override;
    bool OnMouseOver(float, float) override { return false; }
    void InitDefault() override { m_defaultValue = m_editLine.GetString(); }
    void ResetToDefault() override;
    std::string GetValue() const override { return m_editLine.GetString(); }
    void SetValue(const std::string& value) override { m_editLine.SetText(value); }
    bool LoadSettings(const TweakSettingsValue& value) override;
    void SaveSettings(TweakSettingsValue& value) override { value.value = m_editLine.GetString(); }
    bool HandleChar(int ch) override;
    bool HandleKeyDown(int key) override;
    bool HandleKeyUp(int key) override { return m_editLine.HandleKeyUp(key); }
    bool HasKeyboardNavigation() const override { return true; }

    EditLine& GetEditLine() { return m_editLine; }

private:
    int32_t m_fieldWidth;
    std::string m_defaultValue;
    EditLine m_editLine;
};

}  // namespace tvk::tweak
