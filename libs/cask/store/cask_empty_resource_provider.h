#pragma once
// A resource provider that serves no archives: no worker, no master index;
// every index, group and file is MISSING and no archive is ever on disk. For
// owners that must hand a provider to code that will never be given data.
#include "cask/store/cask_resource_provider.h"

namespace tvk {

class CaskEmptyResourceProvider final : public CaskResourceProvider {
public:
    CaskEmptyResourceProvider();
    ~CaskEmptyResourceProvider() override;

    const DataStatus* IndexReady(const CaskArchiveSettings& archive) override;
    const DataStatus* FileReady(const CaskArchiveSettings& archive, uint32_t group, uint32_t file,
                                const Priority* priority, bool urgent) override;
    const DataStatus* GroupPreloaded(const CaskArchiveSettings& archive, uint32_t group, bool urgent,
                                     bool& requestedFromServer) override;
    bool EnsureArchiveLoadedIfAvailableOnDisk(const CaskArchiveSettings& archive) override;
};

}  // namespace tvk
