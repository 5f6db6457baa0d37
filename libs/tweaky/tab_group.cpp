/*
 * Lays out a strip of tabs above the selected page and shares input between the two.
 * GetControlSize measures the captions, Draw places the tabs from those sizes and records their
 * rectangles, and OnClick tests against what Draw recorded, so the three depend on that order. A
 * click on the strip only changes m_firstTab or m_selectedPage; the next Draw shows the result.
 */
#include "tweaky/tab_group.h"

#include <algorithm>

#include "tweaky/container.h"
#include "tweaky/tweaky.h"

namespace tvk::tweak {

bool TabGroup::GetControlSize(int& w, int& h) {
    shared_ptr<Tweaky> root = m_tweaky.lock();
    if (!root || m_list.empty()) return false;
    int strip = 0;
    for (PageInfo& info : m_list) {
        if (root->GetTextSize(info.textWidth, info.textHeight, info.name, 0)) {
            // The 4 pixels match the advance between tabs in Draw: captions of 40 and 60 make a
            // strip of 108.
            strip += info.textWidth + 4;
            m_tabHeight = info.textHeight + 4;
        }
    }
    int pw = 0;
    int ph = 0;
    if (!GetCurrentPage().page->GetControlSize(pw, ph)) return false;
    m_width = std::max(300, pw);
    m_height = std::max(0, ph);
    m_totalHeight = m_height + m_tabHeight;
    m_tabsWidth = strip;
    w = m_width;
    h = m_totalHeight;
    return true;
}

void TabGroup::ClearControlSize() {
    // Hidden pages are cleared too, so none comes up later with an outdated size.
    for (PageInfo& info : m_list) info.page->ClearControlSize();
    Control::ClearControlSize();
}

Placement TabGroup::DrawArrow(int x, int y, bool left) {
    if (shared_ptr<Tweaky> root = m_tweaky.lock()) {
        SetColour(ARROW_BEVEL, false);
        root->DrawRect(x, y, ARROW_WIDTH, m_tabHeight, false);
        root->TextDraw(x + 2, y + 2, left ? "<lt>" : "<gt>", 0, 0, false);
    }
    // The rectangle reaches below the drawn box, down over the page, but OnClick consults it only
    // for points within the strip's height.
    return Placement{x, y, x + ARROW_WIDTH, y + m_totalHeight};
}

void TabGroup::Draw(int x, int y) {
    shared_ptr<Tweaky> root = SizedRoot();
    if (!root) return;
    const Placement area = root->GetPlacement();
    m_width = area.x2 - area.x1 - 10;
    m_height = area.y2 - area.y1 - 10;
    const int ox = x + m_x;
    const int oy = y + m_y;
    m_placement = Placement{ox, oy, ox + m_width, oy + m_height};

    int tx = x;
    if (m_firstTab > 0) {
        m_leftArrowRect = DrawArrow(x, y, true);
        tx = x + ARROW_WIDTH;
    }
    bool stopped = false;
    for (size_t i = 0; i < m_list.size(); ++i) {
        PageInfo& info = m_list[i];
        // Cleared before anything is skipped, so a tab scrolled out of view cannot be hit through
        // its old rectangle.
        info.tabVisible = false;
        if (int(i) < m_firstTab || stopped) continue;
        if (int(i) == m_selectedPage) {
            SetColour(SELECTED_BEVEL, false);
            root->DrawRect(tx, y, info.textWidth + 3, info.textHeight + 4, false);
            SetColour(SELECTED_FILL, false);
            root->FillRect(tx + 1, y + 1, info.textWidth + 1, info.textHeight + 2);
            SetColour(SELECTED_CAPTION, false);
        } else {
            SetColour(TAB_BEVEL, false);
            root->DrawRect(tx, y + 1, info.textWidth + 3, info.textHeight + 4, false);
            SetColour(TAB_CAPTION, false);
        }
        root->TextDraw(tx + 2, y + 2, info.name, 0, 0, false);
        info.tabRect = Placement{tx, y, tx + info.textWidth, y + info.textHeight};
        info.tabVisible = true;
        m_lastTab = int(i);
        const int next = tx + info.textWidth + 4;
        const int following = i + 1 < m_list.size() ? m_list[i + 1].textWidth : 0;
        // Tested after drawing, so the first tab shows even when it is too wide. With area.x2 at
        // 200, a tab of 50 at 100 gives next = 154; a following tab of 40 and the arrow would
        // reach 204, so the strip stops.
        if (next + following + ARROW_WIDTH > area.x2) {
            tx = m_placement.x2 - ARROW_WIDTH;
            // Only a strip that stops before its last tab needs the arrow.
            stopped = i + 1 < m_list.size();
        } else {
            tx = next;
        }
    }
    if (area.x2 - area.x1 < m_tabsWidth && stopped) m_rightArrowRect = DrawArrow(tx, y, false);
    GetCurrentPage().page->Draw(x, y + m_tabHeight);
}

bool TabGroup::OnClick(float x, float y, bool pressed) {
    shared_ptr<Tweaky> root = m_tweaky.lock();
    if (!root || m_list.empty()) return false;
    const Placement area = root->GetPlacement();
    if (x < float(area.x1) || x > float(area.x2)) return false;
    // Holds the group alive while the handlers below run.
    const shared_ptr<Control> self = shared_from_this();
    // Outside the strip's height the click belongs to the page. A release that the page accepts is
    // reported to the page first and then to the group; a click it declines is reported to the
    // group alone.
    if (y < float(area.y1) || y > float(area.y1 + m_tabHeight)) {
        const shared_ptr<Container>& page = GetCurrentPage().page;
        if (page->BoundsCheck(x, y) && page->OnClick(x, y, pressed)) {
            if (!pressed) {
                page->DoCallback(Event(self, Event::Clicked));
                DoCallback(Event(self, Event::Clicked));
            }
            return true;
        }
        DoCallback(Event(self, Event::Clicked));
        return false;
    }
    const int ix = int(x);
    const int iy = int(y);
    if (m_firstTab > 0 && m_leftArrowRect.IsInside(ix, iy)) {
        m_firstTab = std::max(0, m_firstTab - 1);
    } else if (m_rightArrowRect.IsInside(ix, iy)) {
        // Stops at the last index, so one tab always remains: with 5 tabs m_firstTab is at most 4.
        m_firstTab = std::min(int(m_list.size()) - 1, m_firstTab + 1);
    } else {
        for (size_t i = 0; i < m_list.size(); ++i) {
            if (!m_list[i].tabVisible || !m_list[i].tabRect.IsInside(ix, iy)) continue;
            // Straight to the page: no event, no `Shown`, the bar's box
            // left as it was.
            m_selectedPage = int(i);
            // Pages differ in size, so the sizes measured for the former page are dropped from the
            // parent down.
            if (shared_ptr<Container> parent = m_parent.lock()) parent->ClearControlSize();
            break;
        }
    }
    return false;
}

bool TabGroup::OnMouseOver(float x, float y) {
    shared_ptr<Tweaky> root = m_tweaky.lock();
    if (!root || m_list.empty()) return false;
    const Placement area = root->GetPlacement();
    if (x < float(area.x1) || x > float(area.x2)) return false;
    const shared_ptr<Container>& page = GetCurrentPage().page;
    return page->BoundsCheck(x, y) && page->OnMouseOver(x, y);
}

void TabGroup::DoOnShown() {
    // Every page is told, not just the selected one, because a later tab click sends no Shown.
    for (PageInfo& info : m_list) info.page->DoOnShown();
    Control::DoOnShown();
}

void TabGroup::InitDefault() {
    for (PageInfo& info : m_list) info.page->InitDefault();
}

void TabGroup::ResetToDefault() {
    // Resets the visible page only, while InitDefault and ResetAllToDefault cover all pages.
    // GetCurrentPage needs a page to return, hence the check.
    if (!m_list.empty()) GetCurrentPage().page->ResetToDefault();
}

void TabGroup::ResetAllToDefault() {
    for (PageInfo& info : m_list) info.page->ResetToDefault();
}

void TabGroup::Clear() {
    // Pages are emptied before the list lets go of them, since one still held elsewhere would
    // otherwise keep its controls.
    for (PageInfo& info : m_list) info.page->Clear();
    m_list.clear();
    Control::Clear();
}

}  // namespace tvk::tweak
