/*
 * Parses an archive index into parallel tables and answers group and file lookups from them.
 * LoadIndex fills the tables in one pass, one entry per listed group in rising id order, and Slot
 * turns a group id into the place they share. A group's files are kept as a count plus the ids
 * that are missing, so a group without gaps needs no list. A dummy has no tables and answers a few
 * lookups from its CRC, version and group count. A refused index is left empty except for its CRC,
 * version and digest.
 */
#include "cask/store/cask_index.h"

#include <algorithm>
#include <cstring>

#include "core/assert.h"
#include "logger/logger.h"
#include "tvl/string/string_tools.h"

namespace tvk {

CaskIndex::CaskIndex(uint32_t crc, const std::vector<uint8_t>& digest, Packet& data) { Init(crc, digest, data); }

// The identity is stored before any check, so a refused index still reports it. LoadIndex needs
// m_version set beforehand, because it compares the version in the data with it.
CaskIndex::CaskIndex(uint32_t expectedCrc, uint32_t crc, const std::vector<uint8_t>& expectedDigest,
                     const std::vector<uint8_t>& digest, uint32_t version, Packet& data)
    : m_indexCrc(crc), m_indexDigest(digest), m_version(version) {
    if (expectedCrc != crc) {
        LOG_ERROR("CaskIndex: Invalid Cask Index CRC: %u", expectedCrc);
        return;
    }
    if (!digest.empty() && digest != expectedDigest) {
        LOG_ERROR("CaskIndex: Invalid Cask Index whirlpool");
        return;
    }
    LoadIndex(data, true);
}

// With no tables filled, DoesGroupExist is false for every group, while the CRC, version and file
// count lookups test m_dummy first. GetFileCount then gives groupCount whatever the group.
CaskIndex CaskIndex::CreateDummyIndex(uint32_t groupCount, uint32_t crc, uint32_t version) {
    CaskIndex index;
    index.m_groupCount = groupCount;
    index.m_indexCrc = crc;
    index.m_version = version;
    index.m_dummy = true;
    return index;
}

// The CRC and digest must be set before LoadIndex, whose opening Clear(true) carries them over.
// The version is taken from the data.
bool CaskIndex::Init(uint32_t crc, const std::vector<uint8_t>& digest, Packet& data) {
    m_indexCrc = crc;
    m_indexDigest = digest;
    return LoadIndex(data, false);
}

int32_t CaskIndex::NameHash(const char* name) {
    return name == nullptr ? 0 : stringtools::hash32(name, std::strlen(name));
}

// Assigning a fresh object resets every field, including the lazily built hash map, so the
// identity is saved first and put back after.
void CaskIndex::Clear(bool keepIdentity) {
    const uint32_t crc = m_indexCrc;
    const uint32_t version = m_version;
    std::vector<uint8_t> digest = std::move(m_indexDigest);
    *this = CaskIndex();
    if (keepIdentity) {
        m_indexCrc = crc;
        m_version = version;
        m_indexDigest = std::move(digest);
    }
}

// Drops tables that are only partly filled, so no lookup sees them. It returns false so that a
// caller can log, clear and leave in one statement.
bool CaskIndex::Fail(const char* why) {
    LOG_ERROR("CaskIndex: Rejected malformed index: %s", why);
    Clear(true);
    return false;
}

// The data is laid out by column: format, version, flags, group count, then one whole table after
// another for all groups. The order is id deltas, name hashes, CRCs, extra words, digests, sizes,
// versions, file counts and file id deltas. Flags decide whether the name, extra, digest and size
// tables are there, so reading one out of turn shifts all that follow.
bool CaskIndex::LoadIndex(Packet& data, bool checkVersion) {
    Clear(true);
    data.SetPos(0);
    data.ClearError();
    const uint8_t format = data.g1();
    if (format != FORMAT) {
        LOG_ERROR("CaskIndex: Invalid Cask Index file version: %d", int(format));
        return false;
    }
    const uint32_t version = data.g4();
    if (checkVersion && version != m_version) {
        LOG_ERROR("CaskIndex: Mismatched cask index version, got: %u", version);
        return false;
    }
    m_version = version;
    const uint8_t flags = data.g1();
    const uint32_t n = data.gSmart2or4();
    // Every listed group takes at least 11 bytes (delta, CRC, version, count).
    if (!data.Ok() || n > data.GetSpace() / 11) return Fail("group count past the data");

    m_groupIds.resize(n);
    // Ids are stored as steps from the one before: 0, 1, 3 gives 0, 1, 4. A zero step is allowed
    // only for the first, which keeps the ids strictly rising as Slot needs. The 64-bit sum cannot
    // wrap before the limit test.
    uint64_t id = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t delta = data.gSmart2or4();
        if (i > 0 && delta == 0) return Fail("repeated group id");
        id += delta;
        if (id >= MAX_GROUP_ID_LIMIT) return Fail("group id past the limit");
        m_groupIds[i] = static_cast<uint32_t>(id);
    }
    if (!data.Ok()) return Fail(data.ErrorText());
    m_groupCount = n;
    m_highestGroupId = n == 0 ? -1 : static_cast<int32_t>(m_groupIds.back());
    // The tables hold one entry per listed group, in the order of the ids: a
    // tiny index naming a high id must not cost a table up to that id.
    m_groupCrcs.assign(n, 0);
    m_fileCounts.assign(n, 0);
    if (flags & FLAG_DIGESTS) m_groupDigests.assign(n, CaskDigest{});

