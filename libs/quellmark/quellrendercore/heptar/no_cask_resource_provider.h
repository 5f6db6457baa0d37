#pragma once
// The newer asset store's resource provider as the version-7 path has it:
// one that never loads anything. The engine's config provider needs a
// provider to be made over; the path's real assets come from the classic
// store through the material and texture sources instead.
#include "cask/store/cask_resource_provider.h"

namespace tvk::quellmark {

class NoCaskResourceProvider final : public CaskResourceProvider {
public:
    NoCaskResourceProvider();
    ~NoCaskResourceProvider() override;

    // MISSING, every one of them.
    const DataStatus* IndexReady(const CaskArchiveSettings& archive) override;
    const DataStatus* GetIndex(CaskIndex** out, const CaskArchiveSettings& archive) override;
    const DataStatus* GetIndex(const CaskIndex** out, const CaskArchiveSettings& archive) override;
    const DataStatus* GetMasterIndex(const CaskMasterIndex** out) const override;
    const DataStatus* FileReady(const CaskArchiveSettings& archive, uint32_t group, uint32_t file,
                                const Priority* priority, bool urgent) override;
    const DataStatus* GroupPreloaded(const CaskArchiveSettings& archive, uint32_t group, bool urgent,
                                     bool& requestedFromServer) override;
    // Nothing is ever on disk for it.
    bool EnsureArchiveLoadedIfAvailableOnDisk(const CaskArchiveSettings& archive) override;
};

}  // namespace tvk::quellmark
