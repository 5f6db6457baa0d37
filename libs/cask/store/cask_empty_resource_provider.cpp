/*
 * Answers each index, file and group query with DataStatus::MISSING at once and keeps no state of
 * its own, so the answers do not depend on call order.
 */
#include "cask/store/cask_empty_resource_provider.h"

namespace tvk {

namespace {
// The function-local static is built on the first call and shared by every empty provider, so the
// reference handed to the base class stays valid after the constructor returns.
CaskArchiveSetSettings& NoArchives() {
    static CaskArchiveSetSettings set;
    return set;
}
}  // namespace

CaskEmptyResourceProvider::CaskEmptyResourceProvider()
    : CaskResourceProvider("", "", "", nullptr, Packet(), 0, NoArchives(), false, nullptr, nullptr, "") {
    // Nothing is ever fetched: a worker made by an installed factory is ended unused.
    if (m_worker) m_worker->EndTask();
}

CaskEmptyResourceProvider::~CaskEmptyResourceProvider() = default;

const DataStatus* CaskEmptyResourceProvider::IndexReady(const CaskArchiveSettings&) { return &DataStatus::MISSING; }

const DataStatus* CaskEmptyResourceProvider::FileReady(const CaskArchiveSettings&, uint32_t, uint32_t,
                                                       const Priority*, bool) {
    return &DataStatus::MISSING;
}

const DataStatus* CaskEmptyResourceProvider::GroupPreloaded(const CaskArchiveSettings&, uint32_t, bool,
                                                            bool& requestedFromServer) {
    // Written on each call, so the caller never reads a stale value.
    requestedFromServer = false;
    return &DataStatus::MISSING;
}

bool CaskEmptyResourceProvider::EnsureArchiveLoadedIfAvailableOnDisk(const CaskArchiveSettings&) { return false; }

}  // namespace tvk
