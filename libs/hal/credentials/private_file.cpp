#include "hal/credentials/private_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "hal/file/replace_file.h"

namespace tvk {

namespace {

bool Fail(Error* err, int code) {
    if (err) err->SetCode(code);
    return false;
}

// The file is already a private regular file of this user holding exactly
// `text`. Replacing it with the same bytes would cost a forced write to the
// disk (an fsync: milliseconds, tens on a busy disk), which stores saved as
// they are loaded would pay at every start.
bool AlreadyHolds(const std::string& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    struct stat st {};
    bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 07777) == 0600 &&
                st.st_uid == ::geteuid() && st.st_size == static_cast<off_t>(text.size());
    size_t compared = 0;
    char buffer[4096];
    while (same && compared < text.size()) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || compared + size_t(n) > text.size()) {
            same = false;
            break;
        }
        same = text.compare(compared, size_t(n), buffer, size_t(n)) == 0;
        compared += size_t(n);
    }
    ::close(fd);
    return same;
}

}  // namespace

bool WritePrivateFile(const Filename& path, const std::string& text, Error* err) {
    const std::string target = path.c_str();
    if (AlreadyHolds(target, text)) {
        if (err) err->SetCode(0);
        return true;
    }
    return ReplaceFile(path, text, err, 0600);
}

bool ReadWholeFile(const Filename& path, std::string& out, Error* err) {
    out.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Fail(err, errno);
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int code = errno;
            ::close(fd);
            out.clear();
            return Fail(err, code);
        }
        if (n == 0) break;
        out.append(buffer, size_t(n));
    }
    ::close(fd);
    if (err) err->SetCode(0);
    return true;
}

}  // namespace tvk
