#pragma once
// A page group shown as a strip of tabs over the selected page, with scroll
// arrows when the strip is wider than the root's area. It keeps its settings
// bar (the box follows the selection) but neither draws it nor passes it
// input.
#include "tweaky/container_group.h"

namespace tvk::tweak {

class TabGroup : public ContainerGroup {
public:
    static constexpr uint32_t SELECTED_BEVEL = 0x808000FF;
    static constexpr uint32_t SELECTED_FILL = 0x303030FF;
    static constexpr uint32_t SELECTED_CAPTION = 0xFFFF80FF;
    static constexpr uint32_t TAB_BEVEL = 0x707070FF;
    static constexpr uint32_t TAB_CAPTION = 0xE0E0E0FF;
    static constexpr uint32_t ARROW_BEVEL = 0x707070FF;
    static constexpr int ARROW_WIDTH = 10;

    explicit TabGroup(const char* name, std::string settingsName = std::string())
        : ContainerGroup(name, std::move(settingsName)) {}

    void Draw(int x, int y) override;
    bool GetControlSize(int& w, int& h) override;
    void ClearControlSize() override;
    bool OnClick(float x, float y, bool pressed) override;
    bool OnMouseOver(float x, float y) override;
    void DoOnShown() override;
    void InitDefault() override;
    void ResetToDefault() override;
    void ResetAllToDefault() override;
    void Clear() override;
    // A raised box with "<" or ">" in it; the rectangle a click hits.
    Placement DrawArrow(int x, int y, bool left);

    int GetFirstTab() const { return m_firstTab; }
    int GetLastTab() const { return m_lastTab; }
    int GetTabHeight() const { return m_tabHeight; }
    const Placement& GetLeftArrowRect() const { return m_leftArrowRect; }
    const Placement& GetRightArrowRect() const { return m_rightArrowRect; }

private:
    int32_t m_tabHeight = 0;
    int32_t m_totalHeight = 0;
    int32_t m_tabsWidth = 0;
    int32_t m_firstTab = 0;
    int32_t m_lastTab = 0;
    Placement m_leftArrowRect;
    Placement m_rightArrowRect;
};

}  // namespace tvk::tweak
