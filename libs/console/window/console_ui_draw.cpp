// The console window's history layout and its drawing: one height record
// per history line kept in step with the console, the panel, the command
// line row, the scroll bar, the visible lines (plain, marked up, or split
// into columns at backspaces) and the tweak panels around it.
#include <algorithm>
#include <string_view>

#include "debug/debug_ui_manager.h"
#include "graphics/fonts/font.h"
#include "graphics/fonts/font_helpers.h"
#include "graphics/fonts/font_metrics.h"
#include "graphics/fonts/text_properties.h"
#include "graphics/marrow7/gui/gui_manager.h"
#include "graphics/marrow7/gui/scale_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "tvl/string/string_tools.h"
#include "tweaky/tweaky.h"
#include "console/window/console_snow.h"
#include "console/window/console_ui.h"

namespace tvk::ui {

namespace {

// These four colours keep their low byte at zero because DrawHistory ORs m_backgroundAlpha into
// it. A value placed there would mix with the alpha of the console's background.
constexpr uint32_t TRACK_COLOUR = 0x20204000;
constexpr uint32_t THUMB_COLOUR = 0x40408000;
constexpr uint32_t TRACK_SCROLLED_COLOUR = 0x28285000;
constexpr uint32_t THUMB_SCROLLED_COLOUR = 0x8080c000;
constexpr uint32_t TEXT_SHADOW = 0x000000ff;
constexpr char COLUMN_BREAK = '\b';
constexpr std::string_view PROMPT = "->";

// The view borrows the line's own buffer, so use it only while that line exists and its text is
// unchanged.
std::string_view TextOf(const console::Line& line) { return std::string_view(line.m_text.c_str(), line.m_text.size()); }

// MeasureLine and DrawHistory both take their flags from here. If one of them treated tags
// differently, the recorded heights would no longer fit the text that is drawn.
graphics::TextFlags FlagsOf(const console::Line& line) {
    return line.SupportsTags() ? graphics::TextFlags() : graphics::TextFlags(graphics::TextFlags::IGNORE_TAGS);
}

void Quad(graphics::GUIManager& gui, int x1, int y1, int x2, int y2, uint32_t colour) {
    gui.AddElement(x1, y1, x2, y2, colour, 0.0f, 0.0f, 0.0f, 0.0f, nullptr, graphics::GUIManager::BLEND_ALPHA);
}

}  // namespace

int ConsoleUI::GetLineHeight() const { return m_font ? m_font->GetFontMetrics().GetVerticalSpacing() : 0; }

// Records lie end to end, so the last one's end offset is the height of the whole history.
int ConsoleUI::GetTotalHistoryHeight() const {
    return m_lineDisplayInfo.empty() ? 0 : m_lineDisplayInfo.back().GetEndOffset();
}

// A history shorter than the area cannot scroll: 300 high in an area of 400 gives 0, while 1000 in
// 400 gives 600.
int ConsoleUI::GetMaxHistoryScrollOffset() const {
    return std::max(0, GetTotalHistoryHeight() - GetLinesAreaHeight());
}

// The 20 units taken off hold the scroll bar, which DrawHistory puts from 4 to 20 past this width.
// With an interface 1000 wide and an attached panel of 300, text gets 680, the bar spans 684 to
// 700 and the panel starts at 700.
int ConsoleUI::GetMaxLineWidth() const {
    const int reserve = m_attachedTweaky && m_attachedTweaky->IsAttached() ? m_attachedWidth : 0;
    return InterfaceWidth() - reserve - 20;
}

// The height depends on where the text wraps at GetMaxLineWidth, so a record is valid only for the
// width it was measured at.
ConsoleUI::LineDisplayInfo ConsoleUI::MeasureLine(const console::Line& line, int startOffset) const {
    graphics::TextProperties properties(m_font, FlagsOf(line));
    LineDisplayInfo info;
    info.m_height = graphics::FontHelpers::PredictHeightAndLines(TextOf(line), GetMaxLineWidth(), properties).first;
    info.m_startOffset = startOffset;
    return info;
}

// Measures every line again from offset 0, each starting where the one before ends. Heights 20, 40
// and 20 give starts 0, 20 and 60 and a total of 80.
void ConsoleUI::RecalculateMessageHistoryLayout() {
    TVK_ASSERT_MSG(m_font, "m_font");
    m_lineDisplayInfo.clear();
    const console::Console::MessageHistory& history = m_console->GetMessageHistory();
    int offset = 0;
    for (size_t i = 0; i < history.size(); ++i) {
        m_lineDisplayInfo.push_back(MeasureLine(history[i], offset));
        offset = m_lineDisplayInfo.back().GetEndOffset();
    }
}

// Adds one record without measuring the older lines again. When the oldest line has gone, the
// others move up by its height: starts 0, 20, 60 with heights 20, 40, 20 become -20, 0, 40, and
// the new line starts at 60.
void ConsoleUI::OnHistoryEntryAdded(const console::Line& line, bool droppedOldest) {
    if (!m_font) return;
    if (droppedOldest && !m_lineDisplayInfo.empty()) {
        const int dropped = m_lineDisplayInfo.front().m_height;
        for (LineDisplayInfo& info : m_lineDisplayInfo) info.m_startOffset -= dropped;
    }
    const LineDisplayInfo info = MeasureLine(line, GetTotalHistoryHeight());
    // The front record goes before the new one is appended, so the count stays within the
    // history's capacity and index i means the same line in both containers.
    if (m_lineDisplayInfo.size() == console::Console::MessageHistory::capacity()) m_lineDisplayInfo.pop_front();
    m_lineDisplayInfo.push_back(info);
}

// The scroll offset counts up from the newest line, so 0 puts the view back at the bottom.
void ConsoleUI::OnHistoryCleared() {
    m_lineDisplayInfo.clear();
    m_scrollOffset = 0;
}

void ConsoleUI::Draw(int x) {
    if (!m_open || !m_font) return;
    graphics::GUIManager& gui = m_core->GetGUIManager();
    const graphics::ScaleManager& scale = m_core->GetScaleManager();
    int top = 0;
    if (const debug::DebugUIManager* menu = AutoSingleton<debug::DebugUIManager>::InstancePtr()) {
        top = scale.ScreenToInterfaceSize(menu->GetMainMenuHeight(), true);
    }
    const int W = InterfaceWidth();
    const int H = m_consoleHeight;
    const int L = GetLinesAreaHeight();

    // The size is asked for only while the stored width is 0. This comes before the layout check
    // because GetMaxLineWidth subtracts the stored width.
    if (m_attachedTweaky && m_attachedWidth == 0) m_attachedTweaky->GetSize(m_attachedWidth, m_attachedHeight);
    const bool attached = m_attachedTweaky && m_attachedTweaky->IsAttached();
    // Attaching the panel or resizing the interface moves the wrap points, so every height is
    // measured again before DrawHistory relies on them.
    if (attached != m_attachedWasAttached || uint32_t(W) != m_layoutWidth) {
        m_attachedWasAttached = attached;
        m_layoutWidth = uint32_t(W);
        RecalculateMessageHistoryLayout();
    }

    gui.ResetProjectionOverride();
    {
        // Lives to the end of this block, so it spans the clip rectangles set here and in
        // DrawHistory, and is gone before DrawTweaky places panels that may reach below the
        // console.
        graphics::ClippingState saved(m_core);
        // One row more than H, because the bottom line is drawn from H to H + 1 and would
        // otherwise be cut off.
        m_core->SetClippingRectangle(0, 0, W, H + 1, true);
        Quad(gui, 0, 0, W, H, BACKGROUND_COLOUR | m_backgroundAlpha);
        Quad(gui, 0, L, W, L + 1, SEPARATOR_COLOUR);
        Quad(gui, 0, H, W, H + 1, BOTTOM_LINE_COLOUR);

        if (m_snowEnabled) {
            // Created on the first draw that needs it and kept afterwards, so turning the snow off
            // and on here reuses the same object.
            if (!m_snow) m_snow = std::make_unique<ConsoleSnow>(*m_core);
            m_snow->MainDraw(0, 0, W, L);
        }

        const int rowY = L + 3;
        const graphics::FontMetrics& metrics = m_font->GetFontMetrics();
        graphics::TextProperties status(m_font);
        status.SetColours(0xffffffff, TEXT_SHADOW);
        status.SetAlignment(graphics::FontAlign::RIGHT_BOTTOM);
        if (!m_statusText.empty()) {
            m_fontHelpers->DrawString(std::string_view(m_statusText.c_str(), m_statusText.size()), W - 2, rowY, 0,
                                      status);
        }
        graphics::TextProperties prompt(m_font, graphics::TextFlags(graphics::TextFlags::IGNORE_TAGS));
        prompt.SetColours(PROMPT_COLOUR, TEXT_SHADOW);
        m_fontHelpers->DrawString(PROMPT, x + 4, rowY, 0, prompt);
        // The 8 is the prompt's left margin of 4 plus a gap of 4 before the typed text.
        const int lineX = x + 8 + graphics::FontHelpers::GetStringWidth(PROMPT, metrics, true);
        m_editLine.SetCursorShown(!(m_attachedTweaky && m_attachedTweaky->HasInputFocus()));
        m_editLine.Draw(lineX, rowY, W, H - 1, m_font, m_core, m_fontHelpers, int(m_promptMatchLength),
                        &m_commandLineFormatter);
        // Stored before DrawTweaky runs, which lines the suggestion list up with this x.
        m_editLineRect = EditLineRect{lineX, L, W, H - L};

        // DrawHistory reads at least record 0, so it must not be called without records.
        if (!m_lineDisplayInfo.empty()) DrawHistory(x, L, GetMaxLineWidth());
    }
    DrawTweaky(W, L - top, top);
}

// Draws the scroll bar, then the lines from the lowest visible one upwards. L is the height of the
// lines area and M the text width. Lines and records are read with the same index, hence the size
// check.
void ConsoleUI::DrawHistory(int x, int L, int M) {
    const console::Console::MessageHistory& history = m_console->GetMessageHistory();
    TVK_ASSERT_MSG(history.capacity() == console::Console::MessageHistory::capacity(),
                   "history.capacity() == m_lineDisplayInfo.capacity()");
    TVK_ASSERT_MSG(history.size() == m_lineDisplayInfo.size(), "history.size() == m_lineDisplayInfo.size()");
    graphics::GUIManager& gui = m_core->GetGUIManager();
    const int T = GetTotalHistoryHeight();
    if (L < T) {
        // With T 1000 and L 200 the thumb is 40000 / 999 = 40 high. Scroll 0 puts its top at 800 *
        // 160 / 800 = 160, the very bottom, and scroll 800 puts it at 0. The outer max keeps a
        // long history's thumb visible, and the inner one avoids dividing by zero when T is 1.
        const int t = std::max(1, L * L / std::max(1, T - 1));
        const int thumbTop = std::clamp((T - L - m_scrollOffset) * (L - t) / (T - L), 0, L - t);
        const bool scrolled = m_scrollOffset != 0;
        Quad(gui, M + 4, 0, M + 20, L, (scrolled ? TRACK_SCROLLED_COLOUR : TRACK_COLOUR) | m_backgroundAlpha);
        Quad(gui, M + 4, thumbTop, M + 20, thumbTop + t,
             (scrolled ? THUMB_SCROLLED_COLOUR : THUMB_COLOUR) | m_backgroundAlpha);
    }
    // Set after the bar is drawn, since the bar lies to the right of M and this rectangle would
    // hide it. It keeps text off the bar and the command line row.
    m_core->SetClippingRectangle(0, 0, M, L, true);

    // The history offset that falls on the area's lower edge. With T 1000 and scroll 400 it is
    // 600, and the search stops at the first record ending at or beyond it, or at the last record.
    const int target = T - m_scrollOffset;
    size_t bottom = 0;
    while (bottom + 1 < m_lineDisplayInfo.size() && m_lineDisplayInfo[bottom].GetEndOffset() < target) ++bottom;
    // Testing before the decrement lets the unsigned index visit 0 and then stop without wrapping.
    for (size_t i = bottom + 1; i-- > 0;) {
        const LineDisplayInfo& info = m_lineDisplayInfo[i];
        // Aligns the end of the history with the bottom of the area. With L 200 and T 60 the first
        // line starts at 140, so a short history sits just above the command line.
        const int lineTop = info.m_startOffset + (L - T + m_scrollOffset);
        // Earlier lines lie higher still, so the first one wholly above the area ends the walk.
        if (lineTop + info.m_height < 0) break;
        const console::Line& line = history[i];
        graphics::TextProperties properties(m_font, FlagsOf(line));
        properties.SetColours(line.GetColour(), TEXT_SHADOW);
        const std::string_view text = TextOf(line);
        if (text.size() >= 2 && text.find(COLUMN_BREAK) != std::string_view::npos) {
            std::vector<std::string> columns;
            tokenize(columns, StringView(text), "\b");
            // Also guards the division by the column count below.
            if (columns.empty()) continue;
            // Columns share the width equally whatever their text: with M 900 and three columns
            // they start at x + 4, x + 304 and x + 604.
            const int columnWidth = M / int(columns.size());
            for (size_t c = 0; c < columns.size(); ++c) {
                m_fontHelpers->DrawString(columns[c], x + 4 + int(c) * columnWidth, lineTop, 0, properties);
            }
        } else {
            m_fontHelpers->DrawStringMultiline(text, x + 4, lineTop, M - x - 4, info.m_height, nullptr, properties);
        }
    }
}

void ConsoleUI::DrawTweaky(int width, int height, int top) {
    int reserve = 0;
    if (m_attachedTweaky && m_attachedTweaky->IsAttached()) {
        // Minimised it stays in the history area below any menu bar; open it
        // may run down the whole interface.
        const bool minimised = m_attachedTweaky->IsMinimised();
        m_attachedTweaky->SetVisibleArea(600, minimised ? height - 1 : InterfaceHeight());
        m_attachedTweaky->Draw(width - m_attachedWidth, minimised ? top : 0, m_attachedWidth, m_attachedHeight);
        reserve = m_attachedWidth;
    }
    int w = 0;
    int h = 0;
    if (m_autocompleteSuggestions) {
        m_autocompleteSuggestions->SetVisibleArea(-1, height - 1);
        if (m_autocompleteSuggestions->GetSize(w, h)) m_autocompleteSuggestions->Draw(m_editLineRect.x, height - h, w, h);
    }
    // Placed to the left of the attached panel: with an interface of 1000, a reserve of 300 and a
    // width of 200 it starts at 500.
    if (m_historyTweaky && m_historyTweaky->GetSize(w, h)) {
        m_historyTweaky->Draw(InterfaceWidth() - reserve - w, 0, w, h);
    }
}

}  // namespace tvk::ui
