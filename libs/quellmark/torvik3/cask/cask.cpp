/*
 * Serves files out of one archive, whose table of groups holds for each group its packed bytes and
 * for each file its unpacked bytes. A fetch takes the unpacked bytes if held, else unpacks the
 * whole group, else asks the loader for the packed bytes and reports that the file is not loaded
 * yet, so callers ask again later. Names are turned into ids through hashes, and the two discard
 * flags decide whether packed bytes outlive unpacking and unpacked bytes outlive a fetch.
 */
#include "quellmark/torvik3/cask/cask.h"

#include <algorithm>
#include <cstring>

#include "cask/compression/cask_compression.h"
#include "cask/compression/group_chunk_table.h"
#include "logger/logger.h"
#include "quellmark/torvik3/cask/cask_loader.h"
#include "quellmark/torvik3/core/utils/cp1252_tools.h"

namespace tvk::quellmark::torvik3 {

namespace {

using core::stringtools::general::CP1252Tools;

int32_t NameHash(const char* name) { return CP1252Tools::ComputeLowerCp1252HashFromUtf8(name); }

// A null key and one whose four words are all 0 both count as no key; a single non-zero word is
// enough to make one.
bool IsKey(const CaskKeyWords* key) {
    return key != nullptr && ((*key)[0] | (*key)[1] | (*key)[2] | (*key)[3]) != 0;
}

}  // namespace

Cask::Cask(CaskLoader& loader, CaskArchiveId id, bool discardPacked, bool discardUnpacked, bool optional)
    : m_loader(loader),
      m_archiveId(id),
      m_discardPacked(discardPacked),
      m_discardUnpacked(discardUnpacked),
      m_optional(optional) {}

Cask::~Cask() = default;

// ---- lookups -------------------------------------------------------------

CaskStatus Cask::CheckAndLookupGroupId(CaskGroupId group, const GroupState** entry) const {
    // The unsigned cast folds two checks into one: the id -1 that failed name lookups return
    // becomes 4294967295, past the end of the table. Slots inside the table can still be invalid,
    // as ids may have gaps.
    if (uint32_t(group) >= m_groups.size() || !m_groups[size_t(group)].IsValid()) return StatusMissing();
    if (entry) *entry = &m_groups[size_t(group)];
    return StatusReady();
}

CaskStatus Cask::CheckAndLookupGroupIdAndFileId(CaskGroupId group, CaskFileId file, const GroupState** groupEntry,
                                                const FileState** fileEntry) const {
    const GroupState* g = nullptr;
    if (CheckAndLookupGroupId(group, &g) != StatusReady()) return StatusMissing();
    if (uint32_t(file) >= g->m_files.size() || !g->m_files[size_t(file)].IsValid()) return StatusMissing();
    // The outputs are written only on success, so a caller's pointers keep their old values on a
    // miss.
    if (groupEntry) *groupEntry = g;
    if (fileEntry) *fileEntry = &g->m_files[size_t(file)];
    return StatusReady();
}

// The hash alone decides, as the names themselves are not compared: two names with the same hash
// find the same group.
CaskGroupId Cask::LookupGroupByHash(int32_t hash) const {
    const auto it = m_groupNames.find(hash);
    return it == m_groupNames.end() ? -1 : it->second;
}

CaskGroupId Cask::GetGroupId(const char* name) const { return LookupGroupByHash(NameHash(name)); }

CaskFileId Cask::GetFileId(CaskGroupId group, const char* name) const {
    const GroupState* g = nullptr;
    if (CheckAndLookupGroupId(group, &g) != StatusReady()) return -1;
    const auto it = g->m_fileNames.find(NameHash(name));
    return it == g->m_fileNames.end() ? -1 : it->second;
}

CaskStatus Cask::GetGroupList(std::vector<int>& out) const {
    out.clear();
    const CaskStatus index = GetIndexIsLoaded();
    // The list was cleared first, so any status but ready comes with an empty list.
    if (index != StatusReady()) return index;
    for (size_t g = 0; g < m_groups.size(); ++g) {
        if (m_groups[g].IsValid()) out.push_back(int(g));
    }
    return StatusReady();
}

CaskStatus Cask::GetFileList(std::vector<int>& out, CaskGroupId group) const {
    out.clear();
    const CaskStatus index = GetIndexIsLoaded();
    if (index != StatusReady()) return index;
    const GroupState* g = nullptr;
    const CaskStatus lookup = CheckAndLookupGroupId(group, &g);
    if (lookup != StatusReady()) return lookup;
    // A valid group with no file slots is reported as not loaded rather than as an empty list.
    if (g->m_files.empty()) return StatusNotLoaded();
    for (size_t f = 0; f < g->m_files.size(); ++f) {
        if (g->m_files[f].IsValid()) out.push_back(int(f));
    }
    return StatusReady();
}

int Cask::GetGroupCount() const {
    int n = 0;
    for (const GroupState& g : m_groups) n += g.IsValid() ? 1 : 0;
    return n;
}

// This is the number of file slots, not of valid files: a loop over ids below it must expect gaps.
// An unknown group gives -1, so 0 still means a group without slots.
int Cask::GetFileIdLimit(CaskGroupId group) const {
    const GroupState* g = nullptr;
    return CheckAndLookupGroupId(group, &g) == StatusReady() ? int(g->m_files.size()) : -1;
}

bool Cask::GetGroupIsValid(CaskGroupId group) const { return CheckAndLookupGroupId(group) == StatusReady(); }

// An unknown group gives 0, which cannot be told from a stored 0; GetGroupIsValid tells them
// apart. The two getters below do the same.
int32_t Cask::GetGroupHash(CaskGroupId group) const {
    const GroupState* g = nullptr;
    return CheckAndLookupGroupId(group, &g) == StatusReady() ? g->m_nameHash : 0;
}

uint32_t Cask::GetGroupCrcInIndex(CaskGroupId group) const {
    const GroupState* g = nullptr;
    return CheckAndLookupGroupId(group, &g) == StatusReady() ? g->m_crc : 0;
}

int32_t Cask::GetGroupVersionInIndex(CaskGroupId group) const {
    const GroupState* g = nullptr;
    return CheckAndLookupGroupId(group, &g) == StatusReady() ? g->m_version : 0;
}

// ---- fetching --------------------------------------------------------------

CaskStatus Cask::FetchFile(CaskPacketPtr& out, CaskGroupId group, CaskFileId file, const CaskKeyWords* key, bool peek) {
    if (CheckAndLookupGroupIdAndFileId(group, file) != StatusReady()) return StatusMissing();
    GroupState& g = m_groups[size_t(group)];
    FileState& f = g.m_files[size_t(file)];
    // Unpacking fills every valid file of the group, so the first fetch does the work and fetches
    // of its other files usually end here.
    if (!f.m_bytes) {
        CaskStatus status = UnpackGroupData(group, key);
        if (status == StatusNotLoaded()) {
            const CaskStatus asked = m_loader.GetOrQueueGroupData(
                m_archiveId, group, CaskRequestParameters{CaskFetchPriority::URGENT, g.m_crc, g.m_version});
            // Tried again in the same call because the loader may have had the bytes at hand;
            // otherwise the status stays not loaded.
            if (asked == StatusReady()) status = UnpackGroupData(group, key);
            // Given up after failed checks: missing until the loader asks again.
            if (asked == StatusMissing()) return StatusMissing();
        }
        // Bytes that do not unpack without a key never will: the group is
        // missing rather than pending for ever.
        if (status == StatusMissing() && !IsKey(key)) return StatusMissing();
        // A failed unpack with a key ends here as not loaded, and since the packed bytes are kept,
        // a later call can bring another key.
        if (status != StatusReady() || !f.m_bytes) return StatusNotLoaded();
    }
    if (m_discardUnpacked && !peek) {
        // The table gives up its reference, so the next fetch of this file has to unpack the group
        // again, or ask the loader if the packed bytes are gone too.
        out = std::move(f.m_bytes);
        f.m_bytes.reset();
    } else {
        out = f.m_bytes;
    }
    // When the table keeps the packet, it is shared with the caller, so this resets the read
    // position for everyone holding it.
    out->SetPos(f.m_dataPos);
    return StatusReady();
}

CaskStatus Cask::FetchFile(CaskPacketPtr& out, int id, bool peek) {
    const CaskStatus index = GetIndexIsLoaded();
    if (index != StatusReady()) return index;
    // In an archive of one group the id names a file, otherwise a group: id 7 is file 7 of group 0
    // in the first case and file 0 of group 7 in the second.
    if (m_groups.size() == 1) return FetchFile(out, 0, id, nullptr, peek);
    const GroupState* g = nullptr;
    if (CheckAndLookupGroupId(id, &g) != StatusReady()) return StatusMissing();
    // Slots are counted, valid or not, so only a group with exactly one slot can be fetched by a
    // single id.
    if (g->m_files.size() != 1) {
        LOG_ERROR("Attempting to load id %d from cask %d, but that was ambiguous!", id, int(m_archiveId));
        return StatusMissing();
    }
    return FetchFile(out, id, 0, nullptr, peek);
}

CaskStatus Cask::GetFile(CaskPacketPtr& out, const char* group, const char* file, const CaskKeyWords* key) {
    const CaskGroupId g = GetGroupId(group);
    // An unknown group needs no check before this, as looking up a file in group -1 gives -1 as
    // well.
    const CaskFileId f = GetFileId(g, file);
    if (g == -1 || f == -1) return StatusMissing();
    return GetFile(out, g, f, key);
}

CaskStatus Cask::GetFile(CaskPacketPtr& out, const char* name) {
    // If some group has the name hash 0, the single name is taken as a file name, otherwise as a
    // group name.
    if (m_groupNames.count(0)) return GetFile(out, "", name);
    return GetFile(out, name, "");
}

bool Cask::RequestDownload(CaskGroupId group, CaskFileId file) {
    CaskPacketPtr out;
    // Only the status counts and the packet is let go on return. False covers both a missing file
    // and one that is not loaded yet.
    return PeekFile(out, group, file) == StatusReady();
}

bool Cask::RequestDownload(int id) {
    CaskPacketPtr out;
    return PeekFile(out, id) == StatusReady();
}

bool Cask::RequestDownload(const char* group, const char* file) {
    const CaskGroupId g = GetGroupId(group);
    const CaskFileId f = GetFileId(g, file);
    if (g == -1 || f == -1) return false;
    return RequestDownload(g, f);
}

bool Cask::RequestDownload(const char* name) {
    if (m_groupNames.count(0)) return RequestDownload("", name);
    return RequestDownload(name, "");
}

// Answered from the name tables alone, so nothing is requested or unpacked.
bool Cask::GetDoesFileExist(const char* group, const char* file) {
    const CaskGroupId g = GetGroupId(group);
    return g != -1 && GetFileId(g, file) != -1;
}

CaskStatus Cask::UnpackGroupData(CaskGroupId group, const CaskKeyWords* key) {
    GroupState& g = m_groups[size_t(group)];
    // This comes before the check for held files, so without packed bytes the answer is not loaded
    // even if every file is held.
    if (!g.m_packed) return StatusNotLoaded();
    size_t valid = 0;
    bool allHeld = true;
    for (const FileState& f : g.m_files) {
        if (!f.IsValid()) continue;
        ++valid;
        allHeld = allHeld && f.m_bytes;
    }
    // A group without valid files also returns here, so valid is at least 1 from now on. One file
    // handed out and dropped is enough to unpack the whole group again.
    if (allHeld) return StatusReady();

    CaskPacketPtr source = g.m_packed;
    // Clamped so that a data start beyond the packet leaves 0 bytes to unpack instead of a size
    // that wraps around.
    const uint64_t start = std::min<uint64_t>(g.m_dataStart, source->GetSize());
    // The first 5 bytes from the data start stay outside the deciphered range. With start 0 and
    // 100 bytes the range is 5 to 100; with 4 bytes it would be 5 to 4, and deciphering is
    // skipped.
    const unsigned long cipherStart = static_cast<unsigned long>(start + 5);
    const unsigned long cipherEnd = static_cast<unsigned long>(source->GetSize());
    bool decipheredInPlace = false;
    if (g.m_raw && IsKey(key) && cipherStart <= cipherEnd) {
        if (g.m_packed.use_count() == 2) {  // this table and `source`: decipher in place, once
            decipheredInPlace = true;
        } else {
            // Someone else holds these bytes too, so a copy is deciphered. The group's own bytes
            // stay enciphered and m_raw stays set, which means a later unpack needs the key again.
            source = tvk::make_shared<CaskPacket>(*g.m_packed);
        }
        source->tinyKeyDecrypt(*key, cipherStart, cipherEnd);
    }

    PacketBytes unpacked;
    if (CaskCompression::Decompress(source->GetDataPtr() + start, source->GetSize() - start, unpacked) !=
        CaskCompression::DECOMPRESSION_SUCCEEDED) {
        // A wrong key must not spoil the bytes for the right one.
        if (decipheredInPlace) source->tinyKeyEncrypt(*key, cipherStart, cipherEnd);
        LOG_WARN("Cask %d group %d does not unpack", int(m_archiveId), group);
        return StatusMissing();
    }
    // Deciphering the same bytes twice would ruin them, so the flag is cleared once they are known
    // to unpack. Later unpacks ignore the key.
    if (decipheredInPlace) g.m_raw = false;

    if (valid == 1) {
        // Taking the last slot relies on the file list ending at a valid file, which is then the
        // only one.
        FileState& only = g.m_files.back();
        only.m_bytes = tvk::make_shared<CaskPacket>(std::move(unpacked));
        only.m_dataPos = 0;
    } else {
        GroupChunkTable table;
        if (!table.Read(unpacked.data(), 0, unpacked.size(), uint32_t(valid))) {
            LOG_WARN("Cask %d group %d has a file layout that does not fit its %llu bytes", int(m_archiveId), group,
                     static_cast<unsigned long long>(unpacked.size()));
            return StatusMissing();
        }
        std::vector<CaskPacketPtr> files(valid);
        // A file may be spread over several chunks, so each has its own write position: chunks of
        // 10 and 6 bytes land at 0 and 10 of a 16-byte packet.
        std::vector<uint64_t> written(valid, 0);
        for (size_t i = 0; i < valid; ++i) files[i] = tvk::make_shared<CaskPacket>(table.Totals()[i]);
        table.ForEachChunk([&](uint32_t file, uint64_t from, uint64_t length) {
            if (length == 0) return;
            std::memcpy(files[file]->GetDataPtr() + written[file], unpacked.data() + from, length);
            written[file] += length;
        });
        // The layout numbers valid files without gaps: if slots 0, 2 and 5 are valid, they receive
        // packets 0, 1 and 2.
        size_t i = 0;
        for (FileState& f : g.m_files) {
            if (!f.IsValid()) continue;
            f.m_bytes = std::move(files[i++]);
            f.m_dataPos = 0;
        }
    }
    // Dropped only after every file is in place, as the failure paths above still need the packed
    // bytes for another try.
    if (m_discardPacked) g.m_packed.reset();
    return StatusReady();
}

// ---- index and progress ---------------------------------------------------------

CaskStatus Cask::GetIndexIsLoaded() const {
    if (!m_groups.empty()) return StatusReady();
    // A non-zero format with no groups is an index that lists nothing, which is acceptable only
    // for an optional archive. Format 0 means no index yet.
    if (m_indexFormat != 0) return m_optional ? StatusReady() : StatusMissing();
    return StatusNotLoaded();
}

int Cask::GetIndexPercentage() const {
    if (GetIndexIsReady()) return 100;
    return m_loader.GetIndexPercentage(m_archiveId);
}

int Cask::GetGroupLoadPercentage(CaskGroupId group) const {
    const GroupState* g = nullptr;
    if (CheckAndLookupGroupId(group, &g) != StatusReady()) return 0;
    // Held packed bytes count as complete whether or not they have been unpacked; without them the
    // loader's figure is used.
    if (g->m_packed) return 100;
    return m_loader.GetGroupLoadPercentage(m_archiveId, group);
}

int Cask::GetGroupLoadPercentage(const char* name) const {
    const CaskGroupId g = GetGroupId(name);
    return g == -1 ? 0 : GetGroupLoadPercentage(g);
}

int Cask::GetDataPercent() const {
    if (m_groups.empty()) return 0;
    uint64_t weighted = 0;
    uint64_t total = 0;
    for (size_t g = 0; g < m_groups.size(); ++g) {
        if (!m_groups[g].IsValid()) continue;
        // Groups weigh by their file slots. Three slots at 100 and one at 50 give 3000 + 500 out
        // of 4000, or 87 after rounding down. The factor 1000 makes the division by 100 exact.
        const uint64_t w = uint64_t(m_groups[g].m_files.size()) * 1000;
        weighted += uint64_t(GetGroupLoadPercentage(CaskGroupId(g))) * w / 100;
        total += w;
    }
    // Divided by the weights alone, so a fully held archive is at 100.
    return total == 0 ? 0 : int(weighted * 100 / total);
}

int Cask::GetGroupCountInCache() const { return m_loader.GetGroupCountInCache(m_archiveId); }

// ---- requests and memory ------------------------------------------------------

CaskStatus Cask::RequestGroupDownload(CaskGroupId group) {
    const GroupState* entry = nullptr;
    if (CheckAndLookupGroupId(group, &entry) != StatusReady()) return StatusMissing();
    if (entry->m_packed) return StatusReady();
    bool allHeld = true;
    // Covers groups whose packed bytes were dropped after unpacking: nothing needs loading while
    // all valid files are held.
    for (const FileState& f : entry->m_files) allHeld = allHeld && (!f.IsValid() || f.m_bytes);
    if (allHeld) return StatusReady();
    // The loader's answer is not used, so this call reports not loaded even if the bytes came at
    // once; the next call finds them through the checks above.
    m_loader.GetOrQueueGroupData(m_archiveId, group,
                                 CaskRequestParameters{CaskFetchPriority::URGENT, entry->m_crc, entry->m_version});
    return StatusNotLoaded();
}

bool Cask::RequestGroupDownload(const char* name) {
    const CaskGroupId g = GetGroupId(name);
    return g != -1 && RequestGroupDownload(g) == StatusReady();
}

CaskStatus Cask::RequestFullDownload() {
    if (m_groups.empty()) return StatusMissing();
    bool all = true;
    for (size_t g = 0; g < m_groups.size(); ++g) {
        // The loop goes on after a group that is not ready, so one call requests every group still
        // needed.
        if (m_groups[g].IsValid() && RequestGroupDownload(CaskGroupId(g)) != StatusReady()) all = false;
    }
    return all ? StatusReady() : StatusNotLoaded();
}

void Cask::UpdateCacheHint(CaskGroupId group) { m_loader.UpdateCacheHint(m_archiveId, group); }

void Cask::UpdateCacheHint(const char* name) {
    const CaskGroupId g = GetGroupId(name);
    if (g != -1) UpdateCacheHint(g);
}

void Cask::DiscardAllFiles() {
    for (size_t g = 0; g < m_groups.size(); ++g) DiscardFiles(CaskGroupId(g));
}

void Cask::DiscardFiles(CaskGroupId group) {
    if (!GetGroupIsValid(group)) return;
    // Only the table's references go. Packets already handed out stay alive with their holders,
    // and the next fetch unpacks again.
    for (FileState& f : m_groups[size_t(group)].m_files) f.m_bytes.reset();
}

void Cask::DiscardAllGroups() {
    for (GroupState& g : m_groups) {
        // Files already unpacked can still be fetched, as a fetch looks at them before the packed
        // bytes.
        if (g.IsValid()) g.m_packed.reset();
    }
}

}  // namespace tvk::quellmark::torvik3
