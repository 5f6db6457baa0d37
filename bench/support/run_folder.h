#pragma once
// A benchmark program's folder of files, made under $TMPDIR (else /tmp) at
// its first use and removed whole, with every benchmark's files, when the
// program ends (at the end of the run, or at an exit on the way there, after
// a benchmark stopped with an error such as a full disk).
//   const std::string& Folder() { static bench::RunFolder folder("tvk_cache_bench"); return folder.Path(); }
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace tvk::bench {

// Where a benchmark's temporary files go: $TMPDIR, else /tmp.
inline std::string TemporaryFilesTop() {
    const char* top = std::getenv("TMPDIR");
    return top != nullptr && *top != '\0' ? top : "/tmp";
}

class RunFolder {
public:
    explicit RunFolder(const char* name) : m_top(TemporaryFilesTop()) {
        std::string pattern = m_top + "/" + name + "_XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) m_path = pattern;
    }
    ~RunFolder() {
        if (m_path.empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    // Empty when none could be made.
    const std::string& Path() const { return m_path; }
    // Where it was to be made, for the message when it could not be.
    const std::string& Top() const { return m_top; }

private:
    std::string m_top;
    std::string m_path;
};

}  // namespace tvk::bench
