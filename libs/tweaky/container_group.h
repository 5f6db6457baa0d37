#pragma once
// The base of page groups: named pages (each a container), one of them
// shown. Engine code that registers tweak pages receives one and fills the
// containers `AddPage` returns. Drawing, measuring and clicks belong to the
// concrete groups.
#include <string>
#include <utility>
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

class Settings;

class ContainerGroup : public Control {
public:
    // `settingsName` is the path of the group's settings file, chosen by
    // its creator (none: the bar saves nowhere).
    explicit ContainerGroup(const char* name, std::string settingsName = std::string())
        : Control(0, 0, Type::CONTAINER, name), m_settingsName(std::move(settingsName)) {}

    bool OnMouseOver(float x, float y) override;
    void SetMouseOver(bool over) override;
    // Stores the root and makes the group a new settings bar under it.
    void SetTweaky(const weak_ptr<Tweaky>& tweaky) override;
    // The page of that name, made when it does not exist yet.
    virtual shared_ptr<Container> AddPage(const std::string& name);

    PageInfo* GetPage(const std::string& name);
    PageInfo& GetCurrentPage() { return m_list[size_t(m_selectedPage)]; }
    // Shows the page: the bar's "Load on Launch" box follows it, its
    // `Shown` goes through it and `Changed` is raised on the group.
    void SetSelectedPage(int index);
    int GetSelectedPage() const { return m_selectedPage; }
    // By name, in byte order.
    void Sort();
    const std::vector<PageInfo>& GetPages() const { return m_list; }
    const shared_ptr<Settings>& GetSettings() const { return m_settings; }
    const std::string& GetSettingsName() const { return m_settingsName; }

protected:
    std::string m_settingsName;
    std::vector<PageInfo> m_list;
    int32_t m_selectedPage = 0;
    shared_ptr<Settings> m_settings;
};

}  // namespace tvk::tweak
