#pragma once
// For tests: the host's side of the toolkit, recording what components ask
// of it (the lists and linked content drawn with their origins and clips,
// layout requests, releases outside) and answering with a drag record, a
// remote image base address and the dependencies it is given; and a host
// that also draws the lists it is handed.
#include <string>
#include <utility>
#include <vector>

#include "graphics/marrow7/gui/gui_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "ui/components/component_container.h"
#include "ui/components/component_dependencies.h"
#include "ui/components/drag_state.h"
#include "ui/components/value_mixins.h"

namespace tvk::ui::test {

// A multi-value component's recorded events as (value, type) pairs.
using EventPairs = std::vector<std::pair<int32_t, uint32_t>>;
inline EventPairs RecentEvents(const ComponentMultiValueMixin& component) {
    EventPairs out;
    for (const auto& e : component.GetRecentValueChanges()) out.push_back({e.m_value, uint32_t(e.m_type)});
    return out;
}

class TestHost : public InterfaceManager {
public:
    struct Drawn {
        int32_t what;  // the list's size, or -1 for linked content
        int32_t x, y;
        math::Rect<int> clip;
    };
    void DrawLinkedContent(int32_t, int32_t x, int32_t y, const math::Rect<int>& clip, float) override {
        m_drawn.push_back({-1, x, y, clip});
    }
    void DrawComponentList(const std::vector<ComponentContainer>& list, int32_t x, int32_t y,
                           const math::Rect<int>& clip, float) override {
        m_drawn.push_back({int32_t(list.size()), x, y, clip});
    }
    void RequestLayout(Component& c, bool) override { m_layoutRequests.push_back(&c); }
    std::string GetRemoteImageBaseURL() override { return m_base; }
    void NotifyReleasedOutside(Component& c) override { m_releasedOutside.push_back(&c); }
    void RequestFocus(FocusComponent*) override {}
    void ReleaseFocus() override {}
    const ComponentDependencies& GetDependencies() override { return m_deps; }
    shared_ptr<Component> GetPlaceholderComponent() override { return {}; }
    const DragState* GetDragState() override { return &m_drag; }

    std::string m_base;
    std::vector<Drawn> m_drawn;
    std::vector<Component*> m_layoutRequests;
    std::vector<Component*> m_releasedOutside;
    ComponentDependencies m_deps;
    DragState m_drag;
};

// For pictures: the host draws each child of a list at the list's origin
// plus the child's place, inside the list's clip narrowed from the current
// one, with the dependencies it holds.
class DrawingHost : public TestHost {
public:
    void DrawComponentList(const std::vector<ComponentContainer>& list, int32_t x, int32_t y,
                           const math::Rect<int>& clip, float step) override {
        TestHost::DrawComponentList(list, x, y, clip, step);
        if (m_deps.m_core == nullptr) return;
        graphics::ClippingState guard(m_deps.m_core);
        m_deps.m_core->SetClippingRectangle(clip.x, clip.y, clip.width, clip.height, false);
        for (const ComponentContainer& c : list) c->MainDraw(m_deps, x + c->GetCurrentX(), y + c->GetCurrentY(), step);
    }
};

}  // namespace tvk::ui::test
