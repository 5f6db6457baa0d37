/*
 * Numbers the commands of a menu tree and finds an item again by its number. Setup hands one
 * counter by reference down the recursion of AddChildMenuItems and AddSingleMenuItem, so numbers
 * run on across nested submenus, while FindByCommandID walks the same tree depth first.
 */
#include "hal/menu/menu_item.h"

namespace tvk {

namespace {
// Command identifiers start just above this value at every installation.
constexpr unsigned FIRST_COMMAND_COUNTER = 4919;
}

void MenuItem::Setup(const Window& window) {
    Destroy(window);
    if (IsEmpty()) return;
    unsigned counter = FIRST_COMMAND_COUNTER;
    // Only the first child is shown, as the one submenu of the menu.
    if (!m_children.empty()) AddChildMenuItems(counter, m_children.front(), window);
    m_installed = true;
}

// Clears only the flag; command numbers stay on the items until another Setup.
void MenuItem::Destroy(const Window&) { m_installed = false; }

void MenuItem::AddChildMenuItems(unsigned& counter, MenuItem& item, const Window& window) {
    for (MenuItem& child : item.m_children) AddSingleMenuItem(counter, child, window);
}

void MenuItem::AddSingleMenuItem(unsigned& counter, MenuItem& item, const Window& window) {
    if (item.IsSubMenu()) {
        AddChildMenuItems(counter, item, window);
    } else if (!item.IsEmpty()) {
        // Incremented before use, so the first command gets 4919 + 1 = 4920; submenus and
        // separators take no number.
        item.m_commandId = ++counter;
    }
}

const MenuItem* MenuItem::FindByCommandID(unsigned id) const {
    for (const MenuItem& child : m_children) {
        if (child.m_children.empty()) {
            if (child.m_commandId == id) return &child;
        } else if (const MenuItem* found = child.FindByCommandID(id)) {
            return found;
        }
    }
    return nullptr;
}

std::string MenuItem::GetDisplayText() const {
    fixed_string<256> text;
    ConvertMenuItemString<256, true>(text, m_text.c_str());
    return std::string(text.c_str(), text.size());
}

}  // namespace tvk
