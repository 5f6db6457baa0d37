/*
 * Wraps a POSIX descriptor in a movable owner whose handle is -1 while it is closed. Opening goes
 * through OpenWith; reads, writes, seeks and readline share the descriptor's one position, so
 * their order matters. Failures show in the return value, with the reason in the optional Error.
 * Several calls leave that record untouched on success, so it should hold 0 before them. Locks
 * cover byte ranges through fcntl.
 */
#include "hal/file/file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "core/assert.h"
#include "logger/logger.h"

namespace tvk {

// An existing file with mode 0700 gives 0100 | 0644 = 0744; one with 0600 gives 0644.
int GetFilePermissionMode(const Filename& path) {
    struct stat st;
    if (stat(path, &st) != 0) return 0644;
    return static_cast<int>((st.st_mode & 0111) | 0644);
}

File::File(const Filename& name, int flags, Error* err) : m_Filename(name) { open(flags, err); }

File::File(const Filename& name, Error* err) : m_Filename(name) { open(DEFAULT_OPEN_MODE, err); }

File::File(const char* path, int flags, Error* err) : m_Filename(path) { open(flags, err); }

// The members start out closed and unnamed, so the swap leaves other in that state.
File::File(File&& other) noexcept {
    std::swap(m_FileHandle, other.m_FileHandle);
    m_Filename.swap(other.m_Filename);
}

// The old descriptor is not closed here: other takes it over and closes it when it is destroyed.
File& File::operator=(File&& other) noexcept {
    std::swap(m_FileHandle, other.m_FileHandle);
    m_Filename.swap(other.m_Filename);
    return *this;
}

File::~File() {
    if (m_FileHandle != -1) ::close(m_FileHandle);
}

bool File::OpenWith(int flags, Error* err) {
    SetErrorCode(err, 0);
    // The mode counts only when this call creates the file. On failure the handle is -1 again, so
    // open may be retried.
    m_FileHandle = ::open(m_Filename.c_str(), flags, GetFilePermissionMode(m_Filename));
    if (m_FileHandle == -1) {
        SetErrorCode(err, errno);
        return false;
    }
    return true;
}

bool File::open(int flags, Error* err) {
    if (!TVK_VERIFY(m_FileHandle == -1)) return false;
    return OpenWith(flags, err);
}

bool File::create(Error* err) {
    if (!TVK_VERIFY(m_FileHandle == -1)) return false;
    return OpenWith(O_RDWR | O_CREAT | O_TRUNC, err);
}

bool File::close(Error* err) {
    SetErrorCode(err, 0);
    if (m_FileHandle == -1) return false;
    const int result = ::close(m_FileHandle);
    SetErrorCode(err, result);
    // Cleared even when close failed, so that the destructor does not close a number that may by
    // then belong to another file.
    m_FileHandle = -1;
    return result == 0;
}

int64_t File::length(Error* err) {
    if (!TVK_VERIFY_MSG(m_FileHandle != -1, "Tried to get length of invalid file")) return -1;
    // The size is found by moving to the end, so the position is saved first and put back after:
    // at 10 in a 50-byte file this returns 50 and leaves the position at 10.
    const off_t position = lseek(m_FileHandle, 0, SEEK_CUR);
    const off_t end = lseek(m_FileHandle, 0, SEEK_END);
    if (end < 0) {
        SetErrorCode(err, errno);
        return end;
    }
    lseek(m_FileHandle, position, SEEK_SET);
    return end;
}

bool File::truncate(int64_t length, Error* err) {
    if (!TVK_VERIFY_MSG(m_FileHandle != -1, "Tried to truncate invalid file")) return false;
    if (ftruncate(m_FileHandle, static_cast<off_t>(length)) != 0) {
        SetErrorCode(err, errno);
        return false;
    }
    return true;
}

bool File::seek(int64_t offset, int whence, Error* err) {
    if (!TVK_VERIFY_MSG(m_FileHandle != -1, "Tried to seek in invalid file")) return false;
    if (lseek(m_FileHandle, static_cast<off_t>(offset), whence) < 0) {
        SetErrorCode(err, errno);
        return false;
    }
    return true;
}

int64_t File::tell() const { return lseek(m_FileHandle, 0, SEEK_CUR); }

// The offset shifts the place in buffer, not in the file. A result of 0 means the end of the file
// or a failure; only err tells them apart, and success does not reset it.
size_t File::read(char* buffer, size_t size, size_t offset, Error* err) {
    if (!TVK_VERIFY_MSG(m_FileHandle != -1, "Tried to read from invalid file")) return 0;
    const ssize_t got = ::read(m_FileHandle, buffer + offset, size);
    if (got < 0) {
        SetErrorCode(err, errno);
        return 0;
    }
    return static_cast<size_t>(got);
}

size_t File::read(uint8_t* buffer, size_t size, size_t offset, Error* err) {
    return read(reinterpret_cast<char*>(buffer), size, offset, err);
}

size_t File::read(std::vector<uint8_t>& targetBuffer, size_t readBytes, size_t offset, Error* err) {
    if (!TVK_VERIFY_MSG(m_FileHandle != -1, "Tried to read from invalid file")) return 0;
    // The vector is never grown: with 10 bytes and offset 4, reading 6 fits exactly and 7 is
    // refused.
    if (!TVK_VERIFY(offset + readBytes <= targetBuffer.size())) return 0;
    return read(targetBuffer.data(), readBytes, offset, err);
}

size_t File::write(const char* data, size_t length, Error* err) {
    if (!TVK_VERIFY_MSG(m_FileHandle != -1, "Tried to write in invalid file")) return 0;
    SetErrorCode(err, 0);
    // A short write is followed by one for the rest, whose failure then
    // gives the reason (a full disk: ENOSPC).
    size_t done = 0;
    while (done < length) {
        // Cleared so that a write of 0 bytes, which sets no errno, is reported as EIO. If 6 of 10
        // bytes are taken and the disk is then full, the result is 6 with ENOSPC.
        errno = 0;
        const ssize_t put = ::write(m_FileHandle, data + done, length - done);
        if (put > 0) {
            done += static_cast<size_t>(put);
            continue;
        }
        if (put < 0 && errno == EINTR) continue;
        SetErrorCode(err, errno != 0 ? errno : EIO);
        return done;
    }
    return length;
}

size_t File::write(const char* text, Error* err) { return write(text, text != nullptr ? std::strlen(text) : 0, err); }

size_t File::write(const std::string& text, Error* err) { return write(text.data(), text.size(), err); }

size_t File::write(const uint8_t* data, size_t length, Error* err) {
    return write(reinterpret_cast<const char*>(data), length, err);
}

namespace {

struct flock MakeLock(short type, int64_t offset, int64_t length) {
    struct flock fl;
    std::memset(&fl, 0, sizeof(fl));
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(offset);
    fl.l_len = static_cast<off_t>(length);
    return fl;
}

}  // namespace

// F_SETLK does not wait: a range held by another process fails at once with EACCES or EAGAIN. A
// write lock needs a descriptor open for writing.
bool File::lock(int64_t offset, int64_t length, Error* err) {
    struct flock fl = MakeLock(F_WRLCK, offset, length);
    if (fcntl(m_FileHandle, F_SETLK, &fl) != 0) {
        SetErrorCode(err, errno);
        return false;
    }
    return true;
}

bool File::unlock(int64_t offset, int64_t length, Error* err) {
    struct flock fl = MakeLock(F_UNLCK, offset, length);
    if (fcntl(m_FileHandle, F_SETLK, &fl) != 0) {
        SetErrorCode(err, errno);
        return false;
    }
    return true;
}

// F_GETLK puts the lock that would stand in the way into fl, or sets F_UNLCK when there is none.
// This process's own locks are not seen. False can also mean that the query failed, which err
// shows.
bool File::islocked(int64_t offset, int64_t length, Error* err) {
    struct flock fl = MakeLock(F_WRLCK, offset, length);
    if (fcntl(m_FileHandle, F_GETLK, &fl) != 0) {
        SetErrorCode(err, errno);
        return false;
    }
    return fl.l_type != F_UNLCK;
}

// Reads a whole chunk, then moves the position back to just behind the line: "ab\r\ncd" read from
// 0 returns "ab" and leaves the position at 4.
std::string File::readline() {
    if (!TVK_VERIFY_MSG(m_FileHandle != -1, "Tried to read from invalid file")) return std::string();
    const off_t start = lseek(m_FileHandle, 0, SEEK_CUR);
    char buffer[READLINE_CHUNK];
    const ssize_t got = ::read(m_FileHandle, buffer, sizeof(buffer));
    const size_t count = got > 0 ? static_cast<size_t>(got) : 0;
    for (size_t i = 0; i < count; ++i) {
        if (buffer[i] != '\r' && buffer[i] != '\n') continue;
        size_t next = i + 1;
        if (buffer[i] == '\r') {
            if (next < count) {
                if (buffer[next] == '\n') ++next;
            } else {
                // The '\r' ended the chunk: its '\n' may be the next byte, and
                // must not come back as an empty line.
                char following = 0;
                if (pread(m_FileHandle, &following, 1, start + static_cast<off_t>(next)) == 1 && following == '\n') {
                    ++next;
                }
            }
        }
        lseek(m_FileHandle, start + static_cast<off_t>(next), SEEK_SET);
        return std::string(buffer, i);
    }
    LOG_WARN("readline() could not find a line in the first 1024 bytes");
    // The position stays behind the bytes read, so the next call goes on from there. A last line
    // without a terminator ends here too.
    return std::string(buffer, count);
}

}  // namespace tvk
