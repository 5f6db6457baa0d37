#pragma once
// The console's output pane: the newest line at the bottom, each line one
// row of 12 pixels whatever its length (longer text is clipped), scrolled up
// by the bottom line.
#include <cstdint>
#include <list>

#include "console/console.h"
#include "quellclient/debug/widgets/widget.h"

namespace tvk::quellmark::widgets {

class OutputWidget : public Widget {
public:
    static constexpr int32_t ROW_PITCH = 12;

    // The lines, newest first; they must outlive the widget.
    explicit OutputWidget(const std::list<console::Line>& lines) : m_lines(lines) {}
    void SetBottomLine(int32_t line) { m_bottomLine = line; }

protected:
    void DrawContents(DrawContext& context) override;

private:
    const std::list<console::Line>& m_lines;
    int32_t m_rowPitch = ROW_PITCH;
    int32_t m_bottomLine = 0;
};

}  // namespace tvk::quellmark::widgets
