/*
 * Polls the loader until its records are in, copies the valid ones into the class-wide table
 * indexed by billboard id, and then frees the records.
 */
#include "graphics/marrow7/billboards/billboard_manager.h"

#include "logger/logger.h"

namespace tvk::graphics {

void BillboardType::Initialise(uint32_t id, const BillboardRaw& raw) {
    m_valid = true;
    m_id = id;
    m_settings = raw.m_settings;
}

void BillboardManager::MainLogic() {
    if (m_loaded) return;
    if (!BillboardRawLoader::MainLogic()) return;
    m_loaded = true;
    // Both numbers are saved here because Destruct below sets the loader's own to zero.
    m_loadedMaxBillboardID = GetMaxBillboardID();
    m_loadedBillboardCount = GetBillboardCount();
    m_billboardTypes.assign(m_loadedMaxBillboardID, BillboardType());
    const std::vector<BillboardRaw>& records = BillboardRawLoader::GetBillboardTypes();
    // The loader holds one record more than this limit, so the index stays in range.
    for (uint32_t id = 0; id < m_loadedMaxBillboardID; ++id) {
        if (records[id].IsValid()) m_billboardTypes[id].Initialise(id, records[id]);
    }
    Destruct();
    LOG_DEBUG("BillboardManager: Loaded %u billboards from pack!", m_loadedMaxBillboardID);
}

void BillboardManager::ResetTypes() {
    m_billboardTypes.clear();
    m_loaded = false;
    m_loadedMaxBillboardID = 0;
    m_loadedBillboardCount = 0;
}

}  // namespace tvk::graphics
