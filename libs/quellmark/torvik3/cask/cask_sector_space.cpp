/*
 * Keeps account of the free sectors in the cache's data file, handing them out and taking them
 * back. Rebuild comes first: it follows the chains the index files name, treats the sectors no
 * chain reaches as free and, when enough of the file is free, packs the used sectors to the front
 * and cuts the rest. Take, Give and FreeChain then work on what it leaves: m_free, the free sector
 * numbers, and m_end, one past the last sector. Sector 0 is never handed out, since a link of 0
 * means no sector.
 */
#include "quellmark/torvik3/cask/cask_sector_space.h"

#include <algorithm>
#include <map>
#include <string>
#include <unordered_map>

#include "hal/file/file.h"
#include "logger/logger.h"
#include "quellmark/torvik3/cask/cask_local_cache.h"

// Rebuild copies CaskLocalCache::SECTOR_SIZE bytes at offsets from this class's Position, so the
// two constants have to agree.
static_assert(tvk::quellmark::torvik3::CaskSectorSpace::SECTOR_SIZE == tvk::quellmark::torvik3::CaskLocalCache::SECTOR_SIZE);

namespace tvk::quellmark::torvik3 {

namespace {

// An empty group still takes one sector. Otherwise the size rounds up: SECTOR_DATA bytes fit in
// one sector, one byte more needs two.
uint32_t ChainSectors(uint32_t size) { return std::max<uint32_t>(1, (size + CaskLocalCache::SECTOR_DATA - 1) / CaskLocalCache::SECTOR_DATA); }

Filename IndexName(const Filename& dir, uint32_t archive) {
    return dir / (std::string(CaskLocalCache::INDEX_FILE_NAME) + std::to_string(archive));
}

// A missing, unopenable, empty or short-read file all give false; out may then hold unfinished
// contents, so it counts only on true.
bool ReadWhole(const Filename& name, std::vector<uint8_t>& out) {
    out.clear();
    if (!name.Exists()) return false;
    Error error;
    File file(name, File::READONLY_OPEN_MODE, &error);
    if (!file.isopen()) return false;
    const int64_t length = file.length();
    if (length <= 0) return false;
    out.resize(size_t(length));
    return file.read(out.data(), out.size()) == out.size();
}

// Where a used sector is linked from: the sector before it in its chain, or
// (for a chain's first sector) the index entry of its group.
struct EntryRef {
    uint32_t indexFile = 0;
    uint32_t group = 0;
};

// The used sectors that the folder's index files reach, with their links.
struct UsedMap {
    // Indexed by sector number and sized to m_end; WalkChains takes its upper bound from this
    // size.
    std::vector<uint8_t> used;
    std::vector<uint32_t> before;  // 0 for a chain's first sector
    std::unordered_map<uint32_t, EntryRef> heads;
    // Leaves out sector 0, which Rebuild marks as used separately.
    uint32_t count = 0;
};

void WalkChains(const Filename& dir, BufferedRandomAccessFile& data, UsedMap& map) {
    std::vector<uint8_t> entries;
    const uint32_t end = uint32_t(map.used.size());
    for (uint32_t archive = 0; archive <= 255; ++archive) {
        if (!ReadWhole(IndexName(dir, archive), entries)) continue;
        // An entry is 6 bytes, the size and then the first sector, 3 bytes each. A cut-off entry
        // at the end is ignored, and group numbers stop at 65535.
        const uint32_t groups = uint32_t(std::min<size_t>(entries.size() / 6, 65536));
        for (uint32_t group = 0; group < groups; ++group) {
            const uint32_t size = CaskRead24(&entries[size_t(group) * 6]);
            uint32_t sector = CaskRead24(&entries[size_t(group) * 6 + 3]);
            if (sector == 0 || size > CaskLocalCache::MAX_GROUP_SIZE) continue;
            const uint32_t parts = ChainSectors(size);
            uint32_t previous = 0;
            for (uint32_t part = 0; part < parts; ++part) {
                CaskLocalCache::BlockHeader header;
                // A sector already claimed ends the walk, so two chains never share one and a
                // chain that loops back stops. The header must also name this archive, group and
                // part, which catches a link into a sector that now belongs to another group.
                if (sector == 0 || sector >= end || map.used[sector] ||
                    !CaskLocalCache::DataFile::ReadBlockHeader(header, data, CaskSectorSpace::Position(sector)) ||
                    !header.Matches(int32_t(archive), int32_t(group), part)) {
                    break;  // the rest is not this chain's: a broken entry reads as missing
                }
                // Sectors claimed before a break stay used, so the intact front of a broken chain
                // is not counted as free.
                map.used[sector] = 1;
                ++map.count;
                map.before[sector] = previous;
                if (part == 0) map.heads[sector] = {archive, group};
                previous = sector;
                sector = header.m_next;
            }
        }
    }
}

}  // namespace

CaskSectorSpace::RebuildResult CaskSectorSpace::Rebuild(const Filename& dir, BufferedRandomAccessFile& data,
                                                        uint32_t fileSectors) {
    RebuildResult result;
    m_free.clear();
    // At least 1 even for an empty file, so sector 0 is accounted for and the first sector handed
    // out is 1.
    m_end = std::max<uint32_t>(1, fileSectors);
    UsedMap map;
    map.used.assign(m_end, 0);
    map.before.assign(m_end, 0);
    map.used[0] = 1;  // never part of a chain
    WalkChains(dir, data, map);
    result.usedSectors = map.count;
    const uint32_t free = m_end - 1 - map.count;
    // The packed file's size in sectors: the used ones and sector 0. Leaving the thresholds aside,
    // with m_end 10 and sectors 1, 2, 5, 8 and 9 used, free is 4 and live is 6; 8 moves to 3, 9
    // moves to 4, and the file is cut at 6.
    const uint32_t live = map.count + 1;
    // Both conditions must hold, so a small file with a high free share and a large one with a low
    // share are left alone. The products are 64-bit because a sector count times 100 can pass 32
    // bits.
    if (free >= COMPACT_MIN_FREE_SECTORS && uint64_t(free) * 100 > uint64_t(m_end) * COMPACT_FREE_PERCENT) {
        // Every used sector at or past the live size moves to the lowest free
        // one below it: there are exactly as many of those.
        std::vector<std::pair<uint32_t, uint32_t>> moves;
        std::unordered_map<uint32_t, uint32_t> movedTo;
        uint32_t to = 1;
        for (uint32_t from = live; from < m_end; ++from) {
            if (!map.used[from]) continue;
            while (map.used[to]) ++to;
            moves.emplace_back(from, to);
            movedTo[from] = to;
            map.used[to] = 1;  // taken (by a copy, until the cut frees the original)
            ++to;
        }
        // 1: the copies, their own links already on the copies.
        bool ok = true;
        for (const auto& [from, target] : moves) {
            uint8_t sector[CaskLocalCache::SECTOR_SIZE];
            if (!data.Read(sector, CaskLocalCache::SECTOR_SIZE, CaskSectorSpace::Position(from))) {
                ok = false;
                break;
            }
            // Bytes 4 to 6 of a sector hold the number of the next one. If that one moves too, the
            // copy gets its new number, while the original keeps the old link and still serves the
            // old chain.
            const auto next = movedTo.find(CaskRead24(sector + 4));
            if (next != movedTo.end()) CaskWrite24(sector + 4, next->second);
            if (!data.Write(sector, CaskLocalCache::SECTOR_SIZE, CaskSectorSpace::Position(target))) {
                ok = false;
                break;
            }
        }
        // Flushed before any link changes, so that no link is put in place ahead of the copy it
        // leads to.
        data.FlushToDisk();
        // 2: the links from what stays, in the data file and the index files.
        std::map<uint32_t, std::vector<std::pair<uint32_t, uint32_t>>> entryPatches;  // file -> (group, sector)
        for (const auto& [from, target] : moves) {
            if (!ok) break;
            // A chain's first sector is linked from an index entry. These patches are gathered per
            // index file, so each file is opened once.
            const auto head = map.heads.find(from);
            if (head != map.heads.end()) {
                entryPatches[head->second.indexFile].emplace_back(head->second.group, target);
                continue;
            }
            const uint32_t previous = map.before[from];
            // A predecessor that moved already carries the new link in its copy; only one that
            // stays put needs patching in place.
            if (movedTo.count(previous) != 0) continue;
            uint8_t link[3];
            CaskWrite24(link, target);
            ok = data.Write(link, 3, CaskSectorSpace::Position(previous) + 4);
        }
        data.FlushToDisk();
        for (const auto& [indexFile, patches] : entryPatches) {
            if (!ok) break;
            Error error;
            File file(IndexName(dir, indexFile), File::DEFAULT_OPEN_MODE, &error);
            ok = file.isopen();
            for (const auto& [group, target] : patches) {
                uint8_t link[3];
                CaskWrite24(link, target);
                // The 3 skips the entry's size field: group 10 has its sector number at offset 63.
                ok = ok && file.seek(int64_t(group) * 6 + 3, SEEK_SET) && file.write(link, 3) == 3;
            }
        }
        // 3: the cut, once nothing reaches past it.
        if (ok && data.Truncate(CaskSectorSpace::Position(live))) {
            m_end = live;
            result.compacted = true;
            result.movedSectors = uint32_t(moves.size());
            LOG_INFO("CASK cache compacted: %u sectors moved, %u free sectors cut", result.movedSectors, free);
        } else {
            // Old and new copies both stay taken; the next open tries again.
            for (const auto& [from, target] : moves) map.used[from] = 1;
            LOG_WARN("CASK cache compaction stopped; the file keeps its size");
        }
    }
    // After a compaction this finds nothing, as sectors 1 to live - 1 are all used.
    for (uint32_t sector = 1; sector < m_end; ++sector) {
        if (!map.used[sector]) m_free.insert(sector);
    }
    result.freeSectors = uint32_t(m_free.size());
    return result;
}

// Returns exactly count sectors, reused ones first and then new ones at the end of the file, or an
// empty vector when the file may not grow that far. With 2 free, m_end 100 and count 5, it adds
// 100, 101 and 102 and leaves m_end at 103.
std::vector<uint32_t> CaskSectorSpace::Take(uint32_t count) {
    std::vector<uint32_t> sectors;
    sectors.reserve(count);
    for (auto it = m_free.begin(); it != m_free.end() && sectors.size() < count;) {
        sectors.push_back(*it);
        it = m_free.erase(it);
    }
    const uint32_t more = count - uint32_t(sectors.size());
    // m_end + more - 1 is the highest number that would be handed out. On refusal the free sectors
    // already taken go back, so the call changes nothing.
    if (more != 0 && uint64_t(m_end) + more - 1 > MAX_SECTOR) {
        Give(sectors);
        return {};
    }
    for (uint32_t i = 0; i < more; ++i) sectors.push_back(m_end++);
    return sectors;
}

// Sector 0 and numbers past the end are ignored, but nothing checks whether a chain still uses a
// sector; the caller must know that.
void CaskSectorSpace::Give(const std::vector<uint32_t>& sectors) {
    for (const uint32_t sector : sectors) {
        if (sector != 0 && sector < m_end) m_free.insert(sector);
    }
}

// Follows the links stored in the data file, so it has to run before those sectors are
// overwritten. The file itself is not changed.
void CaskSectorSpace::FreeChain(BufferedRandomAccessFile& data, uint8_t archive, uint16_t group, uint32_t first,
                                uint32_t size) {
    uint32_t sector = first;
    const uint32_t parts = ChainSectors(std::min(size, CaskLocalCache::MAX_GROUP_SIZE));
    for (uint32_t part = 0; part < parts; ++part) {
        CaskLocalCache::BlockHeader header;
        // Stops at the first sector that is already free or whose header is not this chain's, so
        // another group's sectors are not freed through a stale link. Those freed before the stop
        // remain free.
        if (sector == 0 || sector >= m_end || m_free.count(sector) != 0 ||
            !CaskLocalCache::DataFile::ReadBlockHeader(header, data, CaskSectorSpace::Position(sector)) ||
            !header.Matches(archive, group, part)) {
            return;
        }
        m_free.insert(sector);
        sector = header.m_next;
    }
}

}  // namespace tvk::quellmark::torvik3
