#include "tweaky/list.h"

#include <algorithm>

#include "hal/input/key_codes.h"
#include "tvl/string/string_tools.h"
#include "tvl/string/text_conversion.h"
#include "tweaky/tweaky.h"
#include "tweaky/tweaky_host.h"

namespace tvk::tweak {

namespace {
std::string FirstWord(const std::string& s) {
    std::vector<std::string> words;
    tokenize(words, StringView(s), " ");
    return words.empty() ? std::string() : words.front();
}
}  // namespace

void AddEntryUniqueFirstWord(std::vector<std::string>& lines, const std::string& s, bool replace) {
    const std::string word = FirstWord(s);
    if (!word.empty()) {
        for (std::string& line : lines) {
            if (FirstWord(line) == word) {
                if (replace) line = s;
                return;
            }
        }
    }
    lines.push_back(s);
}

List::List(const char* name, std::vector<std::string>&& lines) : Control(0, 0, Type::LIST, name) {
    m_items.swap(lines);
}

void List::AddLineUnique(const std::string& line) {
    if (std::find(m_items.begin(), m_items.end(), line) == m_items.end()) m_items.push_back(line);
}

void List::AddLineUniqueFirstWord(const std::string& line) { AddEntryUniqueFirstWord(m_items, line, true); }

void List::Sort() { std::sort(m_items.begin(), m_items.end()); }

std::string List::GetCurrentListItemText() const {
    return m_selected >= 0 && m_selected < int(m_items.size()) ? m_items[size_t(m_selected)] : std::string();
}

bool List::GetControlSize(int& w, int& h) {
    shared_ptr<Tweaky> root = m_tweaky.lock();
    if (!root) return false;
    const int n = std::min(int(m_items.size()), m_maxLines);
    if (m_text.empty() || !root->GetTextSize(m_labelWidth, m_labelHeight, m_text, 0)) {
        m_labelWidth = 0;
        m_labelHeight = 0;
    }
    m_lineHeight = root->GetMinControlHeight() + 4;
    const int listH = std::min(root->GetVisibleY() - (m_labelHeight + m_lineHeight) - 12, n * m_lineHeight);
    int widest = 0;
    for (const std::string& line : m_items) {
        int tw = 0;
        int th = 0;
        if (!root->GetTextSize(tw, th, line, 0)) return false;
        widest = std::max(widest, tw + 4);
    }
    m_visibleLines = listH / m_lineHeight;
    m_width = widest + 8;
    m_height = listH + 4;
    if (m_labelHeight > 0 || m_labelWidth > 0) {
        m_width = std::max(m_labelWidth + 24, widest + 8);
        m_height += m_labelHeight;
    }
    w = m_width;
    h = m_height;
    return true;
}

void List::Draw(int px, int py) {
    int w = 0;
    int h = 0;
    if (!GetControlSize(w, h)) return;
    m_placement = Placement{px + m_x, py + m_y, px + m_x + m_width, py + m_y + m_height};
    shared_ptr<Tweaky> root = m_tweaky.lock();
    if (!root) return;
    const bool titled = m_labelWidth > 0 || m_labelHeight > 0;
    const int t = titled ? m_labelHeight / 2 : 0;
    root->SetColour(0x707070FFu);
    root->DrawRect(px, py + t, m_width - 3, m_height - t - 3, false);
    int ly = py + 4;
    if (titled) {
        root->SetColour(0x303030FFu);
        root->FillRect(px + 6, py, m_labelWidth + 4, m_labelHeight);
        root->SetColour(0xE0E0E0FFu);
        root->TextDraw(px + 8, py, m_text, 0, 0, false);
        ly = py + m_labelHeight;
    }
    m_itemsRect = Placement{px + 4, ly, px + m_width - 6,
                            titled ? ly + m_height - m_labelHeight - 4 : ly + m_height - 8};
    const bool scrollBar = m_visibleLines < int(m_items.size());
    {
        ClippingScope clipping(root->GetMW7Core());
        if (TweakyHost* host = GetTweakyHost(); host != nullptr && root->GetMW7Core() != nullptr) {
            host->SetClipping(*root->GetMW7Core(), px + 4, ly, m_width - 10,
                              titled ? m_height - m_labelHeight - 4 : m_height - 6, true);
        }
        int rowY = ly;
        const int centre = root->GetTextCenterYOffset(unsigned(m_lineHeight));
        for (int i = std::max(0, m_topLine); i < int(m_items.size()); ++i) {
            if (i == m_selected) {
                root->SetColour(0x8080FFFFu);
                root->FillRect(px + 4, rowY, scrollBar ? m_width - 15 : m_width - 10, m_lineHeight);
                root->SetColour(0x000000FFu);
            } else {
                root->SetColour(0xE0E0E0FFu);
            }
            root->TextDraw(px + 5, rowY + centre, m_items[size_t(i)], 0, 0, false);
            rowY += m_lineHeight;
            if (rowY > m_placement.y2) break;
        }
    }
    if (scrollBar) {
        root->DrawScrollBar(Placement{m_itemsRect.x2 - 4, m_itemsRect.y1, m_itemsRect.x2 + 2, m_itemsRect.y2}, true,
                            int(m_items.size()), m_visibleLines, m_topLine, true);
    }
}

bool List::OnClick(float x, float y, bool pressed) {
    m_mouseDown = pressed;
    return pressed ? HandleMouseDown(x, y) : HandleMouseUp(x, y);
}

bool List::HandleMouseDown(float x, float y) {
    if (!m_itemsRect.IsInside(int(x), int(y))) return false;
    m_dragScrolled = false;
    m_lastMouseY = y;
    m_dragAccum = 0.0f;
    return true;
}

bool List::HandleMouseUp(float x, float y) {
    const bool inside = m_itemsRect.IsInside(int(x), int(y));
    if (inside && !m_dragScrolled) {
        UpdateMouseSelection(x, y);
        m_activatedLine = m_selected;
        Raise(Event::Clicked);
    }
    return inside;
}

bool List::OnMouseMove(float x, float y) {
    if (!m_mouseDown || !m_itemsRect.IsInside(int(x), int(y))) return false;
    m_dragAccum += y - m_lastMouseY;
    m_lastMouseY = y;
    bool scrolled = false;
    if (m_dragAccum > float(m_lineHeight)) {
        ScrollUp(1);
        scrolled = true;
    } else if (m_dragAccum < -float(m_lineHeight)) {
        ScrollDown(1);
        scrolled = true;
    }
    if (scrolled) {
        m_dragAccum = 0.0f;
        m_dragScrolled = true;
    }
    UpdateMouseSelection(x, y);
    return true;
}

bool List::OnMouseOver(float x, float y) {
    if (!m_itemsRect.IsInside(int(x), int(y))) return false;
    SetFocus();
    UpdateMouseSelection(x, y);
    return true;
}

bool List::OnMouseWheel(float x, float y, float delta) {
    if (!m_itemsRect.IsInside(int(x), int(y))) return false;
    const int n = std::max(1, m_visibleLines / 4);
    if (delta > 0 && m_topLine != 0) {
        ScrollUp(n);
    } else if (delta < 0 && m_topLine + m_visibleLines != int(m_items.size())) {
        ScrollDown(n);
    }
    return true;
}

void List::ScrollUp(int n) {
    m_selected -= n;
    m_topLine -= n;
    ValidatePosition();
}

void List::ScrollDown(int n) {
    m_selected += n;
    m_topLine += n;
    ValidatePosition();
}

void List::UpdateMouseSelection(float x, float y) {
    if (!m_itemsRect.IsInside(int(x), int(y)) || m_lineHeight <= 0) return;
    m_selected = int((y - float(m_itemsRect.y1)) / float(m_lineHeight)) + m_topLine;
    ValidatePosition();
}

int List::ValidatePosition() {
    const int count = int(m_items.size());
    m_selected = std::max(0, std::min(m_selected, count - 1));
    if (m_selected >= m_topLine + m_visibleLines) {
        m_topLine = m_selected - m_visibleLines + 1;
    } else if (m_selected < m_topLine) {
        m_topLine = m_selected;
    }
    if (m_topLine > count - m_visibleLines) m_topLine = count - m_visibleLines;
    if (m_topLine < 0) m_topLine = 0;
    if (m_selected != m_lastNotified) {
        Raise(Event::Changed);
        m_lastNotified = m_selected;
    }
    return m_selected;
}

bool List::HandleKeyDown(int key) {
    switch (key) {
        case input::KEY_UP:
            --m_selected;
            break;
        case input::KEY_DOWN:
            ++m_selected;
            break;
        case input::KEY_HOME:
            m_selected = 0;
            break;
        case input::KEY_END:
            m_selected = int(m_items.size()) - 1;
            break;
        case input::KEY_PAGE_UP:
            m_selected -= m_visibleLines;
            m_topLine -= m_visibleLines;
            break;
        case input::KEY_PAGE_DOWN:
            m_selected += m_visibleLines;
            m_topLine += m_visibleLines;
            break;
        default:
            return false;
    }
    ValidatePosition();
    return true;
}

bool List::LoadSettings(const TweakSettingsValue& value) {
    int loaded = 0;
    if (!stringtools::FromText<int>(StringView(value.value), loaded, 10)) return true;
    m_selected = loaded;
    ValidatePosition();
    return true;
}

}  // namespace tvk::tweak