    const int32_t mainHash = NameHash("main");
    if (flags & FLAG_NAMES) {
        m_nameHashes.resize(n);
        for (uint32_t i = 0; i < n; ++i) {
            m_nameHashes[i] = data.g4s();
            if (m_nameHashes[i] == mainHash) m_mainGroupId = static_cast<int32_t>(m_groupIds[i]);
        }
    }
    for (uint32_t i = 0; i < n; ++i) m_groupCrcs[i] = data.g4s();
    // These words are not kept, but must be stepped over to reach the next table.
    if (flags & FLAG_EXTRA) data.Skip(uint64_t(n) * 4);
    if (flags & FLAG_DIGESTS) {
        for (uint32_t i = 0; i < n; ++i) data.gArrayBuffer(m_groupDigests[i].data(), 0, 64);
    }
    if (flags & FLAG_SIZES) {
        m_totalPackedGroupSize = 0;
        for (uint32_t i = 0; i < n; ++i) {
            // The cast to unsigned makes a size of 2^31 or more add to the total instead of
            // lowering it. The second value of each pair is read only to move past it.
            m_totalPackedGroupSize += static_cast<uint32_t>(data.g4s());
            data.g4s();
        }
    }
    // Held locally until the whole index has parsed, because a filled m_groupVersions alone makes
    // IsValid true.
    std::vector<int32_t> versions(n, -1);
    for (uint32_t i = 0; i < n; ++i) versions[i] = static_cast<int32_t>(data.g4());
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t count = data.gSmart2or4();
        // The limit keeps the count within the 16 bits of m_fileCounts.
        if (count > MAX_FILE_COUNT) return Fail("file count of 65536 or more");
        m_fileCounts[i] = static_cast<uint16_t>(count);
    }
    if (!data.Ok()) return Fail(data.ErrorText());

    // One allowance of missing ids is shared by all groups, so many groups with modest gaps cannot
    // together exceed it.
    uint32_t budget = MAX_MISSING_FILE_IDS;
    std::vector<uint32_t> ids;
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t count = m_fileCounts[i];
        // A file id takes at least two bytes, so a larger count cannot fit; testing first bounds
        // the resize.
        if (count > data.GetSpace() / 2) return Fail("file ids past the data");
        ids.resize(count);
        uint64_t file = 0;
        for (uint32_t f = 0; f < count; ++f) {
            const uint32_t delta = data.gSmart2or4();
            if (f > 0 && delta == 0) return Fail("repeated file id");
            file += delta;
            // An id this high would leave more than budget ids missing below it, so it is refused
            // before any gap is recorded.
            if (file >= uint64_t(count) + budget) return Fail("file id gaps past the limit");
            ids[f] = static_cast<uint32_t>(file);
        }
        if (!data.Ok()) return Fail(data.ErrorText());
        // Strictly rising ids whose last is count - 1 must be exactly 0 to count - 1, so nothing
        // needs recording. Ids 0, 2, 5 have count 3 but end at 5, so their gaps are recorded.
        if (count > 0 && ids.back() + 1 != count && !RecordMissingFiles(i, ids, budget)) {
            return Fail("file id gaps past the limit");
        }
    }
    m_groupVersions = std::move(versions);
    // Set only here: an archive of no groups is a loaded index too, and its
    // files are missing rather than forever on their way.
    m_loaded = true;
    return true;
}

