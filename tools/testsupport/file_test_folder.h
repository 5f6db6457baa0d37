#pragma once
// Test helpers for the disk tests: a temporary folder removed with everything
// in it at the end of the test, small file helpers, and a way to run a check
// as an unprivileged user (permission failures cannot be shown to root).
// Temporary files go under TMPDIR (each test program's own: test_seal.cpp),
// or /tmp where it is unset.
#include <fcntl.h>
#include <ftw.h>
#include <grp.h>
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

// Runs check from within `folder` (its working folder while it runs), as
// user "nobody" in a child process when the tests run as root, else right
// here; check names what it works on by paths relative to the folder
// ("./name"). check returns "" when all held, or what went wrong.
// The folder is opened before the rights are dropped, so a child reaches it
// however the folders above it are set: a TMPDIR below a folder only root
// may enter (a mktemp -d folder, pam_tmpdir's /tmp/user/0, root's home)
// would stop a path from the root at its first step. The folder itself and
// everything below it are still entered with nobody's rights: the child
// goes in after dropping them, with no group of root's left.
inline std::string RunUnprivileged(const std::string& folder, const std::function<std::string()>& check) {
    const int target = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (target < 0) return "cannot open " + folder;
    if (geteuid() != 0) {
        const int previous = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
        std::string result = previous < 0 ? "cannot open the working folder"
                             : fchdir(target) != 0 ? "cannot enter " + folder
                                                   : check();
        if (previous >= 0 && fchdir(previous) != 0) result += " (working folder not restored)";
        if (previous >= 0) close(previous);
        close(target);
        return result;
    }
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        close(target);
        return "pipe failed";
    }
    const pid_t child = fork();
    if (child < 0) {
        close(target);
        close(pipeFds[0]);
        close(pipeFds[1]);
        return "fork failed";
    }
    if (child == 0) {
        close(pipeFds[0]);
        std::string result;
        if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) {
            result = "setuid failed";
        } else if (fchdir(target) != 0) {
            result = "nobody cannot enter " + folder;
        } else {
            result = check();
        }
        if (::write(pipeFds[1], result.data(), result.size()) < 0) _exit(2);
        _exit(0);
    }
    close(target);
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
