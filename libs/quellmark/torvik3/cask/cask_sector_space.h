#pragma once
// Which sectors of the classic cache's data file hold a stored chain and which
// are free to take. Rebuilt when the cache opens, from every index file in the
// folder: each entry's chain is walked with its headers checked, and a sector
// no entry reaches is free. With free space past a quarter of the file the
// rebuild compacts it: the sectors past the live size are copied into free
// sectors nearer the front, then what links to them (the sector before, or
// the index entry) is changed, then the file is cut, each step written before
// the next starts, so a kill at any moment leaves every chain whole on its old
// sectors or its new ones. The layout itself is unchanged.
#include <cstdint>
#include <set>
#include <vector>

#include "hal/file/filename.h"
#include "quellmark/torvik3/cask/buffered_random_access_file.h"

namespace tvk::quellmark::torvik3 {

// The 24-bit big-endian numbers of index entries and sector headers.
inline uint32_t CaskRead24(const uint8_t* p) { return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]; }
inline void CaskWrite24(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 16);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v);
}

class CaskSectorSpace {
public:
    static constexpr uint32_t MAX_SECTOR = 0xFFFFFF;
    static constexpr uint32_t SECTOR_SIZE = 520;
    static constexpr uint64_t Position(uint32_t sector) { return uint64_t(sector) * SECTOR_SIZE; }
    // Compaction: at least this many free sectors, and more than this share
    // (in percent) of the file.
    static constexpr uint32_t COMPACT_MIN_FREE_SECTORS = 64;
    static constexpr uint32_t COMPACT_FREE_PERCENT = 25;

    struct RebuildResult {
        uint32_t usedSectors = 0;
        uint32_t freeSectors = 0;  // after any compaction
        uint32_t movedSectors = 0;
        bool compacted = false;
    };

    // Before anything else reads or writes the folder's files: data is the
    // open data file of fileSectors sectors (sector 0 included).
    RebuildResult Rebuild(const Filename& dir, BufferedRandomAccessFile& data, uint32_t fileSectors);

    // Sectors for a chain of count sectors, in chain order: the lowest free
    // ones first, then new ones at the end of the file. Empty when the file
    // would pass the last sector.
    std::vector<uint32_t> Take(uint32_t count);
    // Gives back sectors that were taken but not written or not kept.
    void Give(const std::vector<uint32_t>& sectors);
    // Frees the stored chain of (archive, group) that starts at first, as far
    // as its headers match: the caller knows no entry reaches it any more.
    void FreeChain(BufferedRandomAccessFile& data, uint8_t archive, uint16_t group, uint32_t first, uint32_t size);

    // One past the last sector of the file.
    uint32_t End() const { return m_end; }
    size_t FreeCount() const { return m_free.size(); }

private:
    std::set<uint32_t> m_free;
    uint32_t m_end = 1;
};

}  // namespace tvk::quellmark::torvik3
