#pragma once
// On/off boxes: a check box flips on release (`Clicked`, then `Changed`); a
// radio button ticks itself in its radio group and unticks the others, and
// the group reports which child is ticked.
#include "tweaky/container.h"
#include "tweaky/tickable.h"

namespace tvk::tweak {

class CheckBox : public Tickable {
public:
    CheckBox(const char* name, bool ticked) : Tickable(0, 0, Type::CHECKBOX, name, ticked) {}
    explicit CheckBox(const char* name) : CheckBox(name, false) {}

    bool OnClick(float x, float y, bool pressed) override;
    bool OnMouseOver(float, float) override { return true; }
    void ResetToDefault() override;
    void DrawTick(int x, int y) override;

    // The bound adders' handler: `Changed` copies the box into the variable,
    // `Shown` the variable into the box.
    static Handler Binding(bool* value);
};

class RadioButton : public Tickable {
public:
    RadioButton(const char* name, bool ticked) : Tickable(0, 0, Type::RADIOBUTTON, name, ticked) {}

    bool OnClick(float x, float y, bool pressed) override;
    bool OnMouseOver(float, float) override { return true; }
    // Ticking one button of the group unticks the others, and unticking
    // one ticks the others; outside a radio group nothing changes.
    void SetTicked(bool ticked) override;
    int GetRadioValue() const override;
    void ResetToDefault() override;
    void DrawTick(int x, int y) override;
};

class RadioGroup : public Container {
public:
    explicit RadioGroup(const char* name) : Container(name) { m_type = Type::RADIOGROUP; }

    // The position among all children of the first ticked radio button, or
    // -1 (0xFFFFFFFF unsigned) when none is.
    int GetRadioValue() const override;
    void UntickAll();
};

}  // namespace tvk::tweak
