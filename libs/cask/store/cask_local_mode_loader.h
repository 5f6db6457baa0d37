#pragma once
// One archive of local mode, read whole from its pack file at construction:
// the index container first, then one container per listed group in the
// index's listing order. Groups stay packed in memory and are unpacked on
// each request into the form the memory cache keeps (one file: its bytes;
// more: the stored group layout). A pack file that is short or damaged is
// reported (IsLoaded false) and serves what was read before the fault.
#include <cstdint>
#include <vector>

#include "bytepacking/packet.h"
#include "cask/store/cask_archive_settings.h"
#include "cask/store/cask_index.h"
#include "hal/file/filename.h"
#include "tvl/shared_ptr.h"

namespace tvk {

class CaskLocalModeLoader {
public:
    // Either flag reads the index alone (HTTP-served archives are never
    // packed locally).
    CaskLocalModeLoader(const CaskArchiveSettings* settings, const Filename& file, bool httpServed, bool indexOnly);
    // The same over the pack file's bytes.
    CaskLocalModeLoader(const CaskArchiveSettings* settings, const uint8_t* data, uint64_t size, bool indexOnly);

    // The next section at offset (advanced past it) as a whole container;
    // false, offset unchanged, when the bytes do not hold it.
    static bool ReadSection(const uint8_t* data, uint64_t size, uint64_t& offset, Packet& out);

    // The group unpacked for the memory cache; empty when it is not held or
    // does not unpack.
    shared_ptr<Packet> GetGroupData(uint32_t group) const;
    // A copy of the group's container; empty when not held.
    Packet GetGroupDataCompressed(uint32_t group) const;
    void ClearGroupData(uint32_t group);

    bool IsLoaded() const { return m_loaded; }
    uint64_t GetUncompressedLength() const { return m_uncompressedLength; }
    const CaskIndex& GetIndex() const { return m_index; }
    const Packet& GetIndexContainer() const { return m_indexContainer; }
    const Filename& GetFilename() const { return m_filename; }

private:
    void Load(const uint8_t* data, uint64_t size, bool indexOnly);
    uint32_t ArchiveId() const { return m_settings != nullptr ? m_settings->GetArchiveID() : 0; }

    const CaskArchiveSettings* m_settings;
    Filename m_filename;
    CaskIndex m_index;
    std::vector<Packet> m_groups;
    Packet m_indexContainer;
    uint64_t m_uncompressedLength = 0;
    bool m_loaded = false;
};

}  // namespace tvk
