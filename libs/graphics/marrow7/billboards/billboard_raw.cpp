/*
 * Reads billboard records from their archive group and decodes each from a stream of opcodes. The
 * loader is polled: a step returns false until the group and its index are available, then one
 * step fetches and decodes every file. Records sit at the index of their billboard id, with gaps
 * left at the defaults.
 */
#include "graphics/marrow7/billboards/billboard_raw.h"

#include "bytepacking/packet_view.h"
#include "cask/store/cask_resource_provider.h"
#include "core/assert.h"
#include "graphics/marrow7/materials/material_modes.h"
#include "logger/logger.h"

namespace tvk::graphics {

BillboardSettings::BillboardSettings()
    : m_firstBlendMode(&BlendMode::MULTIPLY), m_secondBlendMode(&BlendMode::NORMAL) {}

// Only opcode 0 sets m_valid, so every other way out leaves the record invalid, though fields read
// before that keep their new values. An operand that runs past the end is noticed at the next
// opcode read.
void BillboardRaw::Decode(PacketView& record) {
    for (;;) {
        const uint8_t opcode = record.g1();
        if (!record.Ok()) {
            LOG_ERROR("BillboardRaw: record is truncated: %s", record.ErrorText());
            return;
        }
        switch (opcode) {
            case 0:
                m_valid = true;
                return;
            case 1: {
                const uint16_t value = record.g2();
                // 65535 stands for "none" and becomes -1; 65534 is kept as it is.
                m_settings.m_firstValue = value == 65535 ? -1 : int32_t(value);
                break;
            }
            case 2:
                // Stored as one less than the value, so 0 gives 1 and 127 gives 128.
                m_settings.m_secondValue = int32_t(record.g2()) + 1;
                m_settings.m_thirdValue = int32_t(record.g2()) + 1;
                break;
            case 3:
                // The operand is unused but must be consumed, or the next read would take it for
                // an opcode.
                record.g1s();
                break;
            case 4:
            case 5: {
                // Both opcodes carry the same operand and differ only in which blend mode they
                // set.
                const uint8_t id = record.g1();
                const BlendMode* mode = BlendMode::FindByID(id);
                if (mode == nullptr) {
                    // Outside data: a bad id drops the record rather than stopping the program.
                    LOG_ERROR("BlendMode: Invalid BlendMode ID requested (%u)", unsigned(id));
                    return;
                }
                (opcode == 4 ? m_settings.m_firstBlendMode : m_settings.m_secondBlendMode) = mode;
                break;
            }
            case 6:
                m_settings.m_firstFlag = true;
                break;
            case 7:
                m_settings.m_secondFlag = true;
                break;
            default:
                LOG_ERROR("BillboardRaw: Unrecognised config type: %u", unsigned(opcode));
                return;
        }
    }
}

void BillboardRawLoader::Initialise(CaskResourceProvider* provider, const CaskArchiveSettings* archive) {
    m_resourceProvider = provider;
    m_archive = archive;
}

bool BillboardRawLoader::MainLogic() {
    TVK_ASSERT_MSG(m_resourceProvider != nullptr && m_archive != nullptr, "m_resourceProvider");
    if (m_resourceProvider == nullptr || m_archive == nullptr) return false;
    // Held records mean the load is done, so later calls return at once until Destruct empties
    // them.
    if (!m_records.empty()) return true;
    if (m_resourceProvider->GroupReady(*m_archive, 0, &Priority::HIGH, true) != &DataStatus::READY) return false;
    const CaskIndex* index = nullptr;
    m_resourceProvider->GetIndex(&index, *m_archive);
    TVK_ASSERT_MSG(index != nullptr, "billboardIndex");
    if (index == nullptr) return false;
    m_billboardCount = 0;
    // The limit is one past the highest id: files 0, 2 and 9 give 10.
    m_maxBillboardID = index->GetFileCount(0) == 0 ? 0 : index->GetMaximumFileID(0);
    // The extra entry keeps the vector from being empty even when the limit is 0, which the check
    // for held records above relies on.
    m_records.assign(size_t(m_maxBillboardID) + 1, BillboardRaw());
    for (uint32_t id = 0; id < m_maxBillboardID; ++id) {
        if (!index->DoesFileExist(0, id)) continue;
        shared_ptr<Packet> file;
        const DataStatus* status =
            m_resourceProvider->GetFile(file, *m_archive, 0, id, &Priority::HIGH, true, false, false);
        TVK_ASSERT_MSG(status != &DataStatus::NOTLOADED, "status != DataStatus::NOTLOADED");
        if (status != &DataStatus::READY || !file) continue;
        PacketView view(file);
        m_records[id].Decode(view);
        // Counts fetched files, including those whose decoding failed.
        ++m_billboardCount;
    }
    return true;
}

void BillboardRawLoader::Destruct() {
    m_billboardCount = 0;
    m_maxBillboardID = 0;
    m_records.clear();
    // clear alone keeps the capacity; this asks for the memory back as well.
    m_records.shrink_to_fit();
}

}  // namespace tvk::graphics
