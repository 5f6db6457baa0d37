#pragma once
// A menu as a tree of text items with actions. Installing the tree numbers
// its command items; a chosen command identifier is dispatched back to the
// item's action. An item with children is a submenu, one without children
// and without text a separator, any other a command.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tvl/fixed_string.h"

namespace tvk {

class Window;

class MenuItem {
public:
    MenuItem() = default;
    explicit MenuItem(std::string text, std::function<void()> action = {})
        : m_text(std::move(text)), m_action(std::move(action)) {}

    const std::string& GetText() const { return m_text; }
    bool IsSubMenu() const { return !m_children.empty(); }
    bool IsEmpty() const { return m_children.empty() && m_text.empty(); }
    uint32_t GetCommandID() const { return m_commandId; }
    std::vector<MenuItem>& GetChildren() { return m_children; }
    const std::vector<MenuItem>& GetChildren() const { return m_children; }
    MenuItem& AddChild(MenuItem item) {
        m_children.push_back(std::move(item));
        return m_children.back();
    }
    void SetAction(std::function<void()> action) { m_action = std::move(action); }

    // Installs the tree whose root is this item: only the root's first child
    // is shown, as a submenu; its commands are numbered from 4920 in
    // depth-first order. A root without children and text installs nothing.
    void Setup(const Window& window);
    void Destroy(const Window& window);
    bool IsInstalled() const { return m_installed; }

    // The submenu made for `item`; numbers the commands below it.
    static void AddChildMenuItems(unsigned& counter, MenuItem& item, const Window& window);
    static void AddSingleMenuItem(unsigned& counter, MenuItem& item, const Window& window);

    // The command item with that identifier, depth first; null when none.
    const MenuItem* FindByCommandID(unsigned id) const;
    void Run() const {
        if (m_action) m_action();
    }

    // Display text: the text with its first "&" (the accelerator mark)
    // removed when RemoveAmpersand.
    template <size_t N, bool RemoveAmpersand>
    static void ConvertMenuItemString(fixed_string<N>& out, const char* text) {
        out = text != nullptr ? text : "";
        if constexpr (RemoveAmpersand) {
            const size_t at = out.find('&');
            if (at != fixed_string<N>::npos) out.erase(at, 1);
        }
    }
    // The display text as shown in this layer's menu model.
    std::string GetDisplayText() const;

private:
    std::vector<MenuItem> m_children;
    uint32_t m_commandId = 0;
    std::string m_text;
    std::function<void()> m_action;
    // Stands for the native root item: set while the tree is installed.
    bool m_installed = false;
};

}  // namespace tvk
