#pragma once
// The newer engine's front door to its config data. It makes one config type
// list per config group its strategy array asks for, runs the batch loaders
// that fetch whole archives of non-record data, watches the download of the
// archive indexes it needs and preloads the lists stage by stage, one short
// step per MainLogic call (stages: 0 loaders, 1 lists, 2 listing, 3 indexes,
// 4 loaded). Lookups answer only in stage 4. Everything runs on the thread
// that calls MainLogic; nothing is locked.
//
// A strategy asking for a list of a type this build has no record class for
// is logged once and that list is not made.
#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "cask/store/cask_archive_settings.h"
#include "cask/store/cask_resource_provider.h"
#include "constants/constants.h"
#include "core/assert.h"
#include "game/marrow5/config/config_decoder_info.h"
#include "game/marrow5/config/config_type_list_strategy.h"
#include "game/marrow5/config/download_wait_handler.h"
#include "game/marrow5/defaults/game_defaults.h"
#include "game/marrow5/defaults/skill_defaults.h"
#include "game/marrow5/types/quick_chat.h"
#include "game/marrow5/vars/var_type.h"
#include "game/marrow5/world/server_syncing.h"

namespace tvk::graphics {
class AnimationStateMachineProvider;
}

namespace tvk::game {

class ConfigProviderBatchInterface;
class PlayerVarDomain;
using AnimationStateMachineMap = std::map<uint32_t, shared_ptr<graphics::AnimationStateMachineProvider>>;

// What the game's player-group code reads of the config provider.
class PlayerGroupResourceProvider {
public:
    virtual VarTypeList* GetVarPlayerTypeList() = 0;
    virtual VarBitTypeList* GetVarBitTypeList() = 0;
    virtual VarTypeList* GetVarPlayerGroupTypeList() = 0;
    virtual const SkillDefaults* GetSkillDefaults() = 0;

protected:
    ~PlayerGroupResourceProvider() = default;
};

class ConfigProvider final : public IConfigProvider, public PlayerGroupResourceProvider {
public:
    enum Stage : int32_t { STAGE_LOADERS = 0, STAGE_LISTS = 1, STAGE_LISTING = 2, STAGE_INDEXES = 3, STAGE_LOADED = 4 };

    ConfigProvider(CaskResourceProvider& resourceProvider, const Language* language, const ModeGame* modeGame,
                   bool membersServer, PlayerVarDomain* playerVarDomain,
                   const configtype::ConfigTypeListContainerStrategyArray& strategies, bool loadScriptsAndInterfaces);
    ~ConfigProvider() override;
    ConfigProvider(const ConfigProvider&) = delete;
    ConfigProvider& operator=(const ConfigProvider&) = delete;

    // One step of the current stage, after servicing the batch loaders.
    void MainLogic();
    // True once every archive index the provider needs is in.
    bool PerformIndexDownload(CaskResourceProvider& provider);
    void CheckLoaded(bool& allLoaded, bool firstPass, const CaskArchiveSettings& archive);
    float GetPreloadProgress() const;
    // Back to stage 0: lists dropped, counters zeroed; loaded data kept.
    void Reload();
    void CacheReset();
    void DumpUsage();
    void ResetUsage();

    // The type lists are loaded: records can be asked for.
    bool Ready() const { return m_stage == STAGE_LOADED; }
    // NullVarType before stage 4, for an unknown domain or an absent list.
    const shared_ptr<VarType>& GetVarType(const VarDomainType* domain, int32_t id) const;
    const shared_ptr<VarBitType>& GetVarBitType(int32_t id) const;
    // A record of type T by id: T's null record (NOTLOADED) before stage 4;
    // a type whose list was not made is a programming error.
    template <class T>
    const shared_ptr<T>& GetConfig(int32_t id, const DataStatus** status = nullptr) const {
        if (m_stage != STAGE_LOADED) {
            if (status != nullptr) *status = &DataStatus::NOTLOADED;
            return T::NullConfigType();
        }
        const uint32_t group = T::GetConfigGroup()->GetGroupID();
        BaseConfigTypeList* list = group < m_listsByGroup.size() ? m_listsByGroup[group] : nullptr;
        if (list == nullptr) {
            TVK_ASSERT_ALWAYS("ConfigProvider: Unknown config type: %u", group);
            if (status != nullptr) *status = &DataStatus::MISSING;
            return T::NullConfigType();
        }
        // A config group has one record type, so its list is that type's.
        return static_cast<BaseTemplateConfigTypeList<T>*>(list)->List(id, status);
    }
    // The number of record ids of type T's list (ids run from 0 to it - 1):
    // READY with it once the lists are loaded, NOTLOADED before or without
    // a list of that type (size untouched).
    template <class T>
    const DataStatus* GetConfigSize(uint32_t& size) const {
        if (m_stage != STAGE_LOADED) return &DataStatus::NOTLOADED;
        const uint32_t group = T::GetConfigGroup()->GetGroupID();
        const BaseConfigTypeList* list = group < m_listsByGroup.size() ? m_listsByGroup[group] : nullptr;
        if (list == nullptr) return &DataStatus::NOTLOADED;
        size = list->GetMaxEntryIndex();
        return &DataStatus::READY;
    }
    // The list made for a config group, null when none.
    BaseConfigTypeList* GetList(const CaskConfigGroup* group) const;

