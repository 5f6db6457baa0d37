/*
 * Passes console lines between two threads through two buffers under one mutex. Attach seeds the
 * printed buffer and then listens for more; TakePrinted empties it, while typed lines wait for
 * RunTypedLines.
 */
#include "quellclient/debug/engine_console_feed.h"

#include "core/assert.h"

namespace tvk::quellmark {

namespace {
// As many as the window's own history holds: older ones would fall out of it.
constexpr size_t kMaxWaitingLines = console::Console::MESSAGE_HISTORY_SIZE;
}  // namespace

EngineConsoleFeed& EngineConsoleFeed::Instance() {
    static EngineConsoleFeed feed;
    return feed;
}

EngineConsoleFeed::~EngineConsoleFeed() { TVK_ASSERT_MSG(m_console == nullptr, "the console detached first"); }

void EngineConsoleFeed::Attach(console::Console& console) {
    if (m_console == &console) return;
    if (m_console != nullptr) Detach(*m_console);
    m_console = &console;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_printed = Printed();
        // Tells the window to drop what it showed before, so the seeded lines replace its contents
        // instead of repeating them.
        m_printed.cleared = true;
        const console::Console::MessageHistory& history = console.GetMessageHistory();
        for (size_t i = 0; i < history.size(); ++i) m_printed.lines.push_back(history[i]);
    }
    console.AttachHistoryListener(this);
}

void EngineConsoleFeed::Detach(console::Console& console) {
    if (m_console != &console) return;
    console.DetachHistoryListener(this);
    m_console = nullptr;
    std::lock_guard<std::mutex> lock(m_lock);
    // Typed lines still waiting are dropped so they cannot run in a console attached later;
    // printed ones stay for the window to take.
    m_typed.clear();
}

void EngineConsoleFeed::RunTypedLines(console::Console& console) {
    if (m_console != &console) return;
    std::vector<std::string> typed;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Swapped out so the lock is free while the console works: printing calls back into
        // OnHistoryEntryAdded, which locks the same non-recursive mutex.
        typed.swap(m_typed);
    }
    for (const std::string& line : typed) console.QueueCommand(line.c_str(), "", -1, true);
}

void EngineConsoleFeed::SendTypedLine(StringView line) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_typed.emplace_back(line.data(), line.size());
}

EngineConsoleFeed::Printed EngineConsoleFeed::TakePrinted() {
    std::lock_guard<std::mutex> lock(m_lock);
    Printed taken = std::move(m_printed);
    // Moving leaves the cleared flag as it was, so it is reset here.
    m_printed = Printed();
    return taken;
}

void EngineConsoleFeed::OnHistoryEntryAdded(const console::Line& line, bool) {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_printed.lines.size() >= kMaxWaitingLines) m_printed.lines.erase(m_printed.lines.begin());
    m_printed.lines.push_back(line);
}

void EngineConsoleFeed::OnHistoryCleared() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_printed = Printed();
    m_printed.cleared = true;
}

}  // namespace tvk::quellmark
