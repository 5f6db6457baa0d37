/*
 * Converts each classic archive's index at its first request and keeps the result in m_indexes for
 * as long as the provider lives. The const GetIndex passes three gates in order, the id's range,
 * the loader's archive and that archive's index being ready, and converts only behind the last.
 * Later calls for the same id skip the loader and return the stored pointer. The remaining
 * overrides assert and answer MISSING or false.
 */
#include "quellmark/torvik3/cask/quellmark_cask_resource_provider.h"

#include "core/assert.h"

namespace tvk::quellmark::cask {

CaskArchiveSetSettings emptyArchiveSettings;

QuellmarkCaskResourceProvider::QuellmarkCaskResourceProvider(SystemSettings* settings, torvik3::CaskLoader& loader)
    : CaskResourceProvider("storename", "binaryUrl1", "httpurl", settings, Packet(), 0, emptyArchiveSettings, true,
                           nullptr, nullptr, ""),
      m_loader(loader) {
    // Never serviced: the worker, if one was made, is ended before it is used.
    if (m_worker) m_worker->EndTask();
}

QuellmarkCaskResourceProvider::~QuellmarkCaskResourceProvider() = default;

const DataStatus* QuellmarkCaskResourceProvider::GetIndex(const CaskIndex** out, const CaskArchiveSettings& archive) {
    const uint32_t id = archive.GetArchiveID();
    // The table starts empty and grows once, to all 22 slots, at the first id in range. Id 21
    // therefore gets a slot, while 22 or 255 ends in MISSING.
    if (id >= m_indexes.size()) {
        TVK_ASSERT(id < uint32_t(torvik3::CaskArchiveId::ID_LIMIT));
        if (id >= uint32_t(torvik3::CaskArchiveId::ID_LIMIT)) return &DataStatus::MISSING;
        m_indexes.resize(size_t(torvik3::CaskArchiveId::ID_LIMIT));
    }
    if (!m_indexes[id]) {
        const shared_ptr<torvik3::Cask>& classic = m_loader.GetCask(torvik3::CaskArchiveId(int32_t(id)));
        TVK_ASSERT(classic);
        if (!classic) return &DataStatus::MISSING;
        // Nothing is stored on this path, so the next call asks again. Neither this return nor the
        // MISSING ones write *out, so it counts only after READY.
        if (!classic->GetIndexIsReady()) return &DataStatus::NOTLOADED;
        // The constructor reads the classic index here and now, which is why readiness is tested
        // first: the slot is not refilled afterwards.
        m_indexes[id] = std::make_unique<QuellmarkToVyrCaskIndex>(*classic);
    }
    *out = m_indexes[id].get();
    return &DataStatus::READY;
}

const DataStatus* QuellmarkCaskResourceProvider::IndexReady(const CaskArchiveSettings&) {
    TVK_ASSERT_ALWAYS("NYI");
    return &DataStatus::MISSING;
}

const DataStatus* QuellmarkCaskResourceProvider::GetIndex(CaskIndex** out, const CaskArchiveSettings&) {
    TVK_ASSERT_ALWAYS("NYI");
    *out = nullptr;
    return &DataStatus::MISSING;
}

const DataStatus* QuellmarkCaskResourceProvider::GetMasterIndex(const CaskMasterIndex** out) const {
    TVK_ASSERT_ALWAYS("NYI");
    *out = nullptr;
    return &DataStatus::MISSING;
}

const DataStatus* QuellmarkCaskResourceProvider::FileReady(const CaskArchiveSettings&, uint32_t, uint32_t,
                                                           const Priority*, bool) {
    TVK_ASSERT_ALWAYS("NYI");
    return &DataStatus::MISSING;
}

const DataStatus* QuellmarkCaskResourceProvider::GroupPreloaded(const CaskArchiveSettings&, uint32_t, bool,
                                                                bool& requestedFromServer) {
    TVK_ASSERT_ALWAYS("NYI");
    requestedFromServer = false;
    return &DataStatus::MISSING;
}

bool QuellmarkCaskResourceProvider::EnsureArchiveLoadedIfAvailableOnDisk(const CaskArchiveSettings&) {
    TVK_ASSERT_ALWAYS("NYI");
    return false;
}

}  // namespace tvk::quellmark::cask
