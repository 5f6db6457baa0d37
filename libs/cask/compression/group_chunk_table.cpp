/*
 * Validates the chunk table at the end of an unpacked group and sums each file's length. Read
 * works backwards from the last byte, and ForEachChunk later walks the same deltas without checks,
 * so it may run only after Read returned true. The object keeps the data pointer and does not copy
 * the bytes, so they have to outlive it.
 */
#include "cask/compression/group_chunk_table.h"

#include "bytepacking/detail/byte_order.h"
#include "logger/logger.h"

namespace tvk {

int32_t GroupChunkTable::Delta(uint32_t chunk, uint32_t file) const {
    // Widened to 64 bits before multiplying, so a large index cannot wrap.
    return bytepacking::detail::LoadBE<int32_t>(m_data + m_table + 4 * (uint64_t(chunk) * m_files + file));
}

bool GroupChunkTable::Read(const uint8_t* data, uint64_t start, uint64_t end, uint32_t fileCount) {
    m_totals.clear();
    m_totalBytes = 0;
    if (fileCount == 0 || end <= start) {
        LOG_WARN("Cask group of %u files has no chunk table", fileCount);
        return false;
    }
    m_data = data;
    m_start = start;
    m_files = fileCount;
    m_chunks = data[end - 1];
    const uint64_t tableBytes = 4 * uint64_t(m_chunks) * fileCount;
    // Without this check m_table could land before start or wrap.
    if (tableBytes > end - 1 - start) {
        LOG_WARN("Cask group chunk table of %u chunks x %u files does not fit %llu bytes", m_chunks, fileCount,
                 static_cast<unsigned long long>(end - start));
        return false;
    }
    m_table = end - 1 - tableBytes;
    m_totals.assign(fileCount, 0);
    const uint64_t available = m_table - start;
    for (uint32_t chunk = 0; chunk < m_chunks; ++chunk) {
        // Deltas restart with each chunk: lengths 3 and 5 are stored as 3 and 2.
        int64_t running = 0;
        for (uint32_t file = 0; file < fileCount; ++file) {
            running += Delta(chunk, file);
            // Each chunk length is at most the bytes there are, so the 64-bit
            // sums cannot overflow.
            if (running < 0 || uint64_t(running) > available - m_totalBytes) {
                LOG_WARN("Cask group chunk %u of file %u has length %lld, outside the %llu file bytes", chunk, file,
                         static_cast<long long>(running), static_cast<unsigned long long>(available));
                m_totals.clear();
                m_totalBytes = 0;
                return false;
            }
            m_totals[file] += uint64_t(running);
            m_totalBytes += uint64_t(running);
        }
    }
    return true;
}

}  // namespace tvk
