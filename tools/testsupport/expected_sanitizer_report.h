#pragma once
// A process that is meant to end by a sanitizer's report (a test's own
// child that makes the fault on purpose, to see it reported) says so before
// it does, and the run's check of the reports (tools/sanitizer_reports.py)
// then excuses that process's report, and only it: "expected-<pid>" beside
// its report file, holding the words every report of it must hold. Where
// no run collects the reports (TVK_SANITIZER_LOG unset: a run by hand,
// whose reports go to the output), there is nothing to excuse and it does
// nothing.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace tvk::test {

// `what`: the words of the report's first line, as "heap-use-after-free".
// Whether the excuse was written (or none was needed).
inline bool ExpectSanitizerReport(const std::string& what) {
    const char* log = std::getenv("TVK_SANITIZER_LOG");
    if (log == nullptr || *log == '\0') return true;
    const std::string prefix = log;
    const std::string path = prefix.substr(0, prefix.rfind('/') + 1) + "expected-" + std::to_string(getpid());
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const std::string text = what + "\n";
    const bool written = write(fd, text.data(), text.size()) == ssize_t(text.size());
    return close(fd) == 0 && written;
}

}  // namespace tvk::test
