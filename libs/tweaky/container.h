#pragma once
// A tweak panel: an ordered list of widgets and nested groups, with the
// adders through which engine code registers its switches. The bound forms
// hold only the variable's address; the variable must outlive the panel.
#include <memory>
#include <string>
#include <vector>

#include "tweaky/control.h"
#include "tweaky/widgets.h"

namespace tvk::tweak {

class Container : public Control {
public:
    explicit Container(const char* name = "", bool framed = true)
        : Control(name, ControlType::Container), m_framed(framed) {}

    void Add(std::shared_ptr<Control> control);

    std::shared_ptr<Container> AddGroup(const char* name, bool framed = true);
    std::shared_ptr<Button> AddButton(const char* name, Handler handler);
    // On `Changed` the variable takes the box's state; on `Shown` the box the variable's.
    std::shared_ptr<CheckBox> AddCheckBox(const char* name, bool& value);
    std::shared_ptr<CheckBox> AddCheckBox(const char* name, Handler handler, bool ticked);
    std::shared_ptr<Slider> AddSlider(const char* name, float minimum, float maximum, float step, Handler handler);
    // On `Changed` the variable takes the slider's value (then `onChanged`
    // runs, when given); on `Shown` the slider the variable's.
    std::shared_ptr<Slider> AddSlider(const char* name, float minimum, float maximum, float step, float* value,
                                      Handler onChanged = Handler());
    std::shared_ptr<Slider> AddSlider(const char* name, float minimum, float maximum, float step, int* value);

    void OnShown() override;

    const std::vector<std::shared_ptr<Control>>& GetChildren() const { return m_children; }
    // The first child of that name, searched depth first through groups.
    Control* Find(const std::string& name) const;
    template <class T>
    T* FindAs(const std::string& name, ControlType type) const {
        Control* c = Find(name);
        return c != nullptr && c->GetType() == type ? static_cast<T*>(c) : nullptr;
    }
    CheckBox* FindCheckBox(const std::string& name) const { return FindAs<CheckBox>(name, ControlType::CheckBox); }
    Slider* FindSlider(const std::string& name) const { return FindAs<Slider>(name, ControlType::Slider); }
    Button* FindButton(const std::string& name) const { return FindAs<Button>(name, ControlType::Button); }
    Container* FindGroup(const std::string& name) const { return FindAs<Container>(name, ControlType::Container); }
    bool IsFramed() const { return m_framed; }

private:
    std::vector<std::shared_ptr<Control>> m_children;
    bool m_framed;
};

// The root of the engine's panels.
using ContainerGroup = Container;

}  // namespace tvk::tweak
