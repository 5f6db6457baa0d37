/*
 * Answers each query straight away with MISSING, or false for the disk check, and clears the
 * outputs it is given, so a caller is not left with an old pointer. The base class still needs an
 * archive set and names to be constructed, so it gets an empty set and placeholders.
 */
#include "quellmark/quellrendercore/heptar/no_cask_resource_provider.h"

namespace tvk::quellmark {

namespace {
// Built on first use, before the base constructor runs, and kept until exit, so the reference
// handed over outlives the provider.
CaskArchiveSetSettings& NoArchives() {
    static CaskArchiveSetSettings set;
    return set;
}
}  // namespace

NoCaskResourceProvider::NoCaskResourceProvider()
    : CaskResourceProvider("storename", "placeholder", "placeholder", nullptr, Packet(), 0, NoArchives(), false,
                           nullptr, nullptr, "") {
    // Nothing is fetched: a worker made by an installed factory ends unused.
    if (m_worker) m_worker->EndTask();
}

NoCaskResourceProvider::~NoCaskResourceProvider() = default;

const DataStatus* NoCaskResourceProvider::IndexReady(const CaskArchiveSettings&) { return &DataStatus::MISSING; }

const DataStatus* NoCaskResourceProvider::GetIndex(CaskIndex** out, const CaskArchiveSettings&) {
    if (out != nullptr) *out = nullptr;
    return &DataStatus::MISSING;
}

const DataStatus* NoCaskResourceProvider::GetIndex(const CaskIndex** out, const CaskArchiveSettings&) {
    if (out != nullptr) *out = nullptr;
    return &DataStatus::MISSING;
}

const DataStatus* NoCaskResourceProvider::GetMasterIndex(const CaskMasterIndex** out) const {
    if (out != nullptr) *out = nullptr;
    return &DataStatus::MISSING;
}

const DataStatus* NoCaskResourceProvider::FileReady(const CaskArchiveSettings&, uint32_t, uint32_t, const Priority*,
                                                    bool) {
    return &DataStatus::MISSING;
}

const DataStatus* NoCaskResourceProvider::GroupPreloaded(const CaskArchiveSettings&, uint32_t, bool,
                                                         bool& requestedFromServer) {
    // Written although the answer is MISSING, so the caller's flag does not keep an earlier value.
    requestedFromServer = false;
    return &DataStatus::MISSING;
}

bool NoCaskResourceProvider::EnsureArchiveLoadedIfAvailableOnDisk(const CaskArchiveSettings&) { return false; }

}  // namespace tvk::quellmark
