#include "tweaky/size_control.h"

#include "tweaky/button.h"
#include "tweaky/tweaky.h"

namespace tvk::tweak {

SizeControl::SizeControl() : Container() { SetDirection(CONTAINER_HORIZONTAL); }

void SizeControl::SetTweaky(const weak_ptr<Tweaky>& tweaky) {
    Container::SetTweaky(tweaky);
    Initialise();
}

void SizeControl::Initialise() {
    if (!m_children.empty()) return;
    weak_ptr<Tweaky> rootRef = m_tweaky;
    AddButton("Expand", [rootRef](const Event& e) {
        shared_ptr<Tweaky> root = rootRef.lock();
        if (!root) return;
        auto* button = static_cast<Button*>(e.control.get());
        if (e.name == Event::Shown) {
            button->SetText(root->IsMinimised() ? "Expand" : "Shrink");
        } else if (e.name == Event::Clicked) {
            const bool minimised = root->IsMinimised();
            root->SetMinimised(!minimised);
            button->SetText(minimised ? "Shrink" : "Expand");
        }
    });
    AddButton("Detach", [rootRef](const Event& e) {
        shared_ptr<Tweaky> root = rootRef.lock();
        if (!root) return;
        auto* button = static_cast<Button*>(e.control.get());
        if (e.name == Event::Shown) {
            button->SetText(root->IsAttached() ? "Detach" : "Attach");
        } else if (e.name == Event::Clicked) {
            const bool attached = root->IsAttached();
            root->SetAttached(!attached);
            button->SetText(attached ? "Attach" : "Detach");
        }
    });
    AddButton("Zoom", [](const Event& e) {
        if (e.name == Event::Clicked) Tweaky::ToggleControlMinHeight();
    });
}

void SizeControl::Draw(int, int) {
    shared_ptr<Tweaky> root = m_tweaky.lock();
    if (!root) return;
    const Placement& area = root->GetPlacement();
    Container::Draw(area.x2 - m_width - 2, area.y1 + 2);
}

bool SizeControl::GetControlSize(int& w, int& h) {
    if (!Container::GetControlSize(w, h)) return false;
    h = 0;
    return true;
}

}  // namespace tvk::tweak