namespace {

// A group's missing ids as the index keeps them (rising, each with the count
// of missing ids below it).
using MissingIds = std::vector<std::pair<uint32_t, uint16_t>>;

// The first missing id at or above file.
MissingIds::const_iterator FirstMissingFrom(const MissingIds& missing, uint32_t file) {
    return std::lower_bound(missing.begin(), missing.end(), file,
                            [](const std::pair<uint32_t, uint16_t>& entry, uint32_t id) { return entry.first < id; });
}

bool IsMissing(const MissingIds& missing, uint32_t file) {
    const auto found = FirstMissingFrom(missing, file);
    return found != missing.end() && found->first == file;
}

}  // namespace

// For ids 0, 2, 5 this stores (1,0), (3,1), (4,2): each missing id with the number of missing ids
// below it. The outer table is sized at the first gap, so an index without gaps leaves it empty.
// The test on running keeps that number from wrapping its 16 bits.
bool CaskIndex::RecordMissingFiles(uint32_t slot, const std::vector<uint32_t>& ids, uint32_t& budget) {
    if (m_missingFiles.empty()) m_missingFiles.resize(m_groupIds.size());
    MissingFiles& missing = m_missingFiles[slot];
    uint32_t next = 0;
    uint16_t running = 0;
    for (const uint32_t id : ids) {
        for (; next < id; ++next) {
            if (budget == 0 || running == 0xFFFF) return false;
            --budget;
            missing.emplace_back(next, running++);
        }
        next = id + 1;
    }
    return true;
}

int64_t CaskIndex::Slot(uint32_t group) const {
    // Ids rise strictly from 0 or more, so an id equal to its place means
    // every id up to it is listed: the common, gapless index needs no search.
    if (group < m_groupIds.size() && m_groupIds[group] == group) return group;
    // With ids 0, 1, 4, group 4 is found here at place 2, while group 2 lands on the entry 4 and
    // gives -1.
    const auto found = std::lower_bound(m_groupIds.begin(), m_groupIds.end(), group);
    if (found == m_groupIds.end() || *found != group) return -1;
    return found - m_groupIds.begin();
}

// Null means no recorded gaps, which is also the answer for a group that is not listed. Callers
// that need the difference must ask DoesGroupExist.
const CaskIndex::MissingFiles* CaskIndex::GetMissingFiles(uint32_t group) const {
    const int64_t slot = Slot(group);
    if (slot < 0 || size_t(slot) >= m_missingFiles.size() || m_missingFiles[size_t(slot)].empty()) return nullptr;
    return &m_missingFiles[size_t(slot)];
}

// A listed group whose stored version is -1 counts as absent.
bool CaskIndex::DoesGroupExist(uint32_t group) const {
    if (m_groupVersions.empty()) return false;
    const int64_t slot = Slot(group);
    return slot >= 0 && m_groupVersions[size_t(slot)] != -1;
}

int32_t CaskIndex::GetGroupCRC(uint32_t group) const {
    if (m_dummy) return static_cast<int32_t>(m_indexCrc);
    const int64_t slot = Slot(group);
    if (slot >= 0 && size_t(slot) < m_groupCrcs.size()) return m_groupCrcs[size_t(slot)];
    // A group the index does not list, below its highest id, has CRC 0.
    return m_highestGroupId >= 0 && group <= uint32_t(m_highestGroupId) ? 0 : -1;
}

int32_t CaskIndex::GetGroupVersion(uint32_t group) const {
    if (m_dummy) return static_cast<int32_t>(m_version);
    const int64_t slot = Slot(group);
    return slot >= 0 && size_t(slot) < m_groupVersions.size() ? m_groupVersions[size_t(slot)] : -1;
}

uint32_t CaskIndex::GetFileCount(uint32_t group) const {
    if (m_dummy) return m_groupCount;
    const int64_t slot = Slot(group);
    return slot >= 0 && size_t(slot) < m_fileCounts.size() ? m_fileCounts[size_t(slot)] : 0;
}

// Files present plus files missing make up the whole id range: ids 0, 2, 5 give 3 + 3 = 6.
uint32_t CaskIndex::GetMaximumFileID(uint32_t group) const {
    const int64_t slot = Slot(group);
    if (slot < 0 || size_t(slot) >= m_fileCounts.size()) return 0;
    const MissingFiles* missing = GetMissingFiles(group);
    return m_fileCounts[size_t(slot)] + (missing ? static_cast<uint32_t>(missing->size()) : 0);
}

