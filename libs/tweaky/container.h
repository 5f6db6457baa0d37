#pragma once
// The control that holds other controls: it keeps them in order, lays them
// out in a column or a row 2 pixels apart, may draw a frame with a title
// and a collapse button, passes clicks, hover, showing and defaults down,
// and saves and loads its children as one settings subtree. Its adders are
// how engine code registers tweak variables; the bound forms hold only the
// variable's address, so the variable must outlive the control.
#include <functional>
#include <list>
#include <string>

#include "math/scalar/range.h"
#include "math/vector/vector3.h"
#include "math/vector/vector4.h"
#include "tweaky/control.h"

namespace tvk {
class StringEnum;
}

namespace tvk::tweak {

class Button;
class CheckBox;
class ColourPicker;
class EditField;
class Enum;
class GradientSlider;
class Label;
class Slider;
class Swatch;

enum ContainerDirection : int32_t { CONTAINER_VERTICAL = 0, CONTAINER_HORIZONTAL = 1 };

class Container : public Control {
public:
    Container();
    explicit Container(const char* name);
    explicit Container(const std::string& name);
    Container(int x, int y, const std::string& name);
    Container(const char* name, bool framed);
    ~Container() override;

    // The control must not be in a tree yet; it gets this container's root
    // and this container as its parent.
    void Add(const shared_ptr<Control>& control);
    // The same without the check.
    Container& operator+=(const shared_ptr<Control>& control);
    void MakeCollapsable();

    shared_ptr<Button> AddButton(const char* name, const Handler& handler);
    shared_ptr<Button> AddButton(const char* name, int width, const Handler& handler);
    // On `Changed` the variable takes the box; on `Shown` the box the variable.
    shared_ptr<CheckBox> AddCheckBox(const char* name, bool& value);
    shared_ptr<CheckBox> AddCheckBox(const char* name, const Handler& handler, bool ticked);
    shared_ptr<EditField> AddEditField(const char* name, int width, const Handler& handler);
    shared_ptr<Enum> AddEnum(const char* name, const StringEnum* names, int* value);
    shared_ptr<Enum> AddEnum(const char* name, const StringEnum* names, int* value, const Handler& handler);
    shared_ptr<Slider> AddSlider(const char* name, float min, float max, float step, const Handler& handler);
    // On `Changed` the variable takes the slider's value (integers
    // truncated); on `Shown` the slider the variable's.
    template <class T>
    shared_ptr<Slider> AddSlider(const char* name, float min, float max, float step, T* value);
    // The float form whose callback runs after the store.
    shared_ptr<Slider> AddSlider(const char* name, float min, float max, float step, float* value,
                                 const Handler& onChanged);
    shared_ptr<GradientSlider> AddGradientSlider(const char* name, float min, float max, float step,
                                                 const Handler& handler);
    shared_ptr<ColourPicker> AddColourPicker(const char* name, math::Vector3T<float>* colour,
                                             math::Range<float> range);
    shared_ptr<ColourPicker> AddColourPicker(const char* name, math::Vector4T<float>* colour,
                                             math::Range<float> range);
    shared_ptr<ColourPicker> AddColourPicker(const char* name, bool alpha, math::Range<float> range,
                                             const Handler& handler);
    shared_ptr<ColourPicker> AddColourPickerHDR(const char* name, math::Vector3T<float>* colour, float* intensity,
                                                math::Range<float> colourRange, math::Range<float> intensityRange);
    shared_ptr<ColourPicker> AddColourPickerHDR(const char* name, math::Vector4T<float>* colour, float* intensity,
                                                math::Range<float> colourRange, math::Range<float> intensityRange);
    shared_ptr<ColourPicker> AddColourPickerHDR(const char* name, bool alpha, math::Range<float> colourRange,
                                                math::Range<float> intensityRange, const Handler& handler);
    shared_ptr<Label> AddLabel(const char* text);
    shared_ptr<Swatch> AddSwatch(float* r, float* g, float* b);
    shared_ptr<Swatch> AddSwatch(float* r, float* g, float* b, const Handler& handler);
    shared_ptr<Swatch> AddSwatch(float* r, float* g, float* b, float* a);
    shared_ptr<Swatch> AddSwatch(float* r, float* g, float* b, float* a, const Handler& handler);
    shared_ptr<Container> AddGroup(const char* name);
    shared_ptr<Container> AddGroup(const char* name, bool framed);

    void Draw(int x, int y) override;
    bool GetControlSize(int& w, int& h) override;
    bool OnClick(float x, float y, bool pressed) override;
    bool OnMouseOver(float x, float y) override;
    void DoOnShown() override;
    void InitDefault() override;
    void ResetToDefault() override;
    void ResetAllToDefault() override;
    void ClearControlSize() override;
    void Clear() override;
    bool LoadSettings(const TweakSettingsValue& value) override;
    void SaveSettings(TweakSettingsValue& value) override;
    void SetMouseOver(bool over) override;
    void SetTweaky(const weak_ptr<Tweaky>& tweaky) override;
    virtual void SetDirection(ContainerDirection direction) { m_direction = direction; }

    const std::list<shared_ptr<Control>>& GetChildren() const { return m_children; }
    bool IsExpanded() const { return m_expanded; }
    bool IsFramed() const { return m_framed; }
    const shared_ptr<Button>& GetCollapseButton() const { return m_collapseButton; }
    // The first control of that text, searched depth first through the
    // child containers; null when there is none.
    Control* Find(const std::string& name) const;
    template <class T>
    T* FindAs(const std::string& name, Type type) const {
        Control* c = Find(name);
        return c != nullptr && c->GetType() == type ? static_cast<T*>(c) : nullptr;
    }
    CheckBox* FindCheckBox(const std::string& name) const;
    Slider* FindSlider(const std::string& name) const;
    Button* FindButton(const std::string& name) const;
    Container* FindGroup(const std::string& name) const;

protected:
    // Adds and sets the handler, the way every adder does.
    template <class T>
    shared_ptr<T> Adopt(const shared_ptr<T>& control, const Handler& handler);
    // Queues `Clicked` naming this container on a child's handler and then
    // on its own.
    void RaiseClickedThrough(const Control& child);

    std::list<shared_ptr<Control>> m_children;
    shared_ptr<Control> m_mouseOverControl;
    int32_t m_titleWidth = 0;
    int32_t m_titleHeight = 0;
    shared_ptr<Button> m_collapseButton;
    ContainerDirection m_direction = CONTAINER_VERTICAL;
    bool m_framed = true;
    bool m_collapsable = false;
    bool m_expanded = true;
};

}  // namespace tvk::tweak
