#pragma once
// The settings bar of a page group: "Save Page", "Load Page" and "Load on
// Launch". It keeps the stored values of the group's pages as one tree (a
// node a page, its value "1" when the page loads on launch, else "0"; below
// it the page's controls by name) and writes the whole tree to a text file
// at every save: one "key=value" line a node, CR LF ended, a node's
// children between "{" and "}" lines after it, keys in byte order.
#include <string>

#include "tweaky/container.h"
#include "tweaky/container_group.h"

namespace tvk::tweak {

class CheckBox;

class Settings : public Container {
public:
    Settings(const std::string& fileName, ContainerGroup& group);

    // Stores the root, then builds the bar.
    void SetTweaky(const weak_ptr<Tweaky>& tweaky) override;
    void Initialise(const weak_ptr<Tweaky>& tweaky);
    // Sets the "Load on Launch" box without raising an event.
    void SetCheckbox(bool ticked);

    // The page's node afresh from its controls, then the file.
    void SavePage(const PageInfo& page);
    // The page's controls from the tree in memory (nothing for a page never
    // saved or read).
    bool LoadPage(PageInfo& page);
    void SetLoadPageOnLaunch(PageInfo& page, bool on);
    // Reads the file, then loads each page of the group marked "1".
    void LoadOnLaunch();

    // Silently nothing when the file cannot be opened; the tree in memory
    // stays either way.
    void WriteSettingsFile();
    // Merges the file into the tree: nodes met again take the file's value.
    void ParseFile();
    // The node's value and CR LF, then its children's lines in a block. CR
    // and LF inside a value would start a new line of the file: they are
    // left out.
    static std::string SerializeNode(const TweakSettingsValue& value);
    // One line of the file into the tree; `current` and `last` carry the
    // parse's place from line to line.
    static void ParseLine(const std::string& line, TweakSettingsValue*& current, TweakSettingsValue*& last);

    const TweakSettingsValue& GetValues() const { return m_values; }
    const std::string& GetFileName() const { return m_fileName; }
    const shared_ptr<CheckBox>& GetLoadOnLaunchBox() const { return m_loadOnLaunchBox; }

private:
    ContainerGroup* m_group;
    shared_ptr<CheckBox> m_loadOnLaunchBox;
    TweakSettingsValue m_values;
    std::string m_fileName;
};

}  // namespace tvk::tweak
