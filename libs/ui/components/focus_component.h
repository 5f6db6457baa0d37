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
    // The window layer's keys that the text-taking kinds handle.
    enum Key : int32_t {
        KEY_CHARACTER = -1, KEY_A = 0, KEY_X = 7, KEY_C = 8, KEY_V = 9, KEY_RETURN = 36, KEY_TAB = 48,
        KEY_DELETE = 51, KEY_ESCAPE = 53, KEY_UP = 0xF700, KEY_DOWN = 0xF701, KEY_LEFT = 0xF702,
        KEY_RIGHT = 0xF703, KEY_FORWARD_DELETE = 0xF728, KEY_HOME = 0xF729, KEY_END = 0xF72B,
    };
    static constexpr uint32_t MODIFIER_SHIFT = 1;
    static constexpr uint32_t MODIFIER_SHORTCUT = 4;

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
