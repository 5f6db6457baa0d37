#pragma once
// A page group shown as a drop-down list: a header with the selected page's
// name and a "v" marker, the page below it, the group's settings bar below
// the page and, while open, a scrolling list of the page names over the
// page. Pages are kept sorted by name; the list follows the mouse, the
// wheel, drags, typed letters and the navigation keys.
#include "tweaky/container_group.h"

namespace tvk::tweak {

class DropdownGroup : public ContainerGroup {
public:
    static constexpr uint32_t HEADER_BACKGROUND = 0x303030FF;
    static constexpr uint32_t HEADER_FILL = 0x909090FF;
    static constexpr uint32_t TEXT = 0xFFFFFFFF;
    static constexpr uint32_t MARKER = 0xE0E0E0FF;
    static constexpr uint32_t ROW = 0x707070FF;
    static constexpr uint32_t ROW_FILL = 0x909090FF;
    static constexpr uint32_t CURSOR_FILL = 0x8080FFFF;
    static constexpr int DEFAULT_MAX_ROWS = 8;

    explicit DropdownGroup(const char* name, std::string settingsName = std::string(),
                           int maxRows = DEFAULT_MAX_ROWS)
        : ContainerGroup(name, std::move(settingsName)), m_maxRows(maxRows) {}

    // Added, then the pages sorted by name.
    shared_ptr<Container> AddPage(const std::string& name) override;

    void Draw(int x, int y) override;
    bool GetControlSize(int& w, int& h) override;
    bool OnClick(float x, float y, bool pressed) override;
    bool OnMouseMove(float x, float y) override;
    bool OnMouseOver(float x, float y) override;
    bool OnMouseWheel(float x, float y, float delta) override;
    void DoOnShown() override;
    void ResetToDefault() override;
    void ResetAllToDefault() override;
    void OnFocusChanged(bool focused) override;
    void SetMouseOver(bool over) override;
    bool HandleChar(int ch) override;
    bool HandleKeyDown(int key) override;
    bool HasKeyboardNavigation() const override { return m_keyboardNavigation; }

    // The widest page name with " v" and a margin; 0 when a name cannot be
    // measured or there are no pages.
    int CalculateDropdownWidth(shared_ptr<Tweaky>& root);
    bool HandleMouseDown(float x, float y);
    bool HandleMouseUp(float x, float y);
    void UpdateMouseSelection(float x, float y);
    void ShowList();
    void HideList();
    void ValidatePosition();
    void ScrollUp(int rows);
    void ScrollDown(int rows);
    void NavigateUp();
    void NavigateDown();
    void NavigateHome();
    void NavigateEnd();

    bool IsListOpen() const { return m_listOpen; }
    int GetCursor() const { return m_cursor; }
    int GetFirstRow() const { return m_firstRow; }
    int GetVisibleRows() const { return m_visibleRows; }
    int GetRowHeight() const { return m_rowHeight; }
    const Placement& GetHeaderRect() const { return m_headerRect; }
    const Placement& GetListRect() const { return m_listRect; }
    const Placement& GetPageRect() const { return m_pageRect; }
    const Placement& GetSettingsRect() const { return m_settingsRect; }

private:
    bool OnHeader(int x, int y) const { return m_headerRect.IsInside(x, y); }
    bool OnList(int x, int y) const { return m_listOpen && m_listRect.IsInside(x, y); }
    bool OnPage(int x, int y) const { return !m_listOpen && m_pageRect.IsInside(x, y); }
    bool OnSettings(int x, int y) const { return !m_listOpen && m_settingsRect.IsInside(x, y); }
    int PageCount() const { return int(m_list.size()); }

    Placement m_settingsRect;
    int32_t m_settingsWidth = 0;
    int32_t m_settingsHeight = 0;
    int32_t m_arrowMargin = 2;
    bool m_listOpen = false;
    bool m_headerHover = false;
    bool m_keyboardNavigation = false;
    int32_t m_cursor = 0;
    int32_t m_rowHeight = 0;
    int32_t m_headerWidth = 0;
    int32_t m_maxRows;
    int32_t m_visibleRows = 0;
    int32_t m_firstRow = 0;
    Placement m_listRect;
    Placement m_headerRect;
    Placement m_pageRect;
    float m_dragDistance = 0.0f;
    float m_lastDragY = 0.0f;
    bool m_listPressed = false;
    bool m_listDragged = false;
};

}  // namespace tvk::tweak
