#include "tweaky/settings_bar.h"

#include "hal/file/file.h"
#include "tweaky/button.h"
#include "tweaky/check_box.h"

namespace tvk::tweak {

Settings::Settings(const std::string& fileName, ContainerGroup& group)
    : Container(), m_group(&group), m_fileName(fileName) {}

void Settings::SetTweaky(const weak_ptr<Tweaky>& tweaky) {
    Container::SetTweaky(tweaky);
    Initialise(tweaky);
}

void Settings::Initialise(const weak_ptr<Tweaky>& /*tweaky*/) {
    // The bar is built once; a new root reaches the controls already there.
    if (m_loadOnLaunchBox) return;
    SetDirection(CONTAINER_HORIZONTAL);
    ContainerGroup* group = m_group;
    AddButton("Save Page", [this, group](const Event& e) {
        if (e.name == Event::Clicked) SavePage(group->GetCurrentPage());
    });
    AddButton("Load Page", [this, group](const Event& e) {
        if (e.name == Event::Clicked) LoadPage(group->GetCurrentPage());
    });
    m_loadOnLaunchBox = AddCheckBox(
        "Load on Launch",
        [this, group](const Event& e) {
            if (e.name == Event::Changed) SetLoadPageOnLaunch(group->GetCurrentPage(), e.control->IsTicked());
        },
        false);
}

void Settings::SetCheckbox(bool ticked) {
    if (m_loadOnLaunchBox) m_loadOnLaunchBox->SetTicked(ticked);
}

void Settings::SavePage(const PageInfo& page) {
    TweakSettingsValue& node = m_values.children[page.name];
    node.value = page.loadOnLaunch ? "1" : "0";
    node.children.clear();
    if (page.page) page.page->SaveSettings(node);
    WriteSettingsFile();
}

bool Settings::LoadPage(PageInfo& page) {
    const TweakSettingsValue& node = m_values.children[page.name];
    return page.page ? page.page->LoadSettings(node) : false;
}

void Settings::SetLoadPageOnLaunch(PageInfo& page, bool on) {
    page.loadOnLaunch = on;
    SavePage(page);
}

void Settings::LoadOnLaunch() {
    ParseFile();
    for (const auto& [name, node] : m_values.children) {
        if (node.value != "1") continue;
        // Pages the group does not have keep their nodes for later saves.
        if (PageInfo* page = m_group->GetPage(name)) {
            page->loadOnLaunch = true;
            if (page->page) page->page->LoadSettings(node);
        }
    }
}

std::string Settings::SerializeNode(const TweakSettingsValue& value) {
    std::string text;
    text.reserve(value.value.size() + 2);
    for (const char c : value.value) {
        if (c != '\r' && c != '\n') text += c;
    }
    text += "\r\n";
    if (value.children.empty()) return text;
    text += "{\r\n";
    for (const auto& [key, child] : value.children) {
        text += key;
        text += '=';
        text += SerializeNode(child);
    }
    text += "}\r\n";
    return text;
}

void Settings::WriteSettingsFile() {
    File file(m_fileName.c_str(), File::TEXT_CREATE_MODE);
    if (!file.isopen()) return;
    std::string text;
    for (const auto& [key, node] : m_values.children) {
        text += key;
        text += '=';
        text += SerializeNode(node);
    }
    file.write(text);
    file.close();
}

void Settings::ParseLine(const std::string& line, TweakSettingsValue*& current, TweakSettingsValue*& last) {
    const size_t equals = line.find('=');
    if (equals != std::string::npos) {
        TweakSettingsValue& node = current->children[line.substr(0, equals)];
        node.parent = current;
        node.value = line.substr(equals + 1);
        last = &node;
    } else if (line == "{") {
        current = last;
    } else if (line == "}") {
        // More closing braces than opening ones: the top stays the top.
        if (current->parent != nullptr) current = current->parent;
    }
}

void Settings::ParseFile() {
    File file(m_fileName.c_str(), File::TEXT_OPEN_MODE);
    if (!file.isopen()) return;
    TweakSettingsValue* current = &m_values;
    TweakSettingsValue* last = &m_values;
    for (std::string line = file.readline(); !line.empty(); line = file.readline()) ParseLine(line, current, last);
    file.close();
}

}  // namespace tvk::tweak