bool CaskIndex::IsFileListContiguous(uint32_t group) const { return GetMissingFiles(group) == nullptr; }

bool CaskIndex::DoesFileExist(uint32_t group, uint32_t file) const {
    if (!DoesGroupExist(group) || file >= GetMaximumFileID(group)) return false;
    const MissingFiles* missing = GetMissingFiles(group);
    return missing == nullptr || !IsMissing(*missing, file);
}

// The position is the id less the number of missing ids below it, read from the first missing
// entry above. For ids 0, 2, 5, file 2 meets (3,1) and gives 2 - 1 = 1; file 5 is past all
// entries, so all 3 are below it and it gives 2.
uint32_t CaskIndex::GetFileIndex(uint32_t group, uint32_t file) const {
    if (!DoesGroupExist(group)) {
        TVK_ASSERT_ALWAYS("CaskIndex: GetFileIndex for group %u, which the index does not list", group);
        return 0;
    }
    const MissingFiles* missing = GetMissingFiles(group);
    if (missing == nullptr) return file;
    TVK_ASSERT(!IsMissing(*missing, file));
    const auto above = FirstMissingFrom(*missing, file);
    const uint32_t below = above == missing->end() ? static_cast<uint32_t>(missing->size()) : above->second;
    return file - below;
}

// For ids 2, 3, 5 the missing ids are 0, 1, 4: f steps to 2, where the run breaks. On a false
// return file is left untouched.
bool CaskIndex::GetFirstFileID(uint32_t group, uint32_t& file) const {
    if (!DoesGroupExist(group) || GetFileCount(group) == 0) return false;
    const MissingFiles* missing = GetMissingFiles(group);
    uint32_t f = 0;
    if (missing != nullptr) {
        // The missing ids in order: the first file is the first gap in them.
        for (auto it = missing->begin(); it != missing->end() && it->first == f; ++it) ++f;
    }
    file = f;
    return true;
}

void CaskIndex::GetFileList(std::vector<uint32_t>& out, uint32_t group) const {
    out.clear();
    if (!DoesGroupExist(group)) return;
    const MissingFiles* missing = GetMissingFiles(group);
    if (missing == nullptr) {
        TVK_ASSERT_ALWAYS(
            "CaskIndex: Fix caller to first check IsFileListContiguous() before trying to get a file list that is "
            "just a sequential list.");
    }
    const uint32_t limit = GetMaximumFileID(group);
    out.reserve(GetFileCount(group));
    // One walk through the missing ids, which are in order, alongside the ids.
    auto next = missing != nullptr ? missing->begin() : MissingFiles::const_iterator();
    for (uint32_t f = 0; f < limit; ++f) {
        // The null test must come first, since next is then a default iterator that belongs to no
        // vector and may not be compared.
        if (missing != nullptr && next != missing->end() && next->first == f) {
            ++next;
            continue;
        }
        out.push_back(f);
    }
}

const DataStatus* CaskIndex::GetGroupIDFromHash(uint32_t& id, int32_t hash) const {
    static const int32_t mainHash = NameHash("main");
    if (m_mainGroupId != -1 && hash == mainHash) {
        id = static_cast<uint32_t>(m_mainGroupId);
        return &DataStatus::READY;
    }
    // The map is built on the first lookup that gets this far, so this const method can write to
    // the index. If two groups share a hash, the later one wins.
    if (m_hashMap.empty() && !m_nameHashes.empty()) {
        for (size_t i = 0; i < m_nameHashes.size() && i < m_groupIds.size(); ++i) {
            m_hashMap[m_nameHashes[i]] = m_groupIds[i];
        }
    }
    const auto found = m_hashMap.find(hash);
    if (found == m_hashMap.end()) return &DataStatus::MISSING;
    id = found->second;
    return &DataStatus::READY;
}

// The pointer leads into the index's own table, so it must not be used after the index is
// reloaded, cleared or destroyed.
const CaskDigest* CaskIndex::GetGroupWhirlpool(uint32_t group) const {
    const int64_t slot = Slot(group);
    return slot >= 0 && size_t(slot) < m_groupDigests.size() ? &m_groupDigests[size_t(slot)] : nullptr;
}

}  // namespace tvk
