#pragma once
// The chunked layout of an unpacked group of F >= 2 files: the file bytes cut
// into C chunks (chunk 0 of every file in id order, then chunk 1, ...), then
// C x F signed big-endian 32-bit chunk-length deltas, chunk by chunk, then C as
// the last byte. Read checks the table against the bytes present: a negative
// chunk length or chunks reaching into the table reject the layout.
#include <cstdint>
#include <vector>

namespace tvk {

class GroupChunkTable {
public:
    // The layout in data[start, end) for fileCount files.
    bool Read(const uint8_t* data, uint64_t start, uint64_t end, uint32_t fileCount);

    // Total length of each file, in file order.
    const std::vector<uint64_t>& Totals() const { return m_totals; }
    uint64_t TotalBytes() const { return m_totalBytes; }

    // f(file, source offset into data, length) for every chunk in stored order.
    template <class F>
    void ForEachChunk(F&& f) const {
        uint64_t source = m_start;
        for (uint32_t chunk = 0; chunk < m_chunks; ++chunk) {
            int64_t running = 0;
            for (uint32_t file = 0; file < m_files; ++file) {
                running += Delta(chunk, file);
                f(file, source, uint64_t(running));
                source += uint64_t(running);
            }
        }
    }

private:
    int32_t Delta(uint32_t chunk, uint32_t file) const;

    const uint8_t* m_data = nullptr;
    uint64_t m_start = 0;
    uint64_t m_table = 0;
    uint32_t m_chunks = 0;
    uint32_t m_files = 0;
    uint64_t m_totalBytes = 0;
    std::vector<uint64_t> m_totals;
};

}  // namespace tvk
