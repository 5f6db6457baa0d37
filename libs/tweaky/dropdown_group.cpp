/*
 * Shows a group of pages as a header row with a pull-down list of names, the current page below it
 * and the settings bar below that. GetControlSize works out row height, header width and visible
 * rows, Draw turns them into rectangles, and the mouse code reads positions against those, so a
 * frame must be drawn before input makes sense. m_cursor is the highlighted row, m_firstRow the
 * top row and m_selectedPage the page shown; in an open list the cursor moves freely until a
 * release or Return commits it. Measuring, drawing and mouse handling index the current page
 * directly and need at least one page.
 */
#include "tweaky/dropdown_group.h"

#include <algorithm>

#include "hal/input/key_codes.h"
#include "tweaky/container.h"
#include "tweaky/settings_bar.h"
#include "tweaky/tweaky.h"

namespace tvk::tweak {

shared_ptr<Container> DropdownGroup::AddPage(const std::string& name) {
    shared_ptr<Container> page = ContainerGroup::AddPage(name);
    // Sorting moves the entries, not the containers, so the pointer taken above stays good.
    // HandleChar relies on this order to find names with the same first letter side by side.
    Sort();
    return page;
}

int DropdownGroup::CalculateDropdownWidth(shared_ptr<Tweaky>& root) {
    int vw = 0;
    int vh = 0;
    root->GetTextSize(vw, vh, " v", 0);
    int widest = 0;
    for (const PageInfo& info : m_list) {
        int nw = 0;
        int nh = 0;
        if (!root->GetTextSize(nw, nh, info.name, 0)) return 0;
        // Room for the name, the arrow and 3 pixels: a name 80 wide with an arrow text of 12 needs
        // 95. Taking the widest name keeps the header from changing width with the selection.
        widest = std::max(widest, nw + vw + 3);
    }
    return widest;
}

bool DropdownGroup::GetControlSize(int& w, int& h) {
    shared_ptr<Tweaky> root = m_tweaky.lock();
    if (!root) return false;
    // The extra pixel becomes the line between rows: Draw fills one pixel less than the row height
    // over the background colour.
    m_rowHeight = root->GetMinControlHeight() + 1;
    m_headerWidth = CalculateDropdownWidth(root);
    int pw = 0;
    int ph = 0;
    // A page that cannot be measured counts as empty, so the header can still be drawn.
    if (!GetCurrentPage().page->GetControlSize(pw, ph)) pw = ph = 0;
    m_visibleRows = 0;
    if (m_listOpen) {
        m_visibleRows = std::min(m_maxRows, PageCount());
        // One row is taken off for the header: a visible height of 200 with rows of 17 gives 11 -
        // 1 = 10 rows.
        m_visibleRows = std::min(m_visibleRows, root->GetVisibleY() / m_rowHeight - 1);
    }
    m_settingsWidth = m_settingsHeight = 0;
    if (m_settings) m_settings->GetControlSize(m_settingsWidth, m_settingsHeight);
    // The open list lies over the page and the bar, so the taller side counts: 10 rows of 17
    // against 120 of page and bar gives 170 + 17 = 187, and 137 with the list closed.
    m_height = std::max(m_visibleRows * m_rowHeight, m_settingsHeight + ph) + m_rowHeight;
    m_width = std::max(m_headerWidth, std::max(pw, 300));
    w = m_width;
    h = m_height;
    return true;
}

void DropdownGroup::Draw(int x, int y) {
    shared_ptr<Tweaky> root = SizedRoot();
    if (!root) return;
    const Placement area = root->GetPlacement();
    // Replaces the measured width, so the group's placement spans the panel.
    m_width = area.x2 - area.x1;
    const int px = x + m_x;
    const int py = y + m_y;
    m_placement = Placement{px, py, px + m_width, py + m_height};
    const int ty = py + root->GetTextCenterYOffset(unsigned(m_rowHeight));

    m_headerRect = Placement{px, py, px + m_headerWidth, py + m_rowHeight};
    SetColour(HEADER_BACKGROUND, false);
    root->FillRect(px, py, m_headerWidth, m_rowHeight);
    SetColour(HEADER_FILL, false);
    root->FillRect(px, py, m_headerWidth, m_rowHeight - 1);
    SetColour(TEXT, false);
    root->TextDraw(px + 1, ty, GetCurrentPage().name, 0, 0, false);
    int vw = 0;
    int vh = 0;
    root->GetTextSize(vw, vh, "v", 0);
    SetColour(MARKER, m_headerHover);
    root->TextDraw(m_headerRect.x2 - (vw + m_arrowMargin), ty, "v", 0, 0, false);

    const shared_ptr<Container>& page = GetCurrentPage().page;
    int pw = 0;
    int ph = 0;
    page->GetControlSize(pw, ph);
    m_pageRect = Placement{px, m_headerRect.y2, px + pw, m_headerRect.y2 + ph};
    page->Draw(m_pageRect.x1, m_pageRect.y1);
    m_settingsRect =
        Placement{px, m_pageRect.y2, px + m_settingsWidth, m_pageRect.y2 + m_settingsHeight};
    if (m_settings) m_settings->Draw(m_settingsRect.x1, m_settingsRect.y1);

    // The list is drawn after the page and the bar because it covers them.
    int bottom = m_headerRect.y2;
    if (m_listOpen) {
        int k = 0;
        for (; m_firstRow + k < PageCount() && k < m_visibleRows; ++k) {
            const int rowTop = m_headerRect.y1 + (k + 1) * m_rowHeight;
            SetColour(ROW, false);
            root->FillRect(px, rowTop, m_headerWidth, m_rowHeight);
            SetColour(m_firstRow + k == m_cursor ? CURSOR_FILL : ROW_FILL, false);
            root->FillRect(px, rowTop, m_headerWidth, m_rowHeight - 1);
            SetColour(TEXT, false);
            root->TextDraw(px + 1, ty + (k + 1) * m_rowHeight, m_list[size_t(m_firstRow + k)].name, 0, 0, false);
            bottom += m_rowHeight;
        }
        // The row limit ended the list with pages left: one row more of
        // list, where the scroll bar ends.
        if (k == m_visibleRows && m_firstRow + k < PageCount()) bottom += m_rowHeight;
    }
    // UpdateMouseSelection turns the pointer into a row from this top edge. With the list closed
    // the rectangle has no height.
    m_listRect = Placement{px, m_headerRect.y2, m_headerRect.x2, bottom};
    if (m_listOpen && PageCount() > m_maxRows) {
        root->DrawScrollBar(Placement{px + m_headerWidth - 2, py + m_rowHeight, px + m_headerWidth,
                                      py + m_rowHeight + m_rowHeight * m_visibleRows},
                            true, PageCount(), m_visibleRows, m_firstRow, true);
    }
}

void DropdownGroup::ShowList() {
    // Taking the focus is what lets OnFocusChanged close the list when the focus goes elsewhere.
    SetFocus();
    m_keyboardNavigation = true;
    m_listOpen = true;
    // Limited by m_maxRows because m_visibleRows is 0 while the list is closed and is not
    // refreshed until the next measuring. With 30 pages and 10 rows the top row is at most 20.
    m_firstRow = std::min(m_firstRow, std::max(0, PageCount() - m_maxRows));
}

void DropdownGroup::HideList() {
    m_listOpen = false;
    m_listPressed = false;
}

void DropdownGroup::OnFocusChanged(bool focused) {
    if (!focused) HideList();
}

void DropdownGroup::SetMouseOver(bool over) {
    m_mouseOver = over;
    m_keyboardNavigation = false;
}

// Brings cursor and top row back into range after any move, so callers may overshoot. With 30
// pages, 10 visible rows and top row 5, cursor 15 moves the top to 6 and cursor 3 moves it to 3.
void DropdownGroup::ValidatePosition() {
    m_cursor = std::clamp(m_cursor, 0, std::max(0, PageCount() - 1));
    if (!m_listOpen) m_firstRow = m_selectedPage;
    if (m_cursor >= m_firstRow + m_visibleRows) m_firstRow = m_cursor - m_visibleRows + 1;
    // Must follow the test above: in a closed list with 0 visible rows that test sets the top one
    // past the cursor, and this line brings it back.
    if (m_cursor < m_firstRow) m_firstRow = m_cursor;
    m_firstRow = std::max(0, std::min(m_firstRow, PageCount() - m_visibleRows));
}

// Cursor and top row move together, so the highlight keeps its place on screen until an end is
// reached. From top 2 and cursor 5, scrolling 4 rows gives top 0 and cursor 1.
void DropdownGroup::ScrollUp(int rows) {
    m_firstRow -= rows;
    m_cursor -= rows;
    ValidatePosition();
}

void DropdownGroup::ScrollDown(int rows) {
    m_firstRow += rows;
    m_cursor += rows;
    ValidatePosition();
}

void DropdownGroup::NavigateUp() {
    --m_cursor;
    ValidatePosition();
}

void DropdownGroup::NavigateDown() {
    ++m_cursor;
    ValidatePosition();
}

void DropdownGroup::NavigateHome() {
    m_cursor = 0;
    ValidatePosition();
}

void DropdownGroup::NavigateEnd() {
    m_cursor = PageCount() - 1;
    ValidatePosition();
}

bool DropdownGroup::OnClick(float x, float y, bool pressed) {
    return pressed ? HandleMouseDown(x, y) : HandleMouseUp(x, y);
}

bool DropdownGroup::HandleMouseDown(float x, float y) {
    const int ix = int(x);
    const int iy = int(y);
    if (OnHeader(ix, iy)) {
        if (!m_listOpen) {
            ShowList();
            Raise(Event::Clicked);
        } else {
            HideList();
            // Closing without a choice puts the highlight back on the page shown.
            m_cursor = m_selectedPage;
            ValidatePosition();
        }
        return true;
    }
    if (OnList(ix, iy)) {
        // The press chooses nothing yet, since it may become a drag; the row is taken on release.
        m_listPressed = true;
        m_listDragged = false;
        m_lastDragY = y;
        m_dragDistance = 0.0f;
        return true;
    }
    // Asked after the list, which may lie over the page.
    if (OnPage(ix, iy)) return GetCurrentPage().page->OnClick(x, y, true);
    if (OnSettings(ix, iy)) return m_settings && m_settings->OnClick(x, y, true);
    HideList();
    return false;
}

bool DropdownGroup::HandleMouseUp(float x, float y) {
    const int ix = int(x);
    const int iy = int(y);
    if (OnHeader(ix, iy)) return true;
    if (OnList(ix, iy)) {
        // A release that ends a drag scroll is not a choice: the page stays as it was and the list
        // stays open.
        if (!m_listDragged) {
            UpdateMouseSelection(x, y);
            HideList();
            SetSelectedPage(m_cursor);
        }
        return true;
    }
    if (OnPage(ix, iy)) return GetCurrentPage().page->OnClick(x, y, false);
    if (OnSettings(ix, iy)) return m_settings && m_settings->OnClick(x, y, false);
    return false;
}

void DropdownGroup::UpdateMouseSelection(float x, float y) {
    if (!OnList(int(x), int(y))) return;
    const int row = int((y - float(m_listRect.y1)) / float(m_rowHeight));
    // With the list top at 117 and rows of 17, y 160 is row 2, and top row 5 makes the cursor 7.
    // The spare row drawn when pages are left over fails the test and leaves the cursor alone.
    if (row < m_visibleRows) m_cursor = m_firstRow + row;
    ValidatePosition();
}

bool DropdownGroup::OnMouseMove(float x, float y) {
    const int ix = int(x);
    const int iy = int(y);
    if (m_listOpen && !m_listPressed && (OnHeader(ix, iy) || OnList(ix, iy))) {
        UpdateMouseSelection(x, y);
        return true;
    }
    if (m_listPressed && OnList(ix, iy)) {
        m_dragDistance += y - m_lastDragY;
        m_lastDragY = y;
        // One row of scrolling for each stretch longer than a row height, with the rest dropped.
        // Pulling down scrolls up, so the names follow the pointer.
        if (m_dragDistance > float(m_rowHeight) || m_dragDistance < -float(m_rowHeight)) {
            if (m_dragDistance > float(m_rowHeight)) {
                ScrollUp(1);
            } else {
                ScrollDown(1);
            }
            m_dragDistance = 0.0f;
            m_listDragged = true;
        }
        // After the scroll, so that the highlight lands on the name now under the pointer.
        UpdateMouseSelection(x, y);
        return true;
    }
    if (OnPage(ix, iy)) return GetCurrentPage().page->OnMouseMove(x, y);
    return false;
}

bool DropdownGroup::OnMouseOver(float x, float y) {
    // Hover marks are cleared first and set again below for the part the pointer is over.
    m_headerHover = false;
    if (m_settings) m_settings->SetMouseOver(false);
    GetCurrentPage().page->SetMouseOver(false);
    const int ix = int(x);
    const int iy = int(y);
    if (!m_listOpen && OnHeader(ix, iy)) {
        SetFocus();
        // HandleChar accepts letters on a closed list while this is set.
        m_headerHover = true;
        m_keyboardNavigation = true;
        return false;
    }
    if (m_listOpen) {
        m_keyboardNavigation = true;
        if (OnList(ix, iy)) {
            UpdateMouseSelection(x, y);
        } else if (OnHeader(ix, iy)) {
            m_headerHover = true;
        } else {
            // Moving off both header and list closes the list; the call still returns true, so the
            // page below gets no hover from it.
            HideList();
            m_keyboardNavigation = false;
        }
        return true;
    }
    if (OnPage(ix, iy)) {
        m_keyboardNavigation = false;
        return ContainerGroup::OnMouseOver(x, y);
    }
    if (OnSettings(ix, iy)) return m_settings && m_settings->OnMouseOver(x, y);
    return false;
}

bool DropdownGroup::OnMouseWheel(float x, float y, float delta) {
    const int ix = int(x);
    const int iy = int(y);
    if (!m_listOpen) {
        if (OnHeader(ix, iy)) {
            if (delta != 0.0f) {
                // Wheel up means the previous page. Past either end ValidatePosition clamps the
                // cursor to the page already shown, and SetSelectedPage then does nothing.
                m_cursor = m_selectedPage + (delta > 0.0f ? -1 : 1);
                ValidatePosition();
                SetSelectedPage(m_cursor);
            }
            return true;
        }
        if (OnPage(ix, iy)) return GetCurrentPage().page->OnMouseWheel(x, y, delta);
        return false;
    }
    // A quarter of the view, at least one row: 10 visible rows scroll by 2, 3 by 1.
    const int step = std::max(1, m_visibleRows / 4);
    // The end tests matter because the scroll methods move the cursor even when the top row can go
    // no further.
    if (delta > 0.0f && m_firstRow > 0) ScrollUp(step);
    if (delta < 0.0f && m_firstRow + m_visibleRows != PageCount()) ScrollDown(step);
    return true;
}

bool DropdownGroup::HandleChar(int ch) {
    if (ch < 'a' || ch > 'z' || (!m_listOpen && !m_headerHover)) return false;
    // Names are matched by an upper-case first letter, so one that starts with a small letter is
    // not found.
    const char c = char(ch - 'a' + 'A');
    auto startsWith = [&](int i) { return !m_list[size_t(i)].name.empty() && m_list[size_t(i)].name[0] == c; };
    int first = -1;
    // Walking backwards leaves the lowest matching index in first.
    for (int i = PageCount() - 1; i >= 0; --i) {
        if (startsWith(i)) first = i;
    }
    if (first == -1) return false;
    int result = first;
    // Pressing the letter again walks the run of names it starts.
    if (m_cursor >= 0 && m_cursor < PageCount() && startsWith(m_cursor))
        result = m_cursor + 1 < PageCount() && startsWith(m_cursor + 1) ? m_cursor + 1 : first;
    m_cursor = result;
    ValidatePosition();
    if (!m_listOpen) SetSelectedPage(m_cursor);
    return true;
}

bool DropdownGroup::HandleKeyDown(int key) {
    if (!m_listOpen) return false;
    switch (key) {
        case input::KEY_UP: NavigateUp(); return true;
        case input::KEY_DOWN: NavigateDown(); return true;
        case input::KEY_HOME: NavigateHome(); return true;
        case input::KEY_END: NavigateEnd(); return true;
        case input::KEY_PAGE_UP: ScrollUp(4); return true;
        case input::KEY_PAGE_DOWN: ScrollDown(4); return true;
        case input::KEY_RETURN:
            // Straight to the page: no event, no `Shown`, the bar's box as
            // it was.
            m_selectedPage = m_cursor;
            HideList();
            return true;
        default: return false;
    }
}

void DropdownGroup::DoOnShown() {
    // Other pages get their turn from SetSelectedPage when they are chosen.
    if (!m_list.empty()) GetCurrentPage().page->DoOnShown();
    Control::DoOnShown();
}

void DropdownGroup::ResetToDefault() {
    if (!m_list.empty()) GetCurrentPage().page->ResetToDefault();
}

void DropdownGroup::ResetAllToDefault() {
    for (PageInfo& info : m_list) {
        // A page takes its defaults when first shown, so one not shown yet has none to go back to.
        if (!info.page->HasBeenShown()) continue;
        info.page->ResetAllToDefault();
        info.page->ResetToDefault();
    }
}

}  // namespace tvk::tweak
