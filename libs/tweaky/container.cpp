#include "tweaky/container.h"

#include <utility>

namespace tvk::tweak {

void Container::Add(std::shared_ptr<Control> control) {
    control->SetParent(this);
    m_children.push_back(std::move(control));
}

std::shared_ptr<Container> Container::AddGroup(const char* name, bool framed) {
    auto group = std::make_shared<Container>(name, framed);
    Add(group);
    return group;
}

std::shared_ptr<Button> Container::AddButton(const char* name, Handler handler) {
    auto button = std::make_shared<Button>(name);
    Add(button);
    button->SetHandler(std::move(handler));
    return button;
}

std::shared_ptr<CheckBox> Container::AddCheckBox(const char* name, bool& value) {
    auto box = std::make_shared<CheckBox>(name, value);
    Add(box);
    bool* bound = &value;
    box->SetHandler([bound](const TweakEvent& e) {
        auto* self = static_cast<CheckBox*>(e.m_control);
        if (e.m_event == Event::Changed) *bound = self->IsTicked();
        if (e.m_event == Event::Shown) self->SetTicked(*bound);
    });
    return box;
}

std::shared_ptr<CheckBox> Container::AddCheckBox(const char* name, Handler handler, bool ticked) {
    auto box = std::make_shared<CheckBox>(name);
    Add(box);
    box->SetHandler(std::move(handler));
    box->SetTicked(ticked);
    return box;
}

std::shared_ptr<Slider> Container::AddSlider(const char* name, float minimum, float maximum, float step,
                                             Handler handler) {
    auto slider = std::make_shared<Slider>(name, minimum, maximum, step);
    Add(slider);
    slider->SetHandler(std::move(handler));
    return slider;
}

std::shared_ptr<Slider> Container::AddSlider(const char* name, float minimum, float maximum, float step, float* value,
                                             Handler onChanged) {
    auto slider = std::make_shared<Slider>(name, minimum, maximum, step);
    Add(slider);
    slider->SetSlider(*value);
    slider->SetHandler([value, onChanged = std::move(onChanged)](const TweakEvent& e) {
        auto* self = static_cast<Slider*>(e.m_control);
        if (e.m_event == Event::Changed) {
            *value = self->GetValue();
            if (onChanged) onChanged(e);
        }
        if (e.m_event == Event::Shown) self->SetSlider(*value);
    });
    return slider;
}

std::shared_ptr<Slider> Container::AddSlider(const char* name, float minimum, float maximum, float step, int* value) {
    auto slider = std::make_shared<Slider>(name, minimum, maximum, step);
    Add(slider);
    slider->SetSlider(float(*value));
    slider->SetHandler([value](const TweakEvent& e) {
        auto* self = static_cast<Slider*>(e.m_control);
        if (e.m_event == Event::Changed) *value = int(self->GetValue());
        if (e.m_event == Event::Shown) self->SetSlider(float(*value));
    });
    return slider;
}

void Container::OnShown() {
    Raise(Event::Shown);
    for (const auto& child : m_children) child->OnShown();
}

Control* Container::Find(const std::string& name) const {
    for (const auto& child : m_children) {
        if (child->GetName() == name) return child.get();
        if (child->GetType() == ControlType::Container) {
            if (Control* found = static_cast<const Container&>(*child).Find(name)) return found;
        }
    }
    return nullptr;
}

}  // namespace tvk::tweak
