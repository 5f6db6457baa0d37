#pragma once
// The client's resource provider: gives the newer engine's code the archive
// indexes of the classic store, converted to the newer layout, and nothing
// else. It starts no worker, master index, memory or disk cache; data is read
// from the classic archives directly. Every slot but the read-only GetIndex is
// unsupported.
#include <memory>
#include <vector>

#include "cask/store/cask_resource_provider.h"
#include "quellmark/torvik3/cask/cask_loader.h"
#include "quellmark/torvik3/cask/quellmark_to_vyr_cask_index.h"

namespace tvk::quellmark::cask {

// The archive set of a provider that serves no archives of its own.
extern CaskArchiveSetSettings emptyArchiveSettings;

class QuellmarkCaskResourceProvider : public tvk::CaskResourceProvider {
public:
    QuellmarkCaskResourceProvider(SystemSettings* settings, torvik3::CaskLoader& loader);
    ~QuellmarkCaskResourceProvider() override;

    const DataStatus* IndexReady(const CaskArchiveSettings& archive) override;
    const DataStatus* GetIndex(CaskIndex** out, const CaskArchiveSettings& archive) override;
    // NOTLOADED while the classic archive's index is not loaded; afterwards
    // READY with the same converted index on every call.
    const DataStatus* GetIndex(const CaskIndex** out, const CaskArchiveSettings& archive) override;
    const DataStatus* GetMasterIndex(const CaskMasterIndex** out) const override;
    const DataStatus* FileReady(const CaskArchiveSettings& archive, uint32_t group, uint32_t file,
                                const Priority* priority, bool urgent) override;
    const DataStatus* GroupPreloaded(const CaskArchiveSettings& archive, uint32_t group, bool urgent,
                                     bool& requestedFromServer) override;
    bool EnsureArchiveLoadedIfAvailableOnDisk(const CaskArchiveSettings& archive) override;

private:
    torvik3::CaskLoader& m_loader;
    std::vector<std::unique_ptr<QuellmarkToVyrCaskIndex>> m_indexes;
};

}  // namespace tvk::quellmark::cask
