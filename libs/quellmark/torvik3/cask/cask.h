#pragma once
// One classic archive: its index (groups with CRCs, versions, name hashes and
// file lists), the packed bytes of the groups its loader has delivered, and
// the files of unpacked groups, handed out as packets positioned at the
// file's first byte. A group not in memory is asked of the loader and the
// fetch answers NOTLOADED; callers ask again on a later tick. Used on the
// thread that ticks the loader only.
#include <cstdint>
#include <map>
#include <vector>

#include "quellmark/torvik3/cask/cask_types.h"

namespace tvk::quellmark::torvik3 {

class CaskLoader;

class Cask {
public:
    // Limits on what an index may ask for: group ids travel as 16 bits in
    // requests and on disk, and the file tables of one archive together are
    // bounded, so no index can size tables to gigabytes.
    static constexpr uint32_t MAX_GROUP_TABLE = 65536;
    static constexpr uint64_t MAX_FILE_ENTRIES = uint64_t(1) << 22;

    struct FileState {
        static constexpr uint64_t INVALID = ~uint64_t(0);
        int32_t m_nameHash = 0;
        uint64_t m_dataPos = INVALID;
        CaskPacketPtr m_bytes;
        bool IsValid() const { return m_dataPos != INVALID; }
    };

    struct GroupState {
        uint32_t m_crc = 0;
        int32_t m_version = -1;  // -1: the index does not list this id
        int32_t m_nameHash = 0;
        uint64_t m_dataStart = 0;
        bool m_raw = false;
        CaskPacketPtr m_packed;
        std::vector<FileState> m_files;
        std::map<int32_t, int32_t> m_fileNames;
        bool IsValid() const { return m_version != -1; }
    };

    Cask(CaskLoader& loader, CaskArchiveId id, bool discardPacked, bool discardUnpacked, bool optional);
    virtual ~Cask();
    Cask(const Cask&) = delete;
    Cask& operator=(const Cask&) = delete;

    CaskArchiveId GetArchiveId() const { return m_archiveId; }

    // ---- files ----
    // key: four XTEA words, or null (or all zero) for a group read as stored.
    CaskStatus FetchFile(CaskPacketPtr& out, CaskGroupId group, CaskFileId file, const CaskKeyWords* key, bool peek);
    CaskStatus GetFile(CaskPacketPtr& out, CaskGroupId group, CaskFileId file, const CaskKeyWords* key = nullptr) {
        return FetchFile(out, group, file, key, false);
    }
    CaskStatus PeekFile(CaskPacketPtr& out, CaskGroupId group, CaskFileId file) {
        return FetchFile(out, group, file, nullptr, true);
    }
    // A combined id: a file of group 0 when the archive has one group, else a
    // group of exactly one file.
    CaskStatus FetchFile(CaskPacketPtr& out, int id, bool peek);
    CaskStatus GetFile(CaskPacketPtr& out, int id) { return FetchFile(out, id, false); }
    CaskStatus PeekFile(CaskPacketPtr& out, int id) { return FetchFile(out, id, true); }
    CaskStatus GetFile(CaskPacketPtr& out, const char* group, const char* file, const CaskKeyWords* key = nullptr);
    // A file of the group with the empty name when there is one, else the
    // file with the empty name in the group of that name.
    CaskStatus GetFile(CaskPacketPtr& out, const char* name);

    bool RequestDownload(CaskGroupId group, CaskFileId file);
    bool RequestDownload(int id);
    bool RequestDownload(const char* group, const char* file);
    bool RequestDownload(const char* name);
    bool GetDoesFileExist(const char* group, const char* file);

    // ---- names and lists ----
    CaskGroupId GetGroupId(const char* name) const;
    CaskFileId GetFileId(CaskGroupId group, const char* name) const;
    CaskStatus GetGroupList(std::vector<int>& out) const;
    CaskStatus GetFileList(std::vector<int>& out, CaskGroupId group) const;
    int GetGroupCount() const;
    // One past the highest group id the index lists (0 before it is loaded).
    int GetGroupIdLimit() const { return static_cast<int>(m_groups.size()); }
    int GetFileIdLimit(CaskGroupId group) const;
    bool GetGroupIsValid(CaskGroupId group) const;
    int32_t GetGroupHash(CaskGroupId group) const;
    uint32_t GetGroupCrcInIndex(CaskGroupId group) const;
    int32_t GetGroupVersionInIndex(CaskGroupId group) const;
    CaskStatus CheckAndLookupGroupId(CaskGroupId group, const GroupState** entry = nullptr) const;
    CaskStatus CheckAndLookupGroupIdAndFileId(CaskGroupId group, CaskFileId file, const GroupState** groupEntry = nullptr,
                                              const FileState** fileEntry = nullptr) const;

    // ---- index and progress ----
    CaskStatus GetIndexIsLoaded() const;
    bool GetIndexIsReady() const { return GetIndexIsLoaded() == StatusReady(); }
    bool IsOptional() const { return m_optional; }
    void LoadEmpty() { m_indexFormat = -1; }
    int GetIndexPercentage() const;
    int GetGroupLoadPercentage(CaskGroupId group) const;
    int GetGroupLoadPercentage(const char* name) const;
    // 100 once every valid group is held.
    int GetDataPercent() const;
    int GetGroupCountInCache() const;
    uint32_t GetIndexCrc() const { return m_indexCrc; }
    int32_t GetIndexFormat() const { return m_indexFormat; }
    int32_t GetIndexVersion() const { return m_indexVersion; }

    // ---- requests and memory ----
    CaskStatus RequestGroupDownload(CaskGroupId group);
    CaskStatus UrgentFetch(CaskGroupId group) { return RequestGroupDownload(group); }
    bool RequestGroupDownload(const char* name);
    CaskStatus RequestFullDownload();
    void UpdateCacheHint(CaskGroupId group);
    void UpdateCacheHint(const char* name);
    void DiscardAllFiles();
    void DiscardFiles(CaskGroupId group);
    void DiscardAllGroups();

    // Test and tool access to the tables.
    const std::vector<GroupState>& GetGroups() const { return m_groups; }

protected:
    // READY, NOTLOADED (no packed bytes) or MISSING (the container does not
    // unpack or its file layout does not fit).
    CaskStatus UnpackGroupData(CaskGroupId group, const CaskKeyWords* key);
    CaskGroupId LookupGroupByHash(int32_t hash) const;

    CaskLoader& m_loader;
    CaskArchiveId m_archiveId;
    uint32_t m_indexCrc = 0;
    int32_t m_indexFormat = 0;
    int32_t m_indexVersion = 0;
    std::vector<GroupState> m_groups;
    std::map<int32_t, int32_t> m_groupNames;
    bool m_discardPacked;
    bool m_discardUnpacked;
    bool m_optional;
};

}  // namespace tvk::quellmark::torvik3