    void SetDecoder(const CaskArchiveSettings* archive, ConfigDecoderInfo&& info) override;
    ConfigDecoderInfo* GetDecoder(const CaskArchiveSettings* archive) override;

    VarBitTypeList* GetVarBitTypeList() override { return m_varBitTypeList.get(); }
    VarTypeList* GetVarPlayerTypeList() override { return m_varTypeLists[PLAYER].get(); }
    VarTypeList* GetVarPlayerGroupTypeList() override { return m_varTypeLists[PLAYER_GROUP].get(); }

    // The defaults records, null until the defaults loader has provided them;
    // a record provided again replaces the earlier one.
    const SkillDefaults* GetSkillDefaults() override { return m_skillDefaults.get(); }
    const GraphicsDefaults* GetGraphicsDefaults() const { return m_graphicsDefaults.get(); }
    const MapDefaults* GetMapDefaults() const { return m_mapDefaults.get(); }
    const AudioDefaults* GetAudioDefaults() const { return m_audioDefaults.get(); }
    const MiniMenuDefaults* GetMiniMenuDefaults() const { return m_miniMenuDefaults.get(); }
    const WearposDefaults* GetWearposDefaults() const { return m_wearposDefaults.get(); }
    const WorldMapDefaults* GetWorldMapDefaults() const { return m_worldMapDefaults.get(); }
    const CustomizationDefaults* GetCustomizationDefaults() const { return m_customizationDefaults.get(); }
    void SetDefaults(std::unique_ptr<AudioDefaults> record) { m_audioDefaults = std::move(record); }
    void SetDefaults(std::unique_ptr<GraphicsDefaults> record) { m_graphicsDefaults = std::move(record); }
    void SetDefaults(std::unique_ptr<MapDefaults> record) { m_mapDefaults = std::move(record); }
    void SetDefaults(std::unique_ptr<MiniMenuDefaults> record) { m_miniMenuDefaults = std::move(record); }
    void SetDefaults(std::unique_ptr<SkillDefaults> record) { m_skillDefaults = std::move(record); }
    void SetDefaults(std::unique_ptr<WearposDefaults> record) { m_wearposDefaults = std::move(record); }
    void SetDefaults(std::unique_ptr<WorldMapDefaults> record) { m_worldMapDefaults = std::move(record); }
    void SetDefaults(std::unique_ptr<CustomizationDefaults> record) { m_customizationDefaults = std::move(record); }

    // Animation state machines. The graphics engine, which reads their
    // descriptions, installs the factory that builds one from the packet of
    // its group; without one no description is built. Empty when absent.
    using AnimationStateMachineFactory =
        std::function<shared_ptr<graphics::AnimationStateMachineProvider>(Packet& packet)>;
    static void SetAnimationStateMachineFactory(AnimationStateMachineFactory factory);
    shared_ptr<graphics::AnimationStateMachineProvider> BuildAnimationStateMachine(Packet& packet) const;
    shared_ptr<graphics::AnimationStateMachineProvider> GetAnimationStateMachineProvider(uint32_t id) const;
    void SetDownloadedAnimationStateMachines(const AnimationStateMachineMap& machines) {
        m_animationStateMachines = machines;
    }
    size_t GetAnimationStateMachineCount() const { return m_animationStateMachines.size(); }

    // Creates the server-syncing registry when there is none; the provider
    // destroys it with itself.
    ServerSyncing* EnableServerSyncing();
    ServerSyncing* GetServerSyncing() const { return m_serverSyncing; }

    void SetMembersServer(bool membersServer);
    bool GetMembersServer() const { return m_membersServer; }
    PlayerVarDomain* GetPlayerVarDomain() const { return m_playerVarDomain; }
    int32_t GetStage() const { return m_stage; }
    int32_t GetProgressTarget() const { return m_progressTarget; }
    int32_t GetProgressCurrent() const { return m_progressCurrent; }
    size_t GetLoaderCount() const { return m_loaders.size(); }
    size_t GetListsStillLoadingCount() const { return m_listsStillLoading.size(); }

    // The quick chat lists over the quick chat files; made in stage 1.
    QuickChatCatTypeList* GetQuickChatCatTypeList() const { return m_quickChatCatTypeList.get(); }
    QuickChatPhraseTypeList* GetQuickChatPhraseTypeList() const { return m_quickChatPhraseTypeList.get(); }

