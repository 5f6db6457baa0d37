#include "hal/file/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "hal/file/file.h"

namespace tvk {

bool ReplaceFile(const Filename& path, std::string_view bytes, Error* err, int mode) {
    const std::string target = path.c_str();
    const std::string temporary = target + ".tmp";
    // Truncating the file in place kept its mode; the replacement does too.
    bool setMode = mode != REPLACE_KEEPS_MODE;
    struct stat old {};
    if (!setMode && ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        mode = static_cast<int>(old.st_mode & 07777);
        setMode = true;
    }
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW,
                          setMode ? mode : GetFilePermissionMode(path));
    if (fd < 0) {
        File::SetErrorCode(err, errno);
        return false;
    }
    // A file left beside it by an earlier try may have had another mode.
    int code = setMode && ::fchmod(fd, static_cast<mode_t>(mode)) != 0 ? errno : 0;
    size_t written = 0;
    while (code == 0 && written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) code = n < 0 ? errno : EIO;
        else written += static_cast<size_t>(n);
    }
    // Without it a crash soon after the rename could leave the new name on
    // blocks never written.
    if (code == 0 && ::fsync(fd) != 0) code = errno;
    if (::close(fd) != 0 && code == 0) code = errno;
    if (code == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) code = errno;
    if (code != 0) ::unlink(temporary.c_str());
    File::SetErrorCode(err, code);
    return code == 0;
}

}  // namespace tvk
