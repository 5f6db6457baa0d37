#pragma once
// Test helper: while it lives, every line the default logger writes is also
// recorded here, so a test can check what was logged. Lines may arrive from
// several threads at once.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace tvk::test {

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Whole lines in the order they were written.
    std::vector<std::string> Lines() const;
    bool Contains(const std::string& substr) const;
    // Number of lines that contain substr.
    size_t Count(const std::string& substr) const;
    void Clear();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace tvk::test
