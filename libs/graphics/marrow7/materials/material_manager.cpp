/*
 * Fills a table indexed by material id once the loader reports ready, then answers lookups from
 * it. A non-empty table is the loaded flag: until then MainLogic keeps polling and lookups give
 * the default material.
 */
#include "graphics/marrow7/materials/material_manager.h"

#include "core/assert.h"
#include "logger/logger.h"

namespace tvk::graphics {

void MaterialManager::MainLogic() {
    if (!m_materials.empty()) return;
    if (!MaterialRawLoader::MainLogic()) return;
    m_defaultMaterial.Initialise(-1, m_defaultRecord);
    m_maximumMaterialID = MaterialRawLoader::GetMaterialCount();
    m_loadedCount = m_decodedCount;
    m_materials.assign(m_maximumMaterialID, Material());
    for (uint32_t id = 0; id < m_maximumMaterialID && id < m_records.size(); ++id) {
        if (m_records[id].m_loaded) m_materials[id].Initialise(int32_t(id), m_records[id]);
    }
    // The records may go only now, after the loaded ones have been turned into materials.
    Destruct();
    LOG_DEBUG("MaterialManager: Loaded %u materials from pack!", m_loadedCount);
}

const Material& MaterialManager::GetMaterial(int32_t id) const {
    // The range check comes before the assert, so a lookup on the still empty table returns here
    // instead of asserting.
    if (id == -1 || id < 0 || size_t(id) >= m_materials.size()) return m_defaultMaterial;
    TVK_ASSERT(MaterialsReady());
    const Material& material = m_materials[size_t(id)];
    if (material.IsValid()) return material;
    LOG_DEBUG("Unable to find material by ID (%i), using default...", id);
    return m_defaultMaterial;
}

bool MaterialManager::IsValidMaterial(int32_t id) const {
    if (id < 0 || size_t(id) >= m_materials.size()) return false;
    return m_materials[size_t(id)].IsValid();
}

}  // namespace tvk::graphics
