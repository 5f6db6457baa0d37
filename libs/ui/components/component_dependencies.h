#pragma once
// What a host hands its components each frame (ComponentDependencies) and
// the services components call back for (InterfaceManager, implemented by
// the host; nothing in the toolkit implements it).
#include <cstdint>
#include <string>
#include <vector>

#include "math/geometry/rect.h"
#include "tvl/memory/shared_ptr.h"
#include "tvl/string/string_view.h"

namespace tvk::graphics {
class FontHelpers;
class FontManager;
class MW7Core;
class ScaleManager;
}  // namespace tvk::graphics

namespace tvk::ui {

class Component;
class ComponentContainer;
class DragState;
class FocusComponent;
class InterfaceManager;

struct MouseState {
    uint8_t m_pressed = 0;  // the button went down in this update
    uint8_t m_held = 0;     // the button is down
    float m_x = 0.0f;       // interface pixels
    float m_y = 0.0f;
    int32_t m_wheel = 0;
};

struct ComponentDependencies {
    graphics::FontHelpers* m_fontHelpers = nullptr;
    graphics::FontManager* m_fontManager = nullptr;
    graphics::MW7Core* m_core = nullptr;
    graphics::ScaleManager* m_scaleManager = nullptr;
    uint64_t m_hostValue0 = 0;  // the host's; the toolkit never reads them
    uint64_t m_hostValue1 = 0;
    InterfaceManager* m_interfaceManager = nullptr;
    MouseState m_mouse;
    StringView m_placeholderText;
};

class InterfaceManager {
public:
    virtual void DrawLinkedContent(int32_t combinedID, int32_t x, int32_t y, const math::Rect<int>& clip,
                                   float frameStep) = 0;
    virtual void DrawComponentList(const std::vector<ComponentContainer>& components, int32_t x, int32_t y,
                                   const math::Rect<int>& clip, float frameStep) = 0;
    virtual void RequestLayout(Component& component, bool now) = 0;
    // At most 40 characters.
    virtual std::string GetRemoteImageBaseURL() = 0;
    virtual void NotifyReleasedOutside(Component& component) = 0;
    virtual void RequestFocus(FocusComponent* component) = 0;
    virtual void ReleaseFocus() = 0;
    virtual const ComponentDependencies& GetDependencies() = 0;
    virtual shared_ptr<Component> GetPlaceholderComponent() = 0;
    virtual const DragState* GetDragState() = 0;

protected:
    ~InterfaceManager() = default;
};

}  // namespace tvk::ui
