/*
 * Answers requests directly from prepared archive files. OpenCask opens a file and asks for its
 * index; loading that index walks the file once and notes where each valid group begins, and later
 * group fetches seek by those notes. Reads of one archive share its file position and
 * m_pageOffset, so ReadPacketPart2 must directly follow the ReadFirstPacketPage for the same
 * container. BlockingFetch turns a failed read into a missing status, while MainLogic drops the
 * request.
 */
#include "quellmark/torvik3/cask/cask_local_loader.h"

#include <unistd.h>

#include <algorithm>

#include "core/assert.h"
#include "logger/logger.h"

namespace tvk::quellmark::torvik3 {

// ---- archive files -------------------------------------------------------------

Error CaskLocalLoader::CaskLocal::Open(const Filename& name) {
    m_name = name;
    Error error;
    m_file = File(name, File::READONLY_OPEN_MODE, &error);
    return error;
}

// page must have room for PAGE_SIZE bytes. Success means that the whole container fits in the
// file, not that all of it has been read.
Error CaskLocalLoader::CaskLocal::ReadFirstPacketPage(uint8_t* page, uint32_t& size, uint32_t offset) {
    Error error;
    const int64_t length = m_file.length(&error);
    // A negative length may come without an error set, so a read error is supplied in that case.
    if (length < 0 || !m_file.seek(offset, SEEK_SET, &error)) return error.IsError() ? error : Error(ERROR_PACK_FILE_READ);
    m_pageOffset = offset;
    const int64_t remaining = length > int64_t(offset) ? length - int64_t(offset) : 0;
    const size_t want = size_t(std::min<int64_t>(remaining, int64_t(PAGE_SIZE)));
    // Five bytes are the least that hold the type and the length. An offset at or past the end
    // leaves nothing to read and fails here too.
    if (want < 5 || m_file.read(page, want, 0, &error) != want) return Error(ERROR_PACK_FILE_READ);
    // The length is stored high byte first: 00 00 00 01 2C is type 0 with 300 bytes, 305 in all.
    // Any other type adds four more, giving 309. The sum is kept in 64 bits so that a huge length
    // cannot wrap and pass the next test.
    const uint64_t stored = uint64_t(page[1]) << 24 | uint64_t(page[2]) << 16 | uint64_t(page[3]) << 8 | page[4];
    const uint64_t whole = (page[0] == 0 ? 5 : 9) + stored;
    if (whole > uint64_t(remaining) || whole > UINT32_MAX) return Error(ERROR_PACK_FILE_READ);
    size = uint32_t(whole);
    return Error();
}

Error CaskLocalLoader::CaskLocal::ReadPacketPart2(CaskPacket& packet, const uint8_t* page, uint32_t size) {
    packet = CaskPacket(size);
    // A container of 10000 bytes takes 4096 from the page and reads the other 5904 from
    // m_pageOffset + 4096.
    const uint32_t first = std::min<uint32_t>(size, uint32_t(PAGE_SIZE));
    std::copy(page, page + first, packet.GetDataPtr());
    if (size > first) {
        Error error;
        if (!m_file.seek(m_pageOffset + first, SEEK_SET, &error) ||
            m_file.read(packet.GetDataPtr() + first, size - first, 0, &error) != size - first) {
            return Error(ERROR_PACK_FILE_READ);
        }
    }
    return Error();
}

Error CaskLocalLoader::CaskLocal::LoadIndexDataFromFile() {
    uint8_t page[PAGE_SIZE];
    uint32_t size = 0;
    Error error = ReadFirstPacketPage(page, size, 0);
    if (error.IsError()) return error;
    CaskPacket index;
    error = ReadPacketPart2(index, page, size);
    if (error.IsError()) return error;
    if (!LoadIndex(std::move(index))) return Error(ERROR_PACK_FILE_READ);
    // The group count is known only once the index is loaded. Ids that are not valid keep a span
    // of offset 0 and size 0.
    m_spans.assign(GetGroups().size(), GroupSpan {});
    // Groups follow the index without gaps, so each start is the sum of the sizes before it. With
    // an index of 305 bytes and valid groups 0 and 2 of 100 and 50 bytes, the spans begin at 305
    // and 405.
    uint64_t offset = size;
    for (size_t g = 0; g < GetGroups().size(); ++g) {
        if (!GetGroups()[g].IsValid()) continue;
        // The sum is 64 bits wide, so an offset too large for the span is caught before it is
        // narrowed.
        if (offset > UINT32_MAX) return Error(ERROR_PACK_FILE_READ);
        uint32_t groupSize = 0;
        // Only the size is wanted here; the page contents are overwritten by the next group.
        error = ReadFirstPacketPage(page, groupSize, uint32_t(offset));
        if (error.IsError()) return error;
        m_spans[g] = GroupSpan {uint32_t(offset), groupSize};
        offset += groupSize;
    }
    return Error();
}

Error CaskLocalLoader::CaskLocal::LoadGroupDataFromFile(CaskPacket& packet, CaskGroupId group) {
    // Before the index is loaded m_spans is empty, so every id is refused. The cast refuses
    // negative ids as well.
    if (uint32_t(group) >= m_spans.size()) return Error(ERROR_INVALID_ARGUMENT);
    const GroupSpan& span = m_spans[size_t(group)];
    packet = CaskPacket(span.m_size);
    Error error;
    if (!m_file.seek(span.m_offset, SEEK_SET, &error) ||
        m_file.read(packet.GetDataPtr(), span.m_size, 0, &error) != span.m_size) {
        return Error(ERROR_PACK_FILE_READ);
    }
    return Error();
}

// ---- the loader ------------------------------------------------------------------

Error CaskLocalLoader::Initialize(const char** names, unsigned count, const Filename& baseDir) {
    TVK_ASSERT_MSG(count == unsigned(CaskArchiveId::ID_LIMIT) || count == 0, "numNames == CaskArchiveId::ID_LIMIT");
    m_casks.assign(CaskArchiveId::ID_LIMIT, shared_ptr<Cask>());
    m_names.assign(count, std::string());
    m_baseDir = baseDir;
    for (unsigned i = 0; i < count; ++i) {
        // Copied, so the caller's strings need not outlive this call. A null name stays an empty
        // string.
        if (names[i] != nullptr) m_names[i] = names[i];
    }
    return Error();
}

shared_ptr<Cask>& CaskLocalLoader::OpenCask(CaskArchiveId id, bool discardPacked, bool discardUnpacked, bool,
                                            bool optional, Error* error) {
    const size_t slot = size_t(int32_t(id));
    TVK_ASSERT(slot < m_casks.size());
    const std::string name = slot < m_names.size() ? m_names[slot] : std::string();
    const Filename file = m_baseDir.IsEmpty() ? Filename(name) : m_baseDir / name.c_str();
    // Slots are filled with CaskLocal objects, which the static_cast in GetLocalCask relies on.
    auto cask = tvk::make_shared<CaskLocal>(*this, id, discardPacked, discardUnpacked, optional);
    m_casks[slot] = cask;
    const Error opened = cask->Open(file);
    if (error != nullptr) *error = opened;
    if (opened.IsError()) {
        if (optional) {
            LOG_WARN("Could not open optional CASK %s", file.c_str());
            // An optional archive that cannot be opened stays in its slot as an empty one, whereas
            // a required one leaves the slot null, and the caller gets a reference to that null
            // pointer.
            cask->LoadEmpty();
        } else {
            LOG_ERROR("Could not open %s", file.c_str());
            m_casks[slot].reset();
        }
        return m_casks[slot];
    }
    // An index is requested as a group of the INDEXES archive, with the archive's own id as the
    // group id.
    QueueGroupKey({CaskArchiveId::INDEXES, int32_t(id)}, {CaskFetchPriority::URGENT, 0, 0});
    return m_casks[slot];
}

CaskStatus CaskLocalLoader::BlockingFetch(const CaskRequestKey& key, const CaskRequestParameters& params) {
    TVK_ASSERT_MSG((params.m_priority & CaskFetchPriority::URGENT) != 0,
                   "a blocking fetch must be urgent");
    if (key.m_archive == CaskArchiveId::INDEXES) {
        // The group id names the archive here: a key of INDEXES and 7 loads the index of archive
        // 7.
        CaskLocal* cask = GetLocalCask(key.m_group);
        return cask != nullptr && !cask->LoadIndexDataFromFile().IsError() ? StatusReady() : StatusMissing();
    }
    CaskLocal* cask = GetLocalCask(key.m_archive);
    if (cask == nullptr) return StatusMissing();
    auto packet = tvk::make_shared<CaskPacket>();
    if (cask->LoadGroupDataFromFile(*packet, key.m_group).IsError()) return StatusMissing();
    cask->SetGroupData(key.m_group, std::move(packet));
    return StatusReady();
}

bool CaskLocalLoader::MainLogic() {
    while (!m_requests.Empty()) {
        // Copied because Remove takes the entry out of the list, and key below refers to the copy.
        const CaskRequestList::Entry entry = *m_requests.begin();
        m_requests.Remove(entry.first);
        const CaskRequestKey& key = entry.first;
        if (key.m_archive == CaskArchiveId::INDEXES) {
            // The request is already off the list, so a failed load is not tried again here.
            if (CaskLocal* cask = GetLocalCask(key.m_group)) (void)cask->LoadIndexDataFromFile();
            continue;
        }
        CaskLocal* cask = GetLocalCask(key.m_archive);
        if (cask == nullptr) continue;
        auto packet = tvk::make_shared<CaskPacket>();
        if (cask->LoadGroupDataFromFile(*packet, key.m_group).IsError()) continue;
        // Urgent requests are answered by the blocking fetch and never stay
        // queued; prefetches of a local archive are not needed.
        if ((entry.second.m_priority & CaskFetchPriority::URGENT) != 0) {
            LOG_ERROR("How did we get here, shouldn't blocking fetch have picked this up?");
            cask->SetGroupData(key.m_group, std::move(packet));
        }
    }
    return true;
}

// Counts the groups that the index marks valid, without reading the file; an archive that is not
// open gives 0.
int CaskLocalLoader::GetGroupCountInCache(CaskArchiveId archive) {
    const CaskLocal* cask = GetLocalCask(archive);
    if (cask == nullptr) return 0;
    int count = 0;
    for (const Cask::GroupState& g : cask->GetGroups()) count += g.IsValid();
    return count;
}

}  // namespace tvk::quellmark::torvik3
