#pragma once
// Test helpers for the disk tests: a temporary folder removed with everything
// in it at the end of the test, small file helpers, and a way to run a check
// as an unprivileged user (permission failures cannot be shown to root).
// Temporary files go under TMPDIR (each test program's own: test_seal.cpp),
// or /tmp where it is unset.
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace tvk::test {

// The folder temporary files are made in.
inline std::string TemporaryFilesFolder() {
    const char* given = std::getenv("TMPDIR");
    return given != nullptr && *given != '\0' ? given : "/tmp";
}

// A new file of its own in TemporaryFilesFolder() made from `name`, whose
// last six characters are XXXXXX, open for writing (closed by the caller);
// -1 when none could be made.
inline int MakeTemporaryFile(const std::string& name, std::string& path) {
    path = TemporaryFilesFolder() + "/" + name;
    return mkstemp(path.data());
}

class TempFolder {
public:
    explicit TempFolder(const char* base = nullptr) {
        std::string pattern = base != nullptr ? std::string(base) : TemporaryFilesFolder();
        pattern += "/tvk_files_XXXXXX";
        char* made = mkdtemp(pattern.data());
        if (made != nullptr) m_path = made;
    }
    ~TempFolder() {
        if (m_path.empty()) return;
        // Make everything writable first, then remove depth first.
        nftw(m_path.c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return chmod(p, 0777), 0; }, 16,
             FTW_PHYS);
        nftw(m_path.c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return ::remove(p), 0; }, 16,
             FTW_DEPTH | FTW_PHYS);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    bool Ok() const { return !m_path.empty(); }
    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& part) const { return m_path + "/" + part; }

private:
    std::string m_path;
};

inline bool WriteText(const std::string& path, const std::string& text, mode_t mode = 0644) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
    if (fd < 0) return false;
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return ok;
}

inline std::string ReadText(const std::string& path) {
    std::string out;
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return out;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof(buffer))) > 0) out.append(buffer, static_cast<size_t>(n));
    ::close(fd);
    return out;
}

inline bool PathExists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// Runs check as user "nobody" in a child process when the tests run as root,
// else right here. check returns "" when all held, or what went wrong.
inline std::string RunUnprivileged(const std::function<std::string()>& check) {
    if (geteuid() != 0) return check();
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return "pipe failed";
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        std::string result = (setgid(65534) == 0 && setuid(65534) == 0) ? check() : std::string("setuid failed");
        if (::write(pipeFds[1], result.data(), result.size()) < 0) _exit(2);
        _exit(0);
    }
    close(pipeFds[1]);
    std::string result;
    char buffer[512];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buffer, sizeof(buffer))) > 0) result.append(buffer, static_cast<size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) result += " (child failed)";
    return result;
}

}  // namespace tvk::test
