#pragma once
// One archive of the newer asset store: its id, how urgently it is fetched and
// opened, how its groups are encoded and cached, and the sizes the master
// index reports for it. The resource provider identifies an archive by the
// settings object its set holds, so requests pass that very object.
#include <cstdint>
#include <vector>

#include "cask/store/cask_constants.h"
#include "constants/constants.h"

namespace tvk {

class CaskArchiveSettings {
public:
    CaskArchiveSettings(uint32_t archiveId, const Priority* priority, int32_t openPriority, bool languageSpecific,
                        const EncodeType* encodeType, bool httpServed, CaskDiskCacheFormat format,
                        const char* localFileName);

    uint32_t GetArchiveID() const { return m_archiveId; }
    // NONE for an archive that may not be saved to disk, whatever its priority.
    const Priority* GetPrefetchPriority() const { return m_canSaveToDisk ? m_priority : &Priority::NONE; }
    int32_t GetOpenPriority() const { return m_openPriority; }
    bool GetPreloadEnabled() const { return m_preloadEnabled; }
    void SetPreloadEnabled(bool enabled) { m_preloadEnabled = enabled; }
    bool IsLangSpecific() const { return m_languageSpecific; }
    const EncodeType* GetEncodeType() const { return m_encodeType; }
    bool IsHTTPServed() const { return m_httpServed; }
    bool IsHTTPValidated() const { return m_httpValidated; }
    void SetHTTPValidated(bool validated) { m_httpValidated = validated; }
    CaskDiskCacheFormat GetDiskEncodeType() const { return m_diskCacheFormat; }
    bool GetCanSaveToDisk() const { return m_canSaveToDisk; }
    const char* GetLocalFileName() const { return m_localFileName; }
    uint32_t GetGroupIDLimit() const { return m_groupIdLimit; }
    void SetGroupIDLimit(uint32_t limit) { m_groupIdLimit = limit; }
    // 0: the whole archive is kept on disk; otherwise the bytes it may use.
    uint32_t GetDiskCacheSize() const { return m_diskCacheSize; }
    void SetDiskCacheSize(uint32_t bytes) { m_diskCacheSize = bytes; }
    uint32_t GetTotalSize() const { return m_totalSize; }
    void SetTotalSize(uint32_t size) { m_totalSize = size; }
    // 0 until a master index has given a total size; then the override when set.
    uint32_t GetPreloadSize() const;

private:
    uint32_t m_archiveId;
    const Priority* m_priority;
    int32_t m_openPriority;
    bool m_preloadEnabled = true;
    bool m_languageSpecific;
    const EncodeType* m_encodeType;
    bool m_httpServed;
    bool m_httpValidated = false;
    CaskDiskCacheFormat m_diskCacheFormat;
    bool m_canSaveToDisk = true;
    const char* m_localFileName;
    uint32_t m_groupIdLimit = 0;
    uint32_t m_diskCacheSize = 0;
    uint32_t m_totalSize = 0;
};

// The archives one provider serves, indexed by id; owns its settings.
class CaskArchiveSetSettings {
public:
    enum EnumDiskCacheSize : int { DISK_CACHE_SIZE_DEFAULT = 0 };

    CaskArchiveSetSettings() = default;
    ~CaskArchiveSetSettings();
    CaskArchiveSetSettings(const CaskArchiveSetSettings&) = delete;
    CaskArchiveSetSettings& operator=(const CaskArchiveSetSettings&) = delete;

    // Takes ownership; a second archive with the same id is a programming error.
    CaskArchiveSettings*& Add(CaskArchiveSettings& settings);
    // Null for an unused id; an id past the table is a programming error.
    CaskArchiveSettings* GetByArchiveID(uint32_t id) const;
    // Walks the archives in ascending id order: GetStart, then GetNext until null.
    CaskArchiveSettings* GetStart(int& cursor) const;
    CaskArchiveSettings* GetNext(int& cursor) const;
    uint32_t GetMaximumArchiveID() const { return m_highestArchiveId; }
    uint32_t GetTableSize() const { return static_cast<uint32_t>(m_archiveIDArray.size()); }

    void AddUpdateHandler() {}
    void ArchivesUpdated() {}
    void SetDiskCacheSize(EnumDiskCacheSize) {}

private:
    uint32_t m_highestArchiveId = 0;
    std::vector<CaskArchiveSettings*> m_archiveIDArray;
};

}  // namespace tvk
