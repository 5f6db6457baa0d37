#pragma once
// What a component that takes the keyboard focus offers the host, which
// drives it while it holds the focus (asked for with the interface
// manager's RequestFocus). A key is the window layer's key value; a typed
// character is key -1 with its code point.
#include <cstdint>

#include "tvl/memory/shared_ptr.h"

namespace tvk::ui {

class Component;
struct ComponentDependencies;

class FocusComponent {
public:
    virtual ~FocusComponent() = default;
    virtual shared_ptr<Component> GetAssociatedComponent() { return {}; }
    virtual bool IsAssociatedComponent(const shared_ptr<Component>&) { return false; }
    virtual void DrawFocus(const ComponentDependencies& dependencies) = 0;
    virtual void LogicFocus(const ComponentDependencies& dependencies, bool active) = 0;
    virtual void CancelFocus() = 0;
    virtual bool ShouldBlockInput(int x, int y) const = 0;
    virtual bool HandleKeyInput(int key, int codePoint, uint32_t modifiers) {
        (void)key, (void)codePoint, (void)modifiers;
        return false;
    }
    virtual bool IsKeyReceiver() const { return false; }
    virtual bool NotifyFocusGain() { return true; }
};

}  // namespace tvk::ui
