#include "hal/credentials/private_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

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
    const std::string temporary = target + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return Fail(err, errno);
    // An earlier temporary file may have been left with another mode.
    int code = ::fchmod(fd, 0600) == 0 ? 0 : errno;
    size_t written = 0;
    while (code == 0 && written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) code = n < 0 ? errno : EIO;
        else written += size_t(n);
    }
    if (code == 0 && ::fsync(fd) != 0) code = errno;
    if (::close(fd) != 0 && code == 0) code = errno;
    if (code == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) code = errno;
    if (code != 0) {
        ::unlink(temporary.c_str());
        return Fail(err, code);
    }
    if (err) err->SetCode(0);
    return true;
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
