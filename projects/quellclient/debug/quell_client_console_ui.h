#pragma once
// The developer console's window: a translucent rectangle over the game with
// the output above, the command line below and a scroll bar on the right.
// It keeps its own copy of the console's lines (as the core's history
// listener), counts their rows in the console font to scroll by rows, moves
// and resizes under the pointer, and draws on the client's classic 2-D
// canvas through the widgets. Bounds are in scaled UI pixels. Logic thread.
#include <cstdint>
#include <list>
#include <memory>
#include <utility>

#include "console/console.h"
#include "math/geometry/point.h"
#include "math/geometry/rect.h"
#include "tvl/memory/shared_ptr.h"

namespace tvk::game::console {
class CommandLine;
}

namespace tvk::quellmark {

class Client;
namespace jstring {
class PixfontGeneric;
}
namespace graphics {
class Pix2D;
}
namespace widgets {
class CommandLineWidget;
class DrawContext;
class OutputWidget;
class ScrollBarWidget;
}  // namespace widgets

enum ConsoleDragType : int32_t {
    CONSOLE_DRAG_NONE = 0,
    CONSOLE_DRAG_MOVE = 1,
    CONSOLE_DRAG_RESIZE_HEIGHT = 2,
    CONSOLE_DRAG_RESIZE_WIDTH = 3,
    CONSOLE_DRAG_RESIZE_BOTH = 4,
    CONSOLE_DRAG_SCROLL_THUMB = 5,
};

class QuellClientConsoleUI : public console::HistoryListener {
public:
    static constexpr float FOCUSED_OPACITY = 0.85f;
    static constexpr float UNFOCUSED_OPACITY = 0.5f;

    QuellClientConsoleUI(Client& client, game::console::CommandLine& commandLine);
    ~QuellClientConsoleUI() override;

    void SetFont(shared_ptr<jstring::PixfontGeneric> font) { m_font = std::move(font); }
    void SetOpacity(bool focused) { m_opacity = focused ? FOCUSED_OPACITY : UNFOCUSED_OPACITY; }
    float GetOpacity() const { return m_opacity; }
    void SetBounds(const math::Rect<int>& bounds);
    const math::Rect<int>& GetBounds() const { return m_bounds; }
    const math::Rect<int>& GetDefaultBounds() const { return m_defaultBounds; }
    void SetBoundsToDefault(const math::Rect<int>& bounds) { m_defaultBounds = bounds; }
    void SetLayoutDirty() { m_layoutDirty = true; }

    void OnHistoryEntryAdded(const console::Line& line, bool droppedOldest) override;
    void OnHistoryCleared() override;

    // On the client's frame target (its pixel toolkit's canvas); the canvas
    // given otherwise.
    void Draw(bool focused);
    void Draw(bool focused, graphics::Pix2D& canvas);

    // Positive n scrolls towards older rows.
    void ScrollLines(int32_t n);
    void SetBottomLine(int32_t line);
    void Home();
    void End();
    void PageUp();
    void PageDown();

    ConsoleDragType GetDragTypeAtPosition(const math::Point<int>& p) const;
    void HandlePointerDrag(ConsoleDragType type, const math::Point<int>& delta);
    // Every line, oldest first, without mark-up, one a line.
    void CopyEntireBufferToClipboard();
    std::string GetEntireBufferText() const;

    int32_t GetLineHeight() const;
    int32_t GetCommandLineHeight() const;
    int32_t GetConsoleHeight() const;
    int32_t GetLinesAreaHeight() const { return GetConsoleHeight() - GetCommandLineHeight(); }
    // (rows that fit, pixels left over).
    std::pair<int32_t, int32_t> GetOnScreenLines() const;
    int32_t GetTextExtentWidth() const;

    int32_t GetBottomLine() const { return m_bottomLine; }
    int32_t GetTotalRows() const { return m_totalRows; }
    int32_t GetTotalHeight() const { return m_totalHeight; }
    const std::list<console::Line>& GetLines() const { return m_lines; }
    const widgets::ScrollBarWidget& GetScrollBar() const { return *m_scrollBarWidget; }
    widgets::CommandLineWidget& GetCommandLineWidget() { return *m_commandLineWidget; }
    const widgets::OutputWidget& GetOutputWidget() const { return *m_outputWidget; }
    // The last draw's opacity (0 to 255), -1 before the first.
    int GetDrawnOpacity() const;

private:
    void CreateWidgets(game::console::CommandLine& commandLine);
    void LayoutWidgets();
    void RecalculateLinesLayout();
    void MeasureLine(int32_t& rows, int32_t& pixels, const console::Line& line) const;
    void OnBottomLineChanged();
    math::Rect<int> GetUISafeArea() const;
    widgets::DrawContext& GetDrawContext(graphics::Pix2D& canvas);

    shared_ptr<jstring::PixfontGeneric> m_font;
    std::list<console::Line> m_lines;  // newest first
    int32_t m_bottomLine = 0;
    int32_t m_totalRows = 0;
    int32_t m_totalHeight = 0;
    bool m_layoutDirty = true;
    std::unique_ptr<widgets::DrawContext> m_drawContext;
    std::unique_ptr<widgets::OutputWidget> m_outputWidget;
    std::unique_ptr<widgets::CommandLineWidget> m_commandLineWidget;
    std::unique_ptr<widgets::ScrollBarWidget> m_scrollBarWidget;
    math::Rect<int> m_bounds {0, 0, 500, 200};
    math::Rect<int> m_defaultBounds {0, 0, 500, 200};
    math::Point<int> m_minimumSize {200, 100};
    float m_opacity = FOCUSED_OPACITY;
    Client& m_client;
};

}  // namespace tvk::quellmark
