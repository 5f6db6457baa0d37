#pragma once
// The console's edit line pane: the prompt ">", the text, the selection on
// its highlight and a cursor that blinks with the logic tick (lit 14 ticks
// of every 30).
#include <cstdint>

#include "quellclient/debug/widgets/widget.h"

namespace tvk::game::console {
class CommandLine;
}

namespace tvk::quellmark::widgets {

class CommandLineWidget : public Widget {
public:
    // The line must outlive the widget.
    explicit CommandLineWidget(game::console::CommandLine& line) : m_commandLine(line) {}
    void SetHighlightColour(uint32_t colour) { m_highlightColour = colour; }
    void SetSelectedTextColour(uint32_t colour) { m_selectedTextColour = colour; }
    // The blink's tick; the application's logic tick unless set (tests).
    void SetTickForTesting(int64_t tick) { m_tickForTesting = tick; }

protected:
    void DrawContents(DrawContext& context) override;

private:
    game::console::CommandLine& m_commandLine;
    uint32_t m_highlightColour = 0xFF888888;
    uint32_t m_selectedTextColour = 0;
    int64_t m_tickForTesting = -1;
};

}  // namespace tvk::quellmark::widgets
