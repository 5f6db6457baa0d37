#pragma once
// A file read and written through one buffered window of whole pages. With a
// page limit the window holds at most that many pages and moves; without one
// the whole file is held and the buffer grows with it. Written bytes reach
// the file on FlushToDisk (or when the window moves). One thread per handle.
// A paged window's storage is only touched as the file fills it: the classic
// store opens two windows of 5.2 MB over a data file that may hold far less.
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "hal/file/error.h"
#include "hal/file/file.h"
#include "hal/file/filename.h"

namespace tvk::quellmark::torvik3 {

// An allocator whose value-less resize leaves the new bytes as they come
// from the heap (a large block stays unmapped until written).
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <class U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

class BufferedRandomAccessFile {
public:
    BufferedRandomAccessFile() = default;
    ~BufferedRandomAccessFile();
    BufferedRandomAccessFile(const BufferedRandomAccessFile&) = delete;
    BufferedRandomAccessFile& operator=(const BufferedRandomAccessFile&) = delete;

    // A missing file is created. maxPages 0: the whole file is buffered.
    Error Open(const Filename& filename, int flags, uint32_t pageSize, uint32_t maxPages);
    bool IsOpen() const { return m_file.isopen(); }
    bool Read(uint8_t* dst, uint64_t length, uint64_t position);
    bool Write(const uint8_t* src, uint64_t length, uint64_t position);
    // Writes the window back when it holds unwritten bytes; false when that
    // write failed (its bytes are dropped; GetWriteError says why).
    bool FlushToDisk();
    // The system's answer to the last write to the file that failed (a full
    // disk: ENOSPC); no error before one has failed.
    const Error& GetWriteError() const { return m_writeError; }
    // Drops a clean window, so later reads see the file.
    void InvalidateBuffers();
    // The file's length on disk; -1 when it cannot be found.
    int64_t GetSize();
    // Writes the window back, then cuts the file to length bytes; later
    // reads see the cut file.
    bool Truncate(uint64_t length);
    bool BufferAll();
    void Close();

private:
    bool ReadFile(uint8_t* dst, uint64_t length, uint64_t position, uint64_t& got);
    bool WriteFile(const uint8_t* src, uint64_t length, uint64_t position);
    uint64_t RoundUp(uint64_t n) const { return (n + m_pageSize - 1) / m_pageSize * m_pageSize; }

    File m_file;
    uint32_t m_pageSize = 1;
    uint32_t m_numPagesMax = 0;
    // Bytes past the valid length are never read.
    std::vector<uint8_t, UninitialisedAllocator<uint8_t>> m_buffer;
    uint64_t m_bufferOffset = 0;
    uint64_t m_validLength = 0;
    bool m_bufferDirty = false;
    Error m_writeError;
};

}  // namespace tvk::quellmark::torvik3
