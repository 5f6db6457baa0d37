#pragma once
// The client's console as the engine console window shows it. The client's
// console belongs to the logic thread and the window to the render thread:
// the lines the client's console prints reach the window's own console
// through this feed, and the lines typed in the window come back to run in
// the client's console at its next tick, as if typed there. Both sides take
// what waits under one lock, once a tick or frame.
#include <mutex>
#include <string>
#include <vector>

#include "console/console.h"

namespace tvk::quellmark {

class EngineConsoleFeed : public console::HistoryListener {
public:
    // Lines printed (oldest first) since the last take; `cleared` when the
    // client's console emptied its history first.
    struct Printed {
        bool cleared = false;
        std::vector<console::Line> lines;
    };

    static EngineConsoleFeed& Instance();
    ~EngineConsoleFeed() override;

    // Logic thread. The console's present lines are sent first; attaching
    // again does nothing. The console must detach before it goes.
    void Attach(console::Console& console);
    void Detach(console::Console& console);
    bool IsAttached() const { return m_console != nullptr; }
    // Queues the lines typed in the window into the console they came for.
    void RunTypedLines(console::Console& console);

    // Render thread.
    void SendTypedLine(StringView line);
    Printed TakePrinted();

    void OnHistoryEntryAdded(const console::Line& line, bool droppedOldest) override;
    void OnHistoryCleared() override;

private:
    console::Console* m_console = nullptr;  // logic thread only
    std::mutex m_lock;                      // guards m_printed and m_typed
    Printed m_printed;
    std::vector<std::string> m_typed;
};

}  // namespace tvk::quellmark
