#pragma once
// The base of page groups: named pages (each a container), one of them
// shown. Engine code that registers tweak pages receives one and fills the
// containers `AddPage` returns. Drawing, measuring and clicks belong to the
// concrete groups.
#include <string>
#include <vector>

#include "tweaky/container.h"

namespace tvk::tweak {

struct PageInfo {
    std::string name;
    shared_ptr<Container> page;
    int32_t textWidth = 0;
    int32_t textHeight = 0;
    Placement tabRect;
    bool tabVisible = false;
    bool loadOnLaunch = false;
};

class ContainerGroup : public Control {
public:
    explicit ContainerGroup(const char* name) : Control(0, 0, Type::CONTAINER, name) {}

    bool OnMouseOver(float x, float y) override;
    void SetMouseOver(bool over) override;
    void SetTweaky(const weak_ptr<Tweaky>& tweaky) override;
    // The page of that name, made when it does not exist yet.
    virtual shared_ptr<Container> AddPage(const std::string& name);

    PageInfo* GetPage(const std::string& name);
    PageInfo& GetCurrentPage() { return m_list[size_t(m_selectedPage)]; }
    // Shows the page: its `Shown` through it and `Changed` on the group.
    void SetSelectedPage(int index);
    int GetSelectedPage() const { return m_selectedPage; }
    // By name, in byte order.
    void Sort();
    const std::vector<PageInfo>& GetPages() const { return m_list; }

protected:
    std::string m_settingsName;
    std::vector<PageInfo> m_list;
    int32_t m_selectedPage = 0;
};

}  // namespace tvk::tweak
