#include "quellmark/torvik3/cask/buffered_random_access_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/assert.h"

namespace tvk::quellmark::torvik3 {

BufferedRandomAccessFile::~BufferedRandomAccessFile() { Close(); }

Error BufferedRandomAccessFile::Open(const Filename& filename, int flags, uint32_t pageSize, uint32_t maxPages) {
    Close();
    Error error;
    m_file = File(filename, flags, &error);
    if (!m_file.isopen() && error.GetCode() == ENOENT) {
        error = Error();
        m_file = File(filename, flags | O_CREAT, &error);
    }
    if (!m_file.isopen()) return error.IsError() ? error : Error(EIO);
    m_pageSize = pageSize == 0 ? 1 : pageSize;
    m_numPagesMax = maxPages;
    m_bufferOffset = 0;
    m_validLength = 0;
    m_bufferDirty = false;
    if (m_numPagesMax != 0) {
        // Sized at once but not cleared: the window starts empty, and its
        // pages become resident only as reads and writes fill them.
        m_buffer.resize(uint64_t(m_pageSize) * m_numPagesMax);
    } else if (!BufferAll()) {
        m_file.close();
        return Error(EIO);
    }
    return Error();
}

bool BufferedRandomAccessFile::ReadFile(uint8_t* dst, uint64_t length, uint64_t position, uint64_t& got) {
    got = 0;
    if (!m_file.seek(int64_t(position), SEEK_SET)) return false;
    while (got < length) {
        Error error;
        const size_t n = m_file.read(dst + got, size_t(length - got), 0, &error);
        if (error.IsError()) return false;
        if (n == 0) break;  // end of file
        got += n;
    }
    return true;
}

bool BufferedRandomAccessFile::WriteFile(const uint8_t* src, uint64_t length, uint64_t position) {
    Error error;
    if (!m_file.seek(int64_t(position), SEEK_SET, &error)) {
        m_writeError = error;
        return false;
    }
    if (m_file.write(src, size_t(length), &error) == length) return true;
    // A short write with no error of its own is the disk's room.
    m_writeError = error.IsError() ? error : Error(ENOSPC);
    return false;
}

bool BufferedRandomAccessFile::BufferAll() {
    const int64_t size = GetSize();
    if (size < 0) return false;
    m_buffer.assign(RoundUp(uint64_t(size)), 0);
    m_bufferOffset = 0;
    uint64_t got = 0;
    if (!ReadFile(m_buffer.data(), uint64_t(size), 0, got) || got != uint64_t(size)) return false;
    m_validLength = got;
    m_bufferDirty = false;
    return true;
}

bool BufferedRandomAccessFile::Read(uint8_t* dst, uint64_t length, uint64_t position) {
    if (!IsOpen()) return false;
    const uint64_t validEnd = m_bufferOffset + m_validLength;
    // The window's bytes may be newer than the file: take what it holds.
    if (position >= m_bufferOffset && position < validEnd) {
        const uint64_t held = std::min(length, validEnd - position);
        std::memcpy(dst, m_buffer.data() + (position - m_bufferOffset), held);
        if (held == length) return true;
        dst += held;
        length -= held;
        position += held;
    } else if (length == 0) {
        return true;
    }
    const uint64_t roundedEnd = RoundUp(position + length);
    if (m_numPagesMax == 0 && roundedEnd > m_buffer.size()) {
        // A read past the file's end fails whatever the buffer holds: it is
        // refused before the buffer grows, byte by byte, to where it asked
        // (an index entry of a high group lies some 400 KB in).
        const int64_t fileSize = GetSize();
        if (fileSize < 0 || position + length > uint64_t(fileSize)) return false;
        m_buffer.resize(roundedEnd, 0);
    }
    if (position >= validEnd && roundedEnd - m_bufferOffset <= m_buffer.size()) {
        // Extend the window from its valid end; the file is current there.
        uint64_t got = 0;
        if (!ReadFile(m_buffer.data() + m_validLength, roundedEnd - validEnd, validEnd, got)) return false;
        if (validEnd + got < position + length) return false;
        std::memcpy(dst, m_buffer.data() + (position - m_bufferOffset), length);
        m_validLength += got;
        return true;
    }
    TVK_ASSERT_MSG(m_numPagesMax != 0, "an unpaged file's buffer failed to cover the read");
    FlushToDisk();  // the file must be current before it is read directly
    if (length > m_pageSize) {
        uint64_t got = 0;
        return ReadFile(dst, length, position, got) && got == length;
    }
    m_bufferOffset = position;
    m_validLength = 0;
    uint64_t got = 0;
    if (!ReadFile(m_buffer.data(), m_pageSize, position, got)) return false;
    m_validLength = got;
    if (got < length) return false;
    std::memcpy(dst, m_buffer.data(), length);
    return true;
}

bool BufferedRandomAccessFile::Write(const uint8_t* src, uint64_t length, uint64_t position) {
    if (!IsOpen()) return false;
    if (length == 0) return true;
    const uint64_t end = position + length;
    if (m_numPagesMax == 0) {
        if (RoundUp(end) > m_buffer.size()) m_buffer.resize(RoundUp(end), 0);
        if (position > m_validLength) std::memset(m_buffer.data() + m_validLength, 0, position - m_validLength);
        std::memcpy(m_buffer.data() + position, src, length);
        m_validLength = std::max(m_validLength, end);
        m_bufferDirty = true;
        return true;
    }
    // Inside the window or continuing it without a gap: buffered.
    const uint64_t validEnd = m_bufferOffset + m_validLength;
    if (position >= m_bufferOffset && position <= validEnd && end - m_bufferOffset <= m_buffer.size()) {
        std::memcpy(m_buffer.data() + (position - m_bufferOffset), src, length);
        m_validLength = std::max(m_validLength, end - m_bufferOffset);
        m_bufferDirty = true;
        return true;
    }
    // Bytes of the window that do not reach the file fail this write too:
    // they belong to the same caller's record.
    if (!FlushToDisk()) return false;
    if (length < m_pageSize) {
        m_bufferOffset = position;
        std::memcpy(m_buffer.data(), src, length);
        m_validLength = length;
        m_bufferDirty = true;
        return true;
    }
    // Longer than a page: straight to the file; the flushed window is dropped
    // so it cannot hold bytes older than the file.
    m_bufferOffset = position;
    m_validLength = 0;
    return WriteFile(src, length, position);
}

bool BufferedRandomAccessFile::FlushToDisk() {
    const bool written =
        !m_bufferDirty || m_validLength == 0 || WriteFile(m_buffer.data(), m_validLength, m_bufferOffset);
    m_bufferDirty = false;
    return written;
}

void BufferedRandomAccessFile::InvalidateBuffers() {
    TVK_ASSERT_MSG(!m_bufferDirty, "buffers dropped before their changes were written");
    if (m_numPagesMax == 0) {
        BufferAll();  // whole-file mode keeps holding the whole file
        return;
    }
    m_validLength = 0;
}

int64_t BufferedRandomAccessFile::GetSize() {
    if (!IsOpen()) return -1;
    return m_file.length();
}

bool BufferedRandomAccessFile::Truncate(uint64_t length) {
    if (!IsOpen()) return false;
    FlushToDisk();
    m_validLength = 0;
    if (!m_file.truncate(int64_t(length))) return false;
    if (m_numPagesMax == 0) return BufferAll();
    return true;
}

void BufferedRandomAccessFile::Close() {
    if (m_file.isopen()) {
        FlushToDisk();
        m_file.close();
    }
    m_validLength = 0;
    m_bufferOffset = 0;
    m_bufferDirty = false;
}

}  // namespace tvk::quellmark::torvik3
