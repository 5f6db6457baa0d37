#pragma once
// An open file: a POSIX descriptor and the name it was opened with. Reads,
// writes, seeks, whole-line reads and advisory one-byte record locks (which
// belong to the process and end when the descriptor is closed).
#include <fcntl.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "hal/file/error.h"
#include "hal/file/filename.h"

namespace tvk {

// The mode new files get: 0644 plus the execute bits of path (0644 when the
// path cannot be examined).
int GetFilePermissionMode(const Filename& path);

class File {
public:
    static constexpr int32_t DEFAULT_OPEN_MODE = O_RDWR;
    static constexpr int32_t READONLY_OPEN_MODE = O_RDONLY;
    static constexpr int32_t DEFAULT_CREATE_MODE = O_RDWR | O_CREAT | O_TRUNC;
    static constexpr int32_t TEXT_OPEN_MODE = O_RDWR;
    static constexpr int32_t TEXT_CREATE_MODE = O_RDWR | O_CREAT | O_TRUNC;
    static constexpr int32_t DEFAULT_SHARE_MODE = 0;  // no effect here

    // Lines longer than this are returned in pieces by readline.
    static constexpr size_t READLINE_CHUNK = 1024;

    File() = default;
    File(const Filename& name, int flags, Error* err = nullptr);
    File(const Filename& name, Error* err);
    File(const char* path, int flags, Error* err = nullptr);
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();

    const Filename& GetFilename() const { return m_Filename; }

    // The file must be closed.
    bool open(int flags, Error* err = nullptr);
    // Read-write, created or truncated.
    bool create(Error* err = nullptr);
    bool isopen() const { return m_FileHandle != -1; }
    // False when already closed; the error holds the close call's result.
    bool close(Error* err = nullptr);

    // The end offset (the position is kept); negative on failure.
    int64_t length(Error* err = nullptr);
    bool seek(int64_t offset, int whence, Error* err = nullptr);
    // Cuts or extends the file to length bytes (the position is kept).
    bool truncate(int64_t length, Error* err = nullptr);
    int64_t tell() const;

    // Up to size bytes into buffer + offset; the count read, 0 on failure.
    size_t read(char* buffer, size_t size, size_t offset = 0, Error* err = nullptr);
    size_t read(uint8_t* buffer, size_t size, size_t offset = 0, Error* err = nullptr);
    size_t read(std::vector<uint8_t>& buffer, size_t size, size_t offset = 0, Error* err = nullptr);

    // The length when everything was written, else the count written (0 when
    // the call failed) with the error.
    size_t write(const char* data, size_t length, Error* err = nullptr);
    size_t write(const char* text, Error* err = nullptr);
    size_t write(const std::string& text, Error* err = nullptr);
    size_t write(const uint8_t* data, size_t length, Error* err = nullptr);

    // Non-blocking exclusive lock of the byte at offset (length 1 by every
    // caller).
    bool lock(int64_t offset, int64_t length, Error* err = nullptr);
    bool unlock(int64_t offset, int64_t length, Error* err = nullptr);
    // True when another process holds a lock there.
    bool islocked(int64_t offset, int64_t length, Error* err = nullptr);

    // The next line without its terminator ("\r", "\n" or "\r\n"); with no
    // terminator in the next 1024 bytes, those bytes (empty at the end).
    std::string readline();

    static void SetErrorCode(Error* err, int code) {
        if (err != nullptr) err->SetCode(code);
    }

private:
    bool OpenWith(int flags, Error* err);

    int32_t m_FileHandle = -1;
    Filename m_Filename;
};

}  // namespace tvk
