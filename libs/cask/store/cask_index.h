#pragma once
// An archive index of the newer asset store: which groups exist, each group's
// CRC, version, optional name hash, Whirlpool digest and packed size, and
// which file ids each group holds. Indexes arrive from servers and disk
// caches: a malformed one is refused (an error line, IsValid() false) and the
// caller asks for it again.
#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "bytepacking/packet.h"
#include "constants/constants.h"

namespace tvk {

using CaskDigest = std::array<uint8_t, 64>;

class CaskIndex {
public:
    static constexpr uint8_t FORMAT = 7;
    enum Flags : uint8_t { FLAG_NAMES = 1, FLAG_DIGESTS = 2, FLAG_SIZES = 4, FLAG_EXTRA = 8 };
    // Bounds on what one index may make the reader allocate: group ids and
    // the gaps in groups' file id lists. No archive comes near either.
    static constexpr uint32_t MAX_GROUP_ID_LIMIT = 1u << 20;
    static constexpr uint32_t MAX_MISSING_FILE_IDS = 1u << 20;
    static constexpr uint32_t MAX_FILE_COUNT = 0xFFFF;

    CaskIndex() = default;
    CaskIndex(uint32_t crc, const std::vector<uint8_t>& digest, Packet& data);
    // Checked form: refuses data whose CRC or digest differ from the expected
    // ones, or whose version is not `version`.
    CaskIndex(uint32_t expectedCrc, uint32_t crc, const std::vector<uint8_t>& expectedDigest,
              const std::vector<uint8_t>& digest, uint32_t version, Packet& data);
    // Carries only a CRC and version (answered for every group id).
    static CaskIndex CreateDummyIndex(uint32_t groupCount, uint32_t crc, uint32_t version);

    bool Init(uint32_t crc, const std::vector<uint8_t>& digest, Packet& data);
    // False (index left empty) for a malformed index. With checkVersion the
    // stored version must equal the version already held.
    bool LoadIndex(Packet& data, bool checkVersion);

    // Loaded whole, a dummy, or filled by the classic adapter.
    bool IsValid() const { return m_dummy || m_loaded || !m_groupVersions.empty(); }
    bool IsDummy() const { return m_dummy; }
    uint32_t GetCRC() const { return m_indexCrc; }
    const std::vector<uint8_t>& GetDigest() const { return m_indexDigest; }
    uint32_t GetVersion() const { return m_version; }
    uint32_t GetGroupCount() const { return m_groupCount; }
    const std::vector<uint32_t>& GetGroupList() const { return m_groupIds; }
    int32_t GetMainGroupID() const { return m_mainGroupId; }
    int32_t GetHighestGroupID() const { return m_highestGroupId; }
    uint64_t GetTotalPackedGroupSize() const { return m_totalPackedGroupSize; }

    bool DoesGroupExist(uint32_t group) const;
    int32_t GetGroupCRC(uint32_t group) const;
    int32_t GetGroupVersion(uint32_t group) const;
    uint32_t GetFileCount(uint32_t group) const;
    // Highest file id + 1.
    uint32_t GetMaximumFileID(uint32_t group) const;
    bool DoesFileExist(uint32_t group, uint32_t file) const;
    bool IsFileListContiguous(uint32_t group) const;
    // Position of the file in the group's file list; the file must exist.
    uint32_t GetFileIndex(uint32_t group, uint32_t file) const;
    bool GetFirstFileID(uint32_t group, uint32_t& file) const;
    // Only for groups whose file list has gaps (check IsFileListContiguous).
    void GetFileList(std::vector<uint32_t>& out, uint32_t group) const;
    const DataStatus* GetGroupIDFromHash(uint32_t& id, int32_t hash) const;
    bool HasGroupWhirlpools() const { return !m_groupDigests.empty(); }
    // Null when the index carries no digests or the group is past the table.
    const CaskDigest* GetGroupWhirlpool(uint32_t group) const;

    // h = h * 31 + c over the name's bytes as signed values.
    static int32_t NameHash(const char* name);

protected:
    // The classic store's adapter fills these from a classic index.
    // A group's missing file ids, rising, each with the count of missing
    // ids below it: recorded in order, so a sorted table rather than a tree.
    using MissingFiles = std::vector<std::pair<uint32_t, uint16_t>>;

    void Clear(bool keepIdentity);
    bool Fail(const char* why);
    const MissingFiles* GetMissingFiles(uint32_t group) const;
    // Records the gaps of one group's ascending file id list; false past the
    // missing-id budget.
    bool RecordMissingFiles(uint32_t slot, const std::vector<uint32_t>& ids, uint32_t& budget);
    // The group's place among the listed ones (the tables' index), or -1.
    int64_t Slot(uint32_t group) const;

    uint32_t m_indexCrc = 0;
    std::vector<uint8_t> m_indexDigest;
    uint32_t m_version = 0;
    bool m_dummy = false;
    bool m_loaded = false;
    uint32_t m_groupCount = 0;
    std::vector<uint32_t> m_groupIds;
    std::vector<int32_t> m_nameHashes;
    mutable std::map<int32_t, uint32_t> m_hashMap;
    int32_t m_mainGroupId = -1;
    int32_t m_highestGroupId = -1;
    uint64_t m_totalPackedGroupSize = 0;
    std::vector<int32_t> m_groupCrcs;
    std::vector<CaskDigest> m_groupDigests;
    std::vector<int32_t> m_groupVersions;
    std::vector<uint16_t> m_fileCounts;
    std::vector<MissingFiles> m_missingFiles;
};

}  // namespace tvk
