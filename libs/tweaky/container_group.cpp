/*
 * Keeps a list of named pages and the index of the one shown, and steers hover and selection to
 * that page. AddPage hands the group's root to a new page as it stands at that moment, so
 * SetTweaky should come first. SetSelectedPage is the path that raises events; a group with no
 * pages takes no hover.
 */
#include "tweaky/container_group.h"

#include <algorithm>

#include "tweaky/settings_bar.h"
#include "tweaky/tweaky_assert.h"

namespace tvk::tweak {

namespace {
constexpr const char* kGroupFile = "libs/tweaky/Tweaky_ContainerGroup";
}

shared_ptr<Container> ContainerGroup::AddPage(const std::string& name) {
    TWEAKY_ASSERT(name.find('=') == std::string::npos, "name.find('=') == eastl::string::npos", kGroupFile,
                  "Error: Tweaky page name cannot contain '='");
    if (PageInfo* existing = GetPage(name)) return existing->page;
    shared_ptr<Container> page = tvk::make_shared<Container>(name);
    page->SetTweaky(m_tweaky);
    PageInfo info;
    info.name = name;
    info.page = page;
    m_list.push_back(std::move(info));
    m_width = 0;
    m_height = 0;
    return page;
}

// The pointer leads into the vector, so adding a page or sorting can make it stale.
PageInfo* ContainerGroup::GetPage(const std::string& name) {
    for (PageInfo& info : m_list) {
        if (info.name == name) return &info;
    }
    return nullptr;
}

void ContainerGroup::SetSelectedPage(int index) {
    const bool valid = index >= 0 && index < int(m_list.size());
    TWEAKY_ASSERT(valid, "pageIndex >= 0 && pageIndex < (int)m_list.size()", kGroupFile, "Page index out of range");
    // Choosing the page already shown raises neither Shown nor Changed.
    if (!valid || index == m_selectedPage) return;
    m_selectedPage = index;
    if (m_settings) m_settings->SetCheckbox(m_list[size_t(index)].loadOnLaunch);
    m_list[size_t(index)].page->DoOnShown();
    Raise(Event::Changed);
}

void ContainerGroup::Sort() {
    // The selection is an index and is not moved here: after a sort it stands for whichever page
    // has that position.
    std::sort(m_list.begin(), m_list.end(), [](const PageInfo& a, const PageInfo& b) { return a.name < b.name; });
}

bool ContainerGroup::OnMouseOver(float x, float y) {
    if (m_list.empty() || !BoundsCheck(x, y)) return false;
    const shared_ptr<Container>& page = GetCurrentPage().page;
    if (!page->BoundsCheck(x, y)) return false;
    page->SetMouseOver(true);
    return page->OnMouseOver(x, y);
}

void ContainerGroup::SetMouseOver(bool over) {
    m_mouseOver = over;
    if (!over) {
        // Clears all pages, not just the current one, since a page may have been hovered before
        // the selection changed.
        for (PageInfo& info : m_list) info.page->SetMouseOver(false);
    }
}

void ContainerGroup::SetTweaky(const weak_ptr<Tweaky>& tweaky) {
    m_tweaky = tweaky;
    m_settings = tvk::make_shared<Settings>(m_settingsName, *this);
    m_settings->SetTweaky(tweaky);
}

}  // namespace tvk::tweak
