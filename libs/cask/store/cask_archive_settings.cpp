/*
 * Implements the settings record of one archive and the table that owns such records, indexed
 * directly by archive id, with null in the slots of unused ids.
 */
#include "cask/store/cask_archive_settings.h"

#include <cstddef>

#include "core/assert.h"

namespace tvk {

// The priority, the encode type and the file name are kept as pointers, so what they point to must
// outlive this object.
CaskArchiveSettings::CaskArchiveSettings(uint32_t archiveId, const Priority* priority, int32_t openPriority,
                                         bool languageSpecific, const EncodeType* encodeType, bool httpServed,
                                         CaskDiskCacheFormat format, const char* localFileName)
    : m_archiveId(archiveId),
      m_priority(priority),
      m_openPriority(openPriority),
      m_languageSpecific(languageSpecific),
      m_encodeType(encodeType),
      m_httpServed(httpServed),
      m_diskCacheFormat(format),
      m_localFileName(localFileName) {}

uint32_t CaskArchiveSettings::GetPreloadSize() const {
    // With a total of 1000 and an override of 200 the answer is 200; with no total yet it is 0,
    // whatever the override.
    if (m_totalSize == 0) return 0;
    return m_diskCacheSize != 0 ? m_diskCacheSize : m_totalSize;
}

CaskArchiveSetSettings::~CaskArchiveSetSettings() {
    for (CaskArchiveSettings* settings : m_archiveIDArray) delete settings;
}

CaskArchiveSettings*& CaskArchiveSetSettings::Add(CaskArchiveSettings& settings) {
    const uint32_t archiveID = settings.GetArchiveID();
    // Adding id 5 to an empty table makes six slots, 0 to 4 null. The resize can move the slots,
    // so a reference returned by an earlier Add does not survive it.
    if (m_archiveIDArray.size() <= archiveID) m_archiveIDArray.resize(archiveID + 1, nullptr);
    TVK_ASSERT_MSG(m_archiveIDArray[archiveID] == nullptr,
                   "CaskArchiveSetSettings: Tried to add an archive with an ID already added: %d", int(archiveID));
    if (m_archiveIDArray[archiveID] != nullptr) return m_archiveIDArray[archiveID];
    if (archiveID > m_highestArchiveId) m_highestArchiveId = archiveID;
    m_archiveIDArray[archiveID] = &settings;
    return m_archiveIDArray[archiveID];
}

CaskArchiveSettings* CaskArchiveSetSettings::GetByArchiveID(uint32_t archiveID) const {
    TVK_ASSERT(archiveID < m_archiveIDArray.size());
    return archiveID < m_archiveIDArray.size() ? m_archiveIDArray[archiveID] : nullptr;
}

CaskArchiveSettings* CaskArchiveSetSettings::GetStart(int& cursor) const {
    // One before the first slot, since GetNext starts looking at cursor + 1.
    cursor = -1;
    return GetNext(cursor);
}

CaskArchiveSettings* CaskArchiveSetSettings::GetNext(int& cursor) const {
    for (size_t i = static_cast<size_t>(cursor + 1); i < m_archiveIDArray.size(); ++i) {
        if (m_archiveIDArray[i] != nullptr) {
            cursor = static_cast<int>(i);
            return m_archiveIDArray[i];
        }
    }
    return nullptr;
}

}  // namespace tvk