    // Destinations of the array-form batch loaders: one entry per group id.
    std::vector<Packet>& GetClientScripts() { return m_clientScripts; }
    std::vector<std::vector<Packet>>& GetInterfaces() { return m_interfaces; }
    // The component packets of one interface, one per file of its group;
    // empty for an id with no group (yet), outside the archive included.
    std::vector<Packet>& GetInterfacePacketGroup(int32_t id) {
        static std::vector<Packet> none;
        none.clear();
        return id >= 0 && size_t(id) < m_interfaces.size() ? m_interfaces[size_t(id)] : none;
    }
    std::vector<std::vector<Packet>>& GetDBTableIndex() { return m_dbTableIndex; }
    std::vector<std::vector<Packet>>& GetQuickChat() { return m_quickChat; }

    // Book-keeping of the batch loaders.
    void AddFilesToLoad(int32_t n) { m_filesToLoad += n; }
    void LoaderCounted() { --m_loadersNotCounted; }
    void IncrementFilesLoaded() { ++m_filesLoaded; }
    int32_t GetFilesToLoad() const { return m_filesToLoad; }
    int32_t GetFilesLoaded() const { return m_filesLoaded; }
    int32_t GetLoadersNotCounted() const { return m_loadersNotCounted; }

private:
    enum VarList { PLAYER, NPC, CLIENT, OBJECT, CLAN, CLAN_SETTING, PLAYER_GROUP, VAR_LIST_COUNT };

    void ServiceLoaders();
    void MakeLoaders();
    bool MakeLists();
    void MakeVarList(VarList which, const CaskConfigGroup* group, const VarDomainType* domain);
    // The list of a record type over the config archive, when asked for.
    template <class T>
    void MakeList();
    // The list of a record type with an archive of its own, once that
    // archive's index is in; false while it is not.
    template <class T>
    bool MakeArchiveList();
    // A list this build has no record type for: logged once a group.
    void NoRecordType(const CaskConfigGroup* group);
    configtype::ConfigTypeListContainerStrategy StrategyOf(const CaskConfigGroup* group) const;
    void Enter(BaseConfigTypeList* list);

    CaskResourceProvider& m_resourceProvider;
    const Language* m_language;
    const ModeGame* m_modeGame;
    bool m_membersServer;
    PlayerVarDomain* m_playerVarDomain;
    configtype::ConfigTypeListContainerStrategyArray m_configGroupsToLoad;
    bool m_loadScriptsAndInterfaces;
    int32_t m_progressTarget = 0;
    int32_t m_progressCurrent = 0;
    bool m_indexDownloadStarted = false;
    int32_t m_stage = STAGE_LOADERS;
    std::map<const CaskArchiveSettings*, ConfigDecoderInfo> m_decoders;
    std::vector<BaseConfigTypeList*> m_listsByGroup;
    std::vector<BaseConfigTypeList*> m_listsStillLoading;
    std::unique_ptr<VarTypeList> m_varTypeLists[VAR_LIST_COUNT];
    std::unique_ptr<VarBitTypeList> m_varBitTypeList;
    // The lists of the other record types, by config group id.
    std::array<std::unique_ptr<BaseConfigTypeList>, CaskConfigGroup::ENUM_SIZE> m_typeLists;
    std::unique_ptr<QuickChatCatTypeList> m_quickChatCatTypeList;
    std::unique_ptr<QuickChatPhraseTypeList> m_quickChatPhraseTypeList;
    std::unique_ptr<AudioDefaults> m_audioDefaults;
    std::unique_ptr<GraphicsDefaults> m_graphicsDefaults;
    std::unique_ptr<MapDefaults> m_mapDefaults;
    std::unique_ptr<MiniMenuDefaults> m_miniMenuDefaults;
    std::unique_ptr<SkillDefaults> m_skillDefaults;
    std::unique_ptr<WearposDefaults> m_wearposDefaults;
    std::unique_ptr<WorldMapDefaults> m_worldMapDefaults;
    std::unique_ptr<CustomizationDefaults> m_customizationDefaults;
    std::vector<Packet> m_clientScripts;
    std::vector<std::vector<Packet>> m_interfaces;
    std::vector<std::vector<Packet>> m_dbTableIndex;
    std::vector<std::vector<Packet>> m_quickChat;
    AnimationStateMachineMap m_animationStateMachines;
    std::unique_ptr<DownloadWaitHandler> m_archiveWaits;
    std::vector<shared_ptr<ConfigProviderBatchInterface>> m_loaders;
    int32_t m_filesToLoad = 0;
    int32_t m_filesLoaded = 0;
    int32_t m_loadersNotCounted = -1;
    ServerSyncing* m_serverSyncing = nullptr;
    std::bitset<CaskConfigGroup::ENUM_SIZE> m_noRecordTypeLogged;
};

}  // namespace tvk::game
