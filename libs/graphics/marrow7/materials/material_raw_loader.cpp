/*
 * Reads material files from an archive group and decodes them all in one pass once the group is
 * ready. MainLogic drives the provider in a fixed order: readiness, then the id limit, then each
 * record. Initialise must supply the provider first, and MainLogic is to be called again for as
 * long as it returns false.
 */
#include "graphics/marrow7/materials/material_raw_loader.h"

#include <cstdint>

#include "bytepacking/packet_view.h"
#include "cask/store/cask_resource_provider.h"
#include "core/assert.h"

namespace tvk::graphics {

MW7MaterialRawProvider::MW7MaterialRawProvider(CaskResourceProvider* resourceProvider,
                                               const CaskArchiveSettings* materialsArchive)
    : m_resourceProvider(resourceProvider), m_materialsArchive(materialsArchive) {
    TVK_ASSERT(resourceProvider != nullptr);
    TVK_ASSERT(materialsArchive != nullptr);
}

bool MW7MaterialRawProvider::IsReady() {
    return m_resourceProvider->GroupReady(*m_materialsArchive, 0, &Priority::HIGH, true) == &DataStatus::READY;
}

int32_t MW7MaterialRawProvider::GetMaximumMaterialRawId() {
    const CaskIndex* index = nullptr;
    if (m_resourceProvider->GetIndex(&index, *m_materialsArchive) != &DataStatus::READY || index == nullptr) {
        return -1;
    }
    // Material ids are file ids, and the group may have gaps: the records
    // run to the highest id, not to the number of files.
    if (index->GetFileCount(0) == 0) return -1;
    const uint32_t count = index->GetMaximumFileID(0);
    // A limit too large for int32_t counts as none instead of turning negative in the cast.
    return count == 0 || count > uint32_t(INT32_MAX) ? -1 : int32_t(count);
}

bool MW7MaterialRawProvider::GetMaterialRaw(MaterialRaw& out, uint32_t id) {
    const CaskIndex* index = nullptr;
    // Asking the index first lets a gap in the ids return false without a file request.
    if (m_resourceProvider->GetIndex(&index, *m_materialsArchive) != &DataStatus::READY || index == nullptr ||
        !index->DoesFileExist(0, id)) {
        return false;
    }
    shared_ptr<Packet> file;
    if (m_resourceProvider->GetFile(file, *m_materialsArchive, 0, id, &Priority::HIGH, true, false, false) !=
            &DataStatus::READY ||
        !file) {
        return false;
    }
    PacketView view(file);
    return out.Decode(int32_t(id), view);
}

bool MaterialRawLoader::MainLogic() {
    // Held records mean the work is done, until Destruct empties the vector.
    if (!m_records.empty()) return true;
    TVK_ASSERT(m_provider != nullptr);
    if (!m_provider->IsReady()) return false;
    m_decodedCount = 0;
    const int32_t count = m_provider->GetMaximumMaterialRawId();
    if (count <= 0) return true;
    m_materialCount = uint32_t(count);
    // With a count of 3, ids 0 to 2 are read and index 3 stays a default record. An id that fails
    // keeps its place with m_loaded false, so a record's index is still its id.
    m_records.assign(size_t(count) + 1, MaterialRaw());
    for (uint32_t id = 0; id < uint32_t(count); ++id) {
        if (m_provider->GetMaterialRaw(m_records[id], id)) ++m_decodedCount;
    }
    return true;
}

void MaterialRawLoader::Destruct() {
    m_decodedCount = 0;
    m_materialCount = 0;
    m_records.clear();
    // clear() alone keeps the vector's capacity; this asks for the memory to be released.
    m_records.shrink_to_fit();
}

}  // namespace tvk::graphics
