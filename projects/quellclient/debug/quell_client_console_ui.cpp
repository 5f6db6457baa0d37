/*
 * Keeps a mirror of the console's lines and draws it as a window with output, command line and
 * scroll bar. The core's listener calls add lines and keep row totals. Those totals and
 * m_bottomLine, the number of rows scrolled up from the newest, drive the scrolling and the thumb.
 * Keys move m_bottomLine through SetBottomLine, which tells the scroll bar, while a thumb drag
 * goes the other way and sets m_bottomLine from the bar. Changes of bounds only mark the layout
 * dirty. The next Draw clips the window, lays out the widgets and recounts the rows before it
 * paints.
 */
#include "quellclient/debug/quell_client_console_ui.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "hal/clipboard/clipboard.h"
#include "quellclient/client/client.h"
#include "quellclient/debug/widgets/command_line_widget.h"
#include "quellclient/debug/widgets/draw_context.h"
#include "quellclient/debug/widgets/output_widget.h"
#include "quellclient/debug/widgets/scroll_bar_widget.h"
#include "quellclient/fonts/font_loader.h"
#include "quellmark/torvik3/jstring/pixfont_generic.h"

namespace tvk::quellmark {

namespace {

constexpr int32_t kScrollBarWidth = 16;
// Counted to both sides of an edge, so the band that grabs it is 31 pixels wide.
constexpr int32_t kEdgeGrab = 15;

// For (0, 0, 500, 200) and (100, 50, 300, 400) this gives (100, 50, 300, 150). Rectangles that do
// not meet give a width or height of 0, not a negative one.
math::Rect<int> Intersect(const math::Rect<int>& a, const math::Rect<int>& b) {
    const int left = std::max(a.x, b.x), top = std::max(a.y, b.y);
    const int right = std::min(a.Right(), b.Right()), bottom = std::min(a.Bottom(), b.Bottom());
    return math::Rect<int>(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

}  // namespace

QuellClientConsoleUI::QuellClientConsoleUI(Client& client, game::console::CommandLine& commandLine)
    : m_client(client) {
    // m_bounds starts equal to the default, so this returns early and the first layout comes from
    // m_layoutDirty starting true. SetBounds touches no widget, which is why it may run before
    // they exist.
    SetBounds(m_defaultBounds);
    CreateWidgets(commandLine);
}

// Defined here because the header only forward-declares the widget types, and unique_ptr needs the
// complete type to delete one.
QuellClientConsoleUI::~QuellClientConsoleUI() {
    m_outputWidget.reset();
    m_commandLineWidget.reset();
    m_scrollBarWidget.reset();
    m_drawContext.reset();
}

void QuellClientConsoleUI::CreateWidgets(game::console::CommandLine& commandLine) {
    m_outputWidget = std::make_unique<widgets::OutputWidget>(m_lines);
    m_outputWidget->SetBackgroundColour(0x1E1E1E);
    m_outputWidget->SetPadding(widgets::Padding(8, 0, 8, 8));

    m_commandLineWidget = std::make_unique<widgets::CommandLineWidget>(commandLine);
    m_commandLineWidget->SetTextColour(0xFFFFFF);
    m_commandLineWidget->SetBackgroundColour(0x1E1E1E);
    m_commandLineWidget->SetBorderColour(0x666666);
    m_commandLineWidget->SetBorderTop(true);
    m_commandLineWidget->SetHighlightColour(0xA0A0A0);
    m_commandLineWidget->SetSelectedTextColour(0x222222);
    m_commandLineWidget->SetPadding(8, 4);

    m_scrollBarWidget = std::make_unique<widgets::ScrollBarWidget>();
    m_scrollBarWidget->SetBackgroundColour(0x1E1E1E);
    m_scrollBarWidget->SetTextColour(0x666666);
    m_scrollBarWidget->SetBorderLeft(true);
    m_scrollBarWidget->SetPadding(2);
}

// Equal bounds return before the dirty mark, so Draw can call this each frame without a new layout
// and row count each time.
void QuellClientConsoleUI::SetBounds(const math::Rect<int>& bounds) {
    if (bounds.x == m_bounds.x && bounds.y == m_bounds.y && bounds.width == m_bounds.width &&
        bounds.height == m_bounds.height)
        return;
    m_bounds = bounds;
    m_layoutDirty = true;
}

// Without a font the outputs keep what the caller put there, so callers start them at 0. With one,
// the text is wrapped at the output's content width: 3 rows of 14 pixels give 42 pixels.
void QuellClientConsoleUI::MeasureLine(int32_t& rows, int32_t& pixels, const console::Line& line) const {
    if (!m_font) return;
    rows = m_font->PredictLinesMultiline(StringView(line.m_text.data(), line.m_text.size()), GetTextExtentWidth());
    pixels = rows * GetLineHeight();
}

void QuellClientConsoleUI::OnHistoryEntryAdded(const console::Line& line, bool droppedOldest) {
    int32_t rows = 0, pixels = 0;
    MeasureLine(rows, pixels, line);
    m_lines.push_front(line);
    // The totals grow before the scroll below, because SetBottomLine limits the position by
    // m_totalRows. Scrolled up by 5, a new line of 2 rows moves the position to 7.
    m_totalRows += rows;
    m_totalHeight += pixels;
    // Scrolled up, the same rows stay in view.
    if (m_bottomLine > 0) ScrollLines(rows);
    if (droppedOldest && !m_lines.empty()) m_lines.pop_back();
}

void QuellClientConsoleUI::OnHistoryCleared() {
    m_lines.clear();
    m_totalRows = 0;
}

void QuellClientConsoleUI::LayoutWidgets() {
    const math::Rect<int> r(m_bounds.x + 1, m_bounds.y + 1, m_bounds.width - 2, m_bounds.height - 2);
    const int32_t h = GetCommandLineHeight();
    m_outputWidget->Layout(r.x, r.y, r.width - kScrollBarWidth, r.height - h);
    m_commandLineWidget->Layout(r.x, r.y + r.height - h, r.width, h);
    m_scrollBarWidget->Layout(r.x + r.width - kScrollBarWidth, r.y, kScrollBarWidth, r.height - h);
    // Has to follow the output widget's Layout, whose content width decides how the lines wrap.
    RecalculateLinesLayout();
    m_layoutDirty = false;
}

void QuellClientConsoleUI::RecalculateLinesLayout() {
    int32_t totalRows = 0, totalHeight = 0;
    for (const console::Line& line : m_lines) {
        int32_t rows = 0, pixels = 0;
        MeasureLine(rows, pixels, line);
        totalRows += rows;
        totalHeight += pixels;
    }
    m_totalRows = totalRows;
    m_totalHeight = totalHeight;
}

// With 50 rows and 12 on screen, a request for 100 ends at 38, where the oldest row is in view. An
// unchanged position returns without touching the scroll bar.
void QuellClientConsoleUI::SetBottomLine(int32_t line) {
    const int32_t value = std::min(m_totalRows - GetOnScreenLines().first, std::max(0, line));
    if (value == m_bottomLine) return;
    m_bottomLine = value;
    OnBottomLineChanged();
}

// The bar's value runs against the row count: 1 at the newest rows, 0 at the oldest. With 38
// scrollable rows, position 19 gives 0.5. The test also keeps the divisor above 0.
void QuellClientConsoleUI::OnBottomLineChanged() {
    const int32_t onScreen = GetOnScreenLines().first;
    if (onScreen < m_totalRows)
        m_scrollBarWidget->Value(1.0f - float(m_bottomLine) / float(m_totalRows - onScreen));
}

void QuellClientConsoleUI::ScrollLines(int32_t n) {
    const int32_t onScreen = GetOnScreenLines().first;
    SetBottomLine(std::max(0, std::min(m_bottomLine + n, m_totalRows - onScreen + 1)));
}

void QuellClientConsoleUI::PageUp() { SetBottomLine(m_bottomLine + GetOnScreenLines().first); }
void QuellClientConsoleUI::PageDown() { SetBottomLine(m_bottomLine - GetOnScreenLines().first); }
// Asks for more than can be scrolled and leaves the limit to SetBottomLine.
void QuellClientConsoleUI::Home() { SetBottomLine(m_totalRows); }
void QuellClientConsoleUI::End() { SetBottomLine(0); }

math::Rect<int> QuellClientConsoleUI::GetUISafeArea() const { return m_client.GetUISafeArea(); }

// The context is kept between frames and rebuilt when another canvas object is passed. A font set
// with SetFont goes before the one from the client's assets.
widgets::DrawContext& QuellClientConsoleUI::GetDrawContext(graphics::Pix2D& canvas) {
    if (!m_drawContext || &m_drawContext->GetCanvas() != &canvas) {
        shared_ptr<jstring::PixfontGeneric> font = m_font;
        if (!font) {
            const FontMap& fonts = m_client.GetAssetLoader().GetAssets().GetFontMap();
            const auto found = fonts.find(Font::VERDANA_11);
            if (found != fonts.end()) font = found->second;
        }
        m_drawContext = std::make_unique<widgets::DrawContext>(canvas, font);
    }
    return *m_drawContext;
}

int QuellClientConsoleUI::GetDrawnOpacity() const { return m_drawContext ? m_drawContext->GetOpacity() : -1; }

void QuellClientConsoleUI::Draw(bool focused) {
    if (graphics::Pix2D* canvas = m_client.GetFrameComposer().GetFrameTarget()) Draw(focused, *canvas);
}

void QuellClientConsoleUI::Draw(bool focused, graphics::Pix2D& canvas) {
    // Never past the safe area (a client without one, as in tests, has none).
    const math::Rect<int> safe = GetUISafeArea();
    // The clipped rectangle is stored as the new bounds, so a window cut by a smaller safe area
    // keeps the cut size when the area grows again.
    if (safe.width > 0 && safe.height > 0) SetBounds(Intersect(m_bounds, safe));
    // Comes before the heights are read, since it refreshes both the output's height and
    // m_totalHeight.
    if (m_layoutDirty) LayoutWidgets();
    const int32_t height = GetConsoleHeight();
    if (height < m_totalHeight) {
        m_scrollBarWidget->SetThumbRelativeHeight(float(height) / float(m_totalHeight));
        if (!m_scrollBarWidget->ThumbIsVisible()) {
            // A thumb about to appear is placed from m_bottomLine first; after that it is moved
            // only when the position changes or the pointer drags it.
            OnBottomLineChanged();
            m_scrollBarWidget->SetThumbVisible(true);
        }
    } else {
        m_scrollBarWidget->SetThumbVisible(false);
    }
    m_outputWidget->SetBottomLine(m_bottomLine);
    widgets::DrawContext& context = GetDrawContext(canvas);
    // Truncates: 0.85 becomes 216 and 0.5 becomes 127.
    context.SetOpacity(int(m_opacity * 255.0f));
    context.DrawRect(m_bounds, focused ? 0xA0A0FF : 0x666666);
    m_outputWidget->Draw(context);
    m_commandLineWidget->Draw(context);
    m_scrollBarWidget->Draw(context);
}

// The thumb is tested first because the right edge's band covers most of the scroll bar. With
// bounds (0, 0, 500, 200) and no thumb hit, (505, 195) resizes both ways, (505, 100) the width,
// (250, 190) the height although it lies over the command line, and (250, 100) moves the window.
ConsoleDragType QuellClientConsoleUI::GetDragTypeAtPosition(const math::Point<int>& p) const {
    if (m_scrollBarWidget->ThumbIsVisible()) {
        const math::Rect<int>& thumb = m_scrollBarWidget->GetThumbBounds();
        if (p.x >= thumb.x && p.x < thumb.Right() && p.y >= thumb.y && p.y < thumb.Bottom())
            return CONSOLE_DRAG_SCROLL_THUMB;
    }
    const math::Rect<int>& b = m_bounds;
    const bool right = std::abs(p.x - b.Right()) <= kEdgeGrab && b.y - 16 <= p.y && p.y < b.Bottom() + 16;
    const bool bottom = std::abs(p.y - b.Bottom()) <= kEdgeGrab && b.x - 16 <= p.x && p.x < b.Right() + 16;
    if (right && bottom) return CONSOLE_DRAG_RESIZE_BOTH;
    if (right) return CONSOLE_DRAG_RESIZE_WIDTH;
    if (bottom) return CONSOLE_DRAG_RESIZE_HEIGHT;
    const math::Rect<int>& output = m_outputWidget->GetBounds();
    if (p.x >= output.x && p.x < output.Right() && p.y >= output.y && p.y < output.Bottom()) return CONSOLE_DRAG_MOVE;
    return CONSOLE_DRAG_NONE;
}

void QuellClientConsoleUI::HandlePointerDrag(ConsoleDragType type, const math::Point<int>& delta) {
    if (type == CONSOLE_DRAG_SCROLL_THUMB) {
        m_scrollBarWidget->MoveThumb(delta.y);
        const int32_t scrollable = std::max(m_totalRows - GetOnScreenLines().first, 0);
        // The reverse of OnBottomLineChanged: 38 scrollable rows at value 0.25 give row 29. It is
        // set directly, because SetBottomLine would write the rounded row back to the bar and
        // small drags would be lost.
        m_bottomLine = int32_t(std::lround(float(scrollable) * (1.0f - m_scrollBarWidget->Value())));
        return;
    }
    math::Rect<int> bounds = m_bounds;
    if (type == CONSOLE_DRAG_MOVE) {
        bounds.Translate(delta.x, delta.y);
        bounds.x = std::max(bounds.x, 0);
        bounds.y = std::max(bounds.y, 0);
        const math::Rect<int>& safe = m_client.GetSafeArea();
        // With the safe area ending at 800, a window 500 wide dragged to x 400 is put back to 300.
        if (safe.width > 0 && bounds.Right() > safe.Right()) bounds.x = safe.Right() - bounds.width;
        if (safe.height > 0 && bounds.Bottom() > safe.Bottom()) bounds.y = safe.Bottom() - bounds.height;
    }
    // The top left corner stays put and the size stops at the minimum: 210 wide dragged by -30
    // gives 200.
    if (type == CONSOLE_DRAG_RESIZE_WIDTH || type == CONSOLE_DRAG_RESIZE_BOTH)
        bounds.width = std::max(bounds.width + delta.x, m_minimumSize.x);
    if (type == CONSOLE_DRAG_RESIZE_HEIGHT || type == CONSOLE_DRAG_RESIZE_BOTH)
        bounds.height = std::max(bounds.height + delta.y, m_minimumSize.y);
    SetBounds(bounds);
}

std::string QuellClientConsoleUI::GetEntireBufferText() const {
    std::string text;
    text.reserve(1024);
    // The list is newest first, so walking it backwards gives reading order.
    for (auto it = m_lines.rbegin(); it != m_lines.rend(); ++it) {
        const char* p = it->m_text.c_str();
        const size_t n = it->m_text.size();
        for (size_t i = 0; i < n; ++i) {
            // Skips from an opening bracket to the next closing one; the loop's own increment then
            // steps past it. An opening bracket with no closing one after it is kept as text.
            if (p[i] == '<') {
                const char* close = static_cast<const char*>(std::memchr(p + i, '>', n - i));
                if (close != nullptr) {
                    i = size_t(close - p);
                    continue;
                }
            }
            text += p[i] == 8 ? '\n' : p[i];
        }
        text += '\n';
    }
    return text;
}

void QuellClientConsoleUI::CopyEntireBufferToClipboard() {
    const std::string text = GetEntireBufferText();
    // An empty buffer leaves the clipboard as it was.
    if (!text.empty()) Clipboard::SetText(text.c_str(), int(text.size()));
}

int32_t QuellClientConsoleUI::GetLineHeight() const { return m_font ? m_font->m_maxAscent + m_font->m_maxDescent : 0; }

int32_t QuellClientConsoleUI::GetCommandLineHeight() const {
    const widgets::Padding& padding = m_commandLineWidget->GetPadding();
    return GetLineHeight() + padding.top + padding.bottom;
}

int32_t QuellClientConsoleUI::GetConsoleHeight() const { return m_outputWidget->GetBounds().height; }

std::pair<int32_t, int32_t> QuellClientConsoleUI::GetOnScreenLines() const {
    const int32_t lineHeight = GetLineHeight();
    // Without a font the line height is 0, and this return prevents the division by it. Otherwise
    // an area of 178 with lines of 14 gives 12 rows and 10 pixels over.
    if (lineHeight <= 0) return {0, 0};
    const int32_t area = GetLinesAreaHeight();
    return {area / lineHeight, area % lineHeight};
}

int32_t QuellClientConsoleUI::GetTextExtentWidth() const { return m_outputWidget->GetContentBounds().width; }

}  // namespace tvk::quellmark
