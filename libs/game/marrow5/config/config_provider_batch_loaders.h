#pragma once
// The config provider's batch loaders: each walks every group of one archive
// that is not a record list, asks the resource provider for the data and
// hands it to its destination (an array the provider owns, or the decoder a
// component registered for the archive). The provider services each loader
// once per MainLogic call and drops it once it reports everything delivered.
// A group not yet downloaded is asked for again once a wait period.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "cask/store/cask_archive_settings.h"
#include "cask/store/cask_index.h"
#include "cask/store/cask_resource_provider.h"
#include "game/marrow5/config/config_decoder_info.h"
#include "game/marrow5/config/config_provider.h"
#include "game/marrow5/config/download_wait_handler.h"
#include "game/marrow5/defaults/game_defaults.h"

namespace tvk::game {

class ConfigProviderBatchInterface {
public:
    ConfigProviderBatchInterface(ConfigProvider* configProvider, CaskResourceProvider* resourceProvider,
                                 const CaskArchiveSettings* archive);
    virtual ~ConfigProviderBatchInterface() = default;
    // One pass; true once everything is delivered.
    virtual bool Service() = 0;
    void IncrementLoaded();
    int32_t GetFilesToLoad() const { return m_filesToLoad; }
    int32_t GetFilesLoaded() const { return m_filesLoaded; }

protected:
    // Fetches the archive index; on the first success makes the wait list
    // over its groups (each marked existing) and counts them with the owner.
    bool EnsureIndex(std::unique_ptr<DownloadWaitHandler>& waits);
    // The index known and the archive taken from disk where it is there.
    bool BeginPass(std::unique_ptr<DownloadWaitHandler>& waits);
    // Whether a group may be looked at in this pass; one not looked at and
    // not completed keeps the loader going.
    static bool Checkable(DownloadWaitHandler& waits, uint32_t group, bool& allDone);
    static bool Delivered(const DataStatus* status, const shared_ptr<Packet>& packet) {
        return status != &DataStatus::NOTLOADED && packet && packet->GetSize() > 1;
    }
    // File 0 of a group of the loader's archive. One not there yet (or of a
    // byte or less) is asked for again after the wait period and keeps the
    // loader going.
    bool FetchDelivered(DownloadWaitHandler& waits, uint32_t group, shared_ptr<Packet>& packet,
                        const DataStatus*& status, bool& allDone);
    uint32_t GroupLimit() const { return uint32_t(m_index->GetHighestGroupID() + 1); }
    void LogLoaded() const;

    ConfigProvider* m_owner;
    CaskResourceProvider* m_resourceProvider;
    const CaskArchiveSettings* m_archive;
    const CaskIndex* m_index = nullptr;
    int32_t m_filesToLoad = 0;
    int32_t m_filesLoaded = 0;
};

// What the two group loaders share: the destination (an array of one
// `Store` a group, or the archive's registered decoder), the waits, and the
// pass over the groups.
template <class Store>
class ConfigProviderBatchLoader : public ConfigProviderBatchInterface {
public:
    // Array form: group g goes to entry g of output.
    ConfigProviderBatchLoader(ConfigProvider* owner, CaskResourceProvider* provider, const CaskArchiveSettings* archive,
                              std::vector<Store>& output);
    // Decoder form: the archive's registered decoder receives the files.
    ConfigProviderBatchLoader(ConfigProvider* owner, CaskResourceProvider* provider,
                              const CaskArchiveSettings* archive);

protected:
    // One pass: `ready(group)` answers whether the group is here (asking for
    // it otherwise), `deliver(group)` hands it over. An in-order decoder gets
    // no group while one before it is still missing. True once all are in.
    template <class Ready, class Deliver>
    bool ServiceGroups(const Ready& ready, const Deliver& deliver);

    std::vector<Store>* m_output = nullptr;
    ConfigDecoderInfo* m_decoderInfo = nullptr;
    std::unique_ptr<DownloadWaitHandler> m_waits;
};

// Groups of one file each: file 0 of every group.
class ConfigProviderMultiGroupSingleFileLoader final : public ConfigProviderBatchLoader<Packet> {
public:
    using ConfigProviderBatchLoader<Packet>::ConfigProviderBatchLoader;
    bool Service() override;
};

// Groups of many files: every file of every group.
class ConfigProviderMultiGroupMultiFileLoader final : public ConfigProviderBatchLoader<std::vector<Packet>> {
public:
    using ConfigProviderBatchLoader<std::vector<Packet>>::ConfigProviderBatchLoader;
    bool Service() override;
};

// Font metrics: first every TrueType group whole (the vector font sources),
// then file 0 of every metrics group to the archive's decoder together with
// those sources.
class ConfigProviderFontMetricsLoader final : public ConfigProviderBatchInterface {
public:
    ConfigProviderFontMetricsLoader(ConfigProvider* owner, CaskResourceProvider* provider,
                                    const CaskArchiveSettings* archive, const CaskArchiveSettings* trueTypeArchive);
    bool Service() override;
    bool EnsureInitialised();
    bool PreloadVectorFontSources();
    bool ProcessFontMetrics();

private:
    const CaskArchiveSettings* m_trueTypeArchive;
    const CaskIndex* m_trueTypeIndex = nullptr;
    std::unique_ptr<DownloadWaitHandler> m_metricsWaits;
    std::unique_ptr<DownloadWaitHandler> m_trueTypeWaits;
    std::vector<shared_ptr<Packet>> m_vectorFontSources;
};

// Animation state machines: file 0 of every group is one state system's
// description, built by the factory the graphics engine installs on the
// provider; the built descriptions go to the provider, by group id, once all
// are in.
class ConfigProviderAnimationStateMachineLoader final : public ConfigProviderBatchInterface {
public:
    ConfigProviderAnimationStateMachineLoader(ConfigProvider* owner, CaskResourceProvider* provider,
                                              const CaskArchiveSettings* archive);
    bool Service() override;

private:
    AnimationStateMachineMap m_stateMachines;
    std::unique_ptr<DownloadWaitHandler> m_waits;
};

// The eight defaults records, file 0 of their groups of the defaults archive.
class ConfigProviderDefaultsLoader final : public ConfigProviderBatchInterface {
public:
    static constexpr std::array<DefaultsGroup, 8> GROUPS = {
        DefaultsGroup::MAP,      DefaultsGroup::GRAPHICS, DefaultsGroup::AUDIO,    DefaultsGroup::WEARPOS,
        DefaultsGroup::MINIMENU, DefaultsGroup::SKILL,    DefaultsGroup::WORLDMAP, DefaultsGroup::CUSTOMIZATION};

    ConfigProviderDefaultsLoader(ConfigProvider* owner, CaskResourceProvider* provider,
                                 const CaskArchiveSettings* archive);
    bool Service() override;
    // Builds the group's record from the packet and hands it to the owner.
    void ProvideDefault(DefaultsGroup group, Packet& packet);

private:
    std::array<bool, GROUPS.size()> m_done{};
};

}  // namespace tvk::game
