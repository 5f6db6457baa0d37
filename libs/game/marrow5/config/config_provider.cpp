/*
 * Drives the loading of config data as a small state machine that MainLogic advances, and answers
 * record lookups from the lists it has made. The unique_ptr members own the lists, while
 * m_listsByGroup and m_listsStillLoading hold raw pointers to them, so those two are emptied
 * before the owners are. Batch loaders run beside the stages: they are serviced before each step
 * and have to be finished before stage 3 can end. Making lists and checking indexes are steps that
 * may be repeated until nothing is left to wait for, so their methods skip what is already done.
 * Reload drops the lists and starts again from the first stage.
 */
#include "game/marrow5/config/config_provider.h"

#include "cask/store/cask_archive.h"
#include "core/assert.h"
#include "game/marrow5/config/config_provider_batch_loaders.h"
#include "game/marrow5/types/achievement_type.h"
#include "game/marrow5/types/bas_type.h"
#include "game/marrow5/types/cursor_type.h"
#include "game/marrow5/types/db_types.h"
#include "game/marrow5/types/effect_anim_type.h"
#include "game/marrow5/types/enum_type.h"
#include "game/marrow5/types/floor_types.h"
#include "game/marrow5/types/headbar_type.h"
#include "game/marrow5/types/hitmark_type.h"
#include "game/marrow5/types/idk_type.h"
#include "game/marrow5/types/inv_type.h"
#include "game/marrow5/types/light_type.h"
#include "game/marrow5/types/loc_type.h"
#include "game/marrow5/types/map_element_type.h"
#include "game/marrow5/types/msi_type.h"
#include "game/marrow5/types/npc_type.h"
#include "game/marrow5/types/obj_type.h"
#include "game/marrow5/types/param_type.h"
#include "game/marrow5/types/quest_type.h"
#include "game/marrow5/types/seq_group_type.h"
#include "game/marrow5/types/seq_type.h"
#include "game/marrow5/types/skybox_type.h"
#include "game/marrow5/types/struct_type.h"
#include "game/marrow5/types/water_type.h"
#include "game/marrow5/types/world_area_type.h"
#include "logger/logger.h"

namespace tvk::game {

using configtype::ConfigTypeListContainerStrategy;

ConfigProvider::ConfigProvider(CaskResourceProvider& resourceProvider, const Language* language,
                               const ModeGame* modeGame, bool membersServer, PlayerVarDomain* playerVarDomain,
                               const configtype::ConfigTypeListContainerStrategyArray& strategies,
                               bool loadScriptsAndInterfaces)
    : m_resourceProvider(resourceProvider),
      m_language(language),
      m_modeGame(modeGame),
      m_membersServer(membersServer),
      m_playerVarDomain(playerVarDomain),
      m_configGroupsToLoad(strategies),
      m_loadScriptsAndInterfaces(loadScriptsAndInterfaces) {
    // These tables are static, not members, and the destructor takes them down again. They are set
    // up here because MakeVarList later passes VarDomainType's entries to the lists it makes.
    BaseVarType::Initialise();
    ScriptVarType::Initialise();
    VarDomainType::Initialise();
}

ConfigProvider::~ConfigProvider() {
    // Loaders and lists refer to the tables below; they go first.
    m_loaders.clear();
    // Both vectors hold unowned pointers into the lists reset below, so they are emptied before
    // those pointers go stale.
    m_listsStillLoading.clear();
    m_listsByGroup.clear();
    for (auto& list : m_typeLists) list.reset();
    m_varBitTypeList.reset();
    for (auto& list : m_varTypeLists) list.reset();
    BaseVarType::Destroy();
    ScriptVarType::Destroy();
    VarDomainType::Destroy();
    ServerSyncing::Destroy();
}

// Gives each loader one turn and drops those whose Service returns true. The index stays put after
// an erase: if loader 1 of three finishes, the old loader 2 slides into place 1 and is served
// next, not skipped.
void ConfigProvider::ServiceLoaders() {
    for (size_t i = 0; i < m_loaders.size();) {
        if (m_loaders[i]->Service()) {
            m_loaders.erase(m_loaders.begin() + std::ptrdiff_t(i));
        } else {
            ++i;
        }
    }
    // Swapping with an empty temporary releases the vector's storage, which clear() alone would
    // keep.
    if (m_loaders.empty()) std::vector<shared_ptr<ConfigProviderBatchInterface>>().swap(m_loaders);
}

// Runs one case per call; a stage set here takes effect on the next call. Nothing but Reload leads
// out of stage 4.
void ConfigProvider::MainLogic() {
    ServiceLoaders();
    switch (m_stage) {
        case STAGE_LOADERS:
            MakeLoaders();
            // Gives 86 empty entries, 0 to 85, so a group id is its own index. While the table is
            // empty, as it is after Reload, lookups by id fail their range check and find no list.
            m_listsByGroup.assign(CaskConfigGroup::GetMaximumConfigGroupID() + 1, nullptr);
            m_stage = STAGE_LISTS;
            break;
        case STAGE_LISTS:
            if (MakeLists()) m_stage = STAGE_LISTING;
            break;
        case STAGE_LISTING:
            // The copy keeps the null entries, so it has 86 elements even when no list was made.
            // It counts as still loading until stage 4 has gone over it once and cleared it.
            m_listsStillLoading = m_listsByGroup;
            for (BaseConfigTypeList* list : m_listsByGroup) {
                if (list != nullptr) m_progressTarget += int32_t(list->GetProgressTarget());
            }
            LOG_DEBUG("ConfigProvider: Prepared configuration listings!");
            m_stage = STAGE_INDEXES;
            break;
        case STAGE_INDEXES:
            // The index check stands first so that it runs on every step, even while loaders are
            // still busy.
            if (PerformIndexDownload(m_resourceProvider) && m_loaders.empty()) {
                LOG_DEBUG("ConfigProvider: Finished Checking Indexes...");
                m_stage = STAGE_LOADED;
            }
            break;
        case STAGE_LOADED: {
            // An empty vector means that preloading is over; from then on each step only lets the
            // lists clean their caches.
            if (m_listsStillLoading.empty()) {
                for (BaseConfigTypeList* list : m_listsByGroup) {
                    if (list != nullptr) list->CacheClean(2000);
                }
                break;
            }
            // Added up afresh on each step from all the lists, finished ones included, because
            // GetPreloadProgress returns a running value and not an increment.
            m_progressCurrent = 0;
            bool pending = false;
            for (BaseConfigTypeList* list : m_listsStillLoading) {
                if (list == nullptr) continue;
                if (!list->IsPreloaded()) {
                    // Set before LoadList is called, so a list that becomes ready in this step
                    // still counts as pending. The vector is therefore cleared on a later step,
                    // once every list reports itself preloaded.
                    pending = true;
                    if (list->LoadList() == &DataStatus::READY) {
                        // Whole milliseconds from a finer count: 2,500,000,000 gives 2500, logged
                        // below as 2.500 seconds.
                        const uint64_t ms = list->GetLoadTime() / 1000000;
                        list->GetDebugStats().loadTimeMs = int32_t(ms);
                        const char* name = CaskConfigGroup::GetTypeName(list->GetConfigGroup());
                        TVK_ASSERT_MSG(name != nullptr, "archive");
                        LOG_DEBUG("Pre-loaded config %s in %.3f seconds", name != nullptr ? name : "",
                                  double(float(ms) * 0.001f));
                    }
                }
                m_progressCurrent += list->GetPreloadProgress();
            }
            if (!pending) m_listsStillLoading.clear();
            break;
        }
        default:
            break;
    }
}

void ConfigProvider::MakeLoaders() {
    LOG_DEBUG("ConfigProvider: Initialising Script/Interface loaders...");
    // A reload makes a fresh set that delivers everything again; a set still
    // running would deliver into the same arrays a second time.
    m_loaders.clear();
    CaskResourceProvider* provider = &m_resourceProvider;
    // Archives the table was set up without (those of newer servers) get no
    // loader: there is nothing to load and no settings to load it by.
    auto add = [this](const CaskArchiveSettings* archive, auto make) {
        // The make callback runs only for an archive that is present, so it can use its argument
        // without a test. The new loader is owned by the shared_ptr in m_loaders.
        if (archive != nullptr) m_loaders.emplace_back(make(archive));
    };
    using Single = ConfigProviderMultiGroupSingleFileLoader;
    using Multi = ConfigProviderMultiGroupMultiFileLoader;
    if (m_loadScriptsAndInterfaces) {
        add(CaskArchive::CASK_CLIENTSCRIPTS, [&](auto a) { return new Single(this, provider, a, m_clientScripts); });
        add(CaskArchive::CASK_INTERFACES, [&](auto a) { return new Multi(this, provider, a, m_interfaces); });
        add(CaskArchive::CASK_DBTABLEINDEX, [&](auto a) { return new Multi(this, provider, a, m_dbTableIndex); });
        add(CaskArchive::CASK_QUICKCHAT, [&](auto a) { return new Multi(this, provider, a, m_quickChat); });
        add(CaskArchive::CASK_STYLESHEETS, [&](auto a) { return new Single(this, provider, a); });
        add(CaskArchive::CASK_UI_ANIMATIONS, [&](auto a) { return new Multi(this, provider, a); });
        add(CaskArchive::CASK_CUTSCENES2D, [&](auto a) { return new Single(this, provider, a); });
    }
    add(CaskArchive::CASK_VFX, [&](auto a) { return new Single(this, provider, a); });
    // The font metrics loader takes two archives. The add helper checks only the metrics archive,
    // so the second one is tested here.
    if (CaskArchive::CASK_TRUETYPEFONTS != nullptr) {
        add(CaskArchive::CASK_FONTMETRICSMW7, [&](auto a) {
            return new ConfigProviderFontMetricsLoader(this, provider, a, CaskArchive::CASK_TRUETYPEFONTS);
        });
    }
    add(CaskArchive::CASK_ANIMSTATEMACHINES,
        [&](auto a) { return new ConfigProviderAnimationStateMachineLoader(this, provider, a); });
    add(CaskArchive::CASK_DEFAULTS, [&](auto a) { return new ConfigProviderDefaultsLoader(this, provider, a); });
    // Each LoaderCounted call takes one off, and GetPreloadProgress leaves the file share out
    // until this is exactly 0. The initial -1 keeps "no loaders made yet" apart from "all
    // counted". The assignment comes after the adds and overwrites any earlier value.
    m_loadersNotCounted = int32_t(m_loaders.size());
}

ConfigTypeListContainerStrategy ConfigProvider::StrategyOf(const CaskConfigGroup* group) const {
    return m_configGroupsToLoad[group->GetGroupID()];
}

// Stores an unowned pointer; the caller must already have put the list into its owning member. An
// id beyond the table is ignored.
void ConfigProvider::Enter(BaseConfigTypeList* list) {
    const uint32_t id = list->GetConfigGroup()->GetGroupID();
    if (id < m_listsByGroup.size()) m_listsByGroup[id] = list;
}

// Reload does not clear the logged bits, so a group is reported once in the provider's lifetime
// and not once per reload.
void ConfigProvider::NoRecordType(const CaskConfigGroup* group) {
    const uint32_t id = group->GetGroupID();
    if (StrategyOf(group) == configtype::NOT_LOADED || m_noRecordTypeLogged.test(id)) return;
    m_noRecordTypeLogged.set(id);
    const char* name = CaskConfigGroup::GetTypeName(group);
    LOG_WARN("ConfigProvider: %s records are not part of this build; no list is made", name != nullptr ? name : "?");
}

// Does nothing when the list exists, which lets MakeLists call it on every step. The slot number
// must agree with the order of the domains array in GetVarType, which finds the list by the same
// index.
void ConfigProvider::MakeVarList(VarList which, const CaskConfigGroup* group, const VarDomainType* domain) {
    if (m_varTypeLists[which] || StrategyOf(group) == configtype::NOT_LOADED) return;
    m_varTypeLists[which] = std::make_unique<VarTypeList>(StrategyOf(group), m_modeGame, m_language,
                                                          m_resourceProvider, group, domain);
    Enter(m_varTypeLists[which].get());
}

// Makes T's list unless it exists, is not asked for or has no archive. The constructor is picked
// at compile time: types with extra arguments of their own are named first, then a constructor
// that takes the provider is used if there is one, and the plain four-argument form is the last
// resort. As these are constexpr branches on T, the calls that do not fit a type are never
// compiled for it.
template <class T>
void ConfigProvider::MakeList() {
    const CaskConfigGroup* group = T::GetConfigGroup();
    std::unique_ptr<BaseConfigTypeList>& slot = m_typeLists[group->GetGroupID()];
    if (slot || StrategyOf(group) == configtype::NOT_LOADED || T::GetArchive() == nullptr) return;
    using List = typename T::List;
    // Lists whose records reach other lists are given the provider.
    if constexpr (std::is_same_v<T, SeqType>) {
        // The sequence list is given this raw pointer, so the group list has to be in its slot
        // beforehand; MakeLists sees to that order.
        auto* groups = static_cast<SeqGroupTypeList*>(m_typeLists[CaskConfigGroup::SEQGROUPTYPE->GetGroupID()].get());
        slot = std::make_unique<List>(StrategyOf(group), m_modeGame, m_language, m_resourceProvider, groups);
    } else if constexpr (std::is_same_v<T, ObjType>) {
        slot = std::make_unique<List>(StrategyOf(group), m_modeGame, m_language, m_resourceProvider, this,
                                      m_membersServer);
    } else if constexpr (std::is_same_v<T, NPCType> || std::is_same_v<T, LocType>) {
        slot = std::make_unique<List>(StrategyOf(group), m_modeGame, m_language, m_resourceProvider, m_membersServer);
    } else if constexpr (std::is_constructible_v<List, configtype::ConfigTypeListContainerStrategy, const ModeGame*,
                                                 const Language*, CaskResourceProvider&, const ConfigProvider*>) {
        slot = std::make_unique<List>(StrategyOf(group), m_modeGame, m_language, m_resourceProvider, this);
    } else {
        slot = std::make_unique<List>(StrategyOf(group), m_modeGame, m_language, m_resourceProvider);
    }
    Enter(slot.get());
}

// True means that there is nothing left to wait for, not that a list exists: a type that is not
// asked for or has no archive also gives true. False is returned only while the archive's index is
// not ready.
template <class T>
bool ConfigProvider::MakeArchiveList() {
    const CaskConfigGroup* group = T::GetConfigGroup();
    if (m_typeLists[group->GetGroupID()] || StrategyOf(group) == configtype::NOT_LOADED) return true;
    // An archive the table was set up without is not waited for.
    if (T::GetArchive() == nullptr) return true;
    const CaskIndex* index = nullptr;
    if (m_resourceProvider.GetIndex(&index, *T::GetArchive()) != &DataStatus::READY) return false;
    MakeList<T>();
    return true;
}

// Called on each stage 1 step until it returns true. What an earlier pass made is kept, so a pass
// only adds lists whose index has come in since.
bool ConfigProvider::MakeLists() {
    if (!m_indexDownloadStarted) {
        const CaskMasterIndex* master = nullptr;
        if (m_resourceProvider.GetMasterIndex(&master) == &DataStatus::READY) {
            // The result is ignored because stage 3 asks again. This early call gets the index
            // requests going while the lists are still being made. It happens once, and Reload
            // does not set the flag back.
            PerformIndexDownload(m_resourceProvider);
            m_indexDownloadStarted = true;
        }
    }
    CaskIndex* configIndex = nullptr;
    // The status is not looked at; a pointer that is still null is what marks the index as not
    // there yet.
    if (CaskArchive::CASK_CONFIG != nullptr) m_resourceProvider.GetIndex(&configIndex, *CaskArchive::CASK_CONFIG);
    bool allReady = configIndex != nullptr;
    using G = CaskConfigGroup;
    // The record types in this block live in the config archive, so that one index is enough to
    // make them all in a single pass.
    if (configIndex != nullptr) {
        MakeList<ParamType>();
        MakeList<DBRowType>();
        MakeList<DBTableType>();
        MakeList<InvType>();
        if (!m_varBitTypeList && StrategyOf(G::VAR_BIT) != configtype::NOT_LOADED) {
            m_varBitTypeList = std::make_unique<VarBitTypeList>(StrategyOf(G::VAR_BIT), m_modeGame, m_language,
                                                                m_resourceProvider, this);
            Enter(m_varBitTypeList.get());
        }
        MakeVarList(CLAN, G::VAR_CLAN, VarDomainType::CLAN);
        MakeVarList(CLAN_SETTING, G::VAR_CLAN_SETTING, VarDomainType::CLAN_SETTING);
        MakeVarList(CLIENT, G::VAR_CLIENT, VarDomainType::CLIENT);
        MakeVarList(OBJECT, G::VAR_OBJECT, VarDomainType::OBJECT);
        MakeVarList(NPC, G::VAR_NPC, VarDomainType::NPC);
        MakeVarList(PLAYER, G::VAR_PLAYER, VarDomainType::PLAYER);
        MakeVarList(PLAYER_GROUP, G::VAR_PLAYER_GROUP, VarDomainType::PLAYER_GROUP);
        MakeList<BASType>();
        MakeList<FloorUnderlayType>();
        MakeList<FloorOverlayType>();
        MakeList<HitmarkType>();
        MakeList<HeadbarType>();
        MakeList<IDKType>();
        MakeList<MapElementType>();
        MakeList<MSIType>();
        MakeList<QuestType>();
        MakeList<SeqGroupType>();
        MakeList<LightType>();
        MakeList<SkyBoxType>();
        MakeList<WaterType>();
        MakeList<CursorType>();
        const ConfigTypeListContainerStrategy worldArea = StrategyOf(G::WORLDAREATYPE);
        if (worldArea != configtype::NOT_LOADED) {
            TVK_ASSERT_MSG(worldArea == configtype::PRELOAD_ALL,
                           "m_configGroupsToLoad[CaskConfigGroup::WORLDAREATYPE->GetGroupID()] == "
                           "ConfigTypeListContainerStrategy::PRELOAD_ALL: Only the PRELOAD_ALL strategy is "
                           "supported for WorldAreaTypeList");
            // Any other strategy leaves the slot empty even if execution goes on past the
            // assertion.
            if (worldArea == configtype::PRELOAD_ALL) MakeList<WorldAreaType>();
        }
    }
    // The types with archives of their own.
    allReady = MakeArchiveList<EnumType>() && allReady;
    allReady = MakeArchiveList<ObjType>() && allReady;
    // The quick chat lists depend on no strategy or index, as they are built over the provider's
    // own m_quickChat array. They are not entered in m_listsByGroup, so CacheReset and the usage
    // methods do not reach them.
    if (!m_quickChatCatTypeList) m_quickChatCatTypeList = std::make_unique<QuickChatCatTypeList>(m_quickChat);
    if (!m_quickChatPhraseTypeList) {
        m_quickChatPhraseTypeList = std::make_unique<QuickChatPhraseTypeList>(m_quickChat);
    }
    allReady = MakeArchiveList<EffectAnimType>() && allReady;
    allReady = MakeArchiveList<LocType>() && allReady;
    allReady = MakeArchiveList<NPCType>() && allReady;
    // Sequences find their groups through the group list.
    if (!m_typeLists[G::SEQTYPE->GetGroupID()] && StrategyOf(G::SEQTYPE) != configtype::NOT_LOADED) {
        // Holds the sequence list back until the group list can be passed to it. A strategy array
        // that asks for sequences must therefore ask for sequence groups too, or this stage does
        // not end.
        if (m_typeLists[G::SEQGROUPTYPE->GetGroupID()]) {
            allReady = MakeArchiveList<SeqType>() && allReady;
        } else {
            allReady = false;
        }
    }
    allReady = MakeArchiveList<StructType>() && allReady;
    allReady = MakeArchiveList<AchievementType>() && allReady;
    // Only on the last pass does an empty entry mean that no list will come; before that it may
    // just be waiting for an index.
    if (allReady) {
        // Groups a strategy asks for that no record class here reads.
        for (uint32_t id = 0; id < m_listsByGroup.size(); ++id) {
            const CaskConfigGroup* group = CaskConfigGroup::GetByGroupID(id);
            // Unused ids have an empty group of no id.
            if (m_listsByGroup[id] == nullptr && group->GetGroupID() == id) NoRecordType(group);
        }
    }
    return allReady;
}

// Returns true when each archive in the list below has its index in. Until the master index is
// ready it gives up at once, because the wait handler is sized from it.
bool ConfigProvider::PerformIndexDownload(CaskResourceProvider& provider) {
    LOG_DEBUG("ConfigProvider: Starting Preload");
    bool allLoaded = true;
    bool firstPass = false;
    if (!m_archiveWaits) {
        const CaskMasterIndex* master = nullptr;
        if (provider.GetMasterIndex(&master) != &DataStatus::READY || master == nullptr) return false;
        // Archive ids count from 0, so the highest id needs one slot more than its value: a
        // maximum of 9 takes 10 slots.
        m_archiveWaits = std::make_unique<DownloadWaitHandler>(master->GetMaximumArchiveID() + 1);
        // True only in the call that creates the handler, so that CheckLoaded registers each
        // archive once. The handler outlives Reload, and with it what has already been completed.
        firstPass = true;
    }
    using A = CaskArchive;
    std::vector<const CaskArchiveSettings*> archives = {
        A::CASK_CONFIG,       A::CASK_CONFIG_ACHIEVEMENT, A::CASK_CONFIG_LOC,    A::CASK_CONFIG_ENUM,
        A::CASK_CONFIG_NPC,   A::CASK_CONFIG_OBJ,         A::CASK_CONFIG_SEQ,    A::CASK_CONFIG_SPOT,
        A::CASK_CONFIG_STRUCT, A::CASK_DEFAULTS,          A::CASK_FONTMETRICS,   A::CASK_FONTMETRICSMW7,
        A::CASK_TRUETYPEFONTS};
    if (m_loadScriptsAndInterfaces) {
        archives.insert(archives.end(), {A::CASK_CLIENTSCRIPTS, A::CASK_INTERFACES, A::CASK_SPRITES, A::CASK_QUICKCHAT,
                                         A::CASK_CONFIG_PARTICLE, A::CASK_CONFIG_BILLBOARD, A::CASK_MATERIALS});
        if (Version::ConnectedServerMeetsVersion(928)) archives.push_back(A::CASK_UI_ANIMATIONS);
    }
    // Does not stop at the first archive that is missing, so one pass checks and requests all of
    // them.
    for (const CaskArchiveSettings* archive : archives) {
        // An archive the table was set up without is not waited for.
        if (archive != nullptr) CheckLoaded(allLoaded, firstPass, *archive);
    }
    return allLoaded;
}

// Only ever clears allLoaded, so the caller starts with true and one unfinished archive decides
// the result. An archive that cannot be checked at the moment also holds it at false, unless it is
// already complete.
void ConfigProvider::CheckLoaded(bool& allLoaded, bool firstPass, const CaskArchiveSettings& archive) {
    const int id = int(archive.GetArchiveID());
    if (firstPass) m_archiveWaits->SetExists(id);
    if (m_archiveWaits->CanCheck(id)) {
        if (m_resourceProvider.IndexReady(archive) == &DataStatus::READY) {
            m_archiveWaits->Completed(id);
        } else {
            allLoaded = false;
            m_archiveWaits->Request(id);
        }
    } else if (!m_archiveWaits->IsComplete(id)) {
        allLoaded = false;
    }
}

// Adds up shares of a fixed scale: stages 0 to 3 reach 11, preloading adds up to 34 and the batch
// files up to 30, so the total ends at 75 when there are files to load.
float ConfigProvider::GetPreloadProgress() const {
    float base = 0.0f;
    switch (m_stage) {
        case STAGE_LOADERS:
            base = 1.0f;
            break;
        case STAGE_LISTS:
        case STAGE_LISTING: {
            if (m_listsByGroup.empty()) {
                base = 1.0f;
                break;
            }
            int made = 0;
            for (size_t id = 0; id < m_listsByGroup.size() && id <= CaskConfigGroup::GetMaximumConfigGroupID(); ++id) {
                made += m_listsByGroup[id] != nullptr;
            }
            // With 43 of the 86 entries filled this gives 1 + 10 * 43 / 86 = 6. Groups without a
            // list keep it below 11, which stage 3 then sets outright.
            base = 1.0f + 10.0f * float(made) / float(m_listsByGroup.size());
            break;
        }
        case STAGE_INDEXES:
            base = 11.0f;
            break;
        case STAGE_LOADED:
            if (m_listsStillLoading.empty()) {
                base = 45.0f;
            } else {
                base = 11.0f;
                // A target of 0 would divide by zero, so the base stays at 11 then. Half of the
                // target loaded gives 11 + 17 = 28.
                if (m_progressTarget > 0) base += 34.0f * float(m_progressCurrent) / float(m_progressTarget);
            }
            break;
        default:
            break;
    }
    // Waits until every loader has added its files, since a total that is still growing would make
    // the progress run backwards. 50 of 200 files add 7.5.
    if (m_loadersNotCounted == 0 && m_filesToLoad > 0) base += 30.0f * float(m_filesLoaded) / float(m_filesToLoad);
    return base;
}

// List pointers handed out earlier, by GetList for example, dangle after this call. Decoders,
// defaults and the wait handler stay; the loaders are replaced when stage 0 runs next.
void ConfigProvider::Reload() {
    m_stage = STAGE_LOADERS;
    m_filesToLoad = 0;
    m_filesLoaded = 0;
    m_progressTarget = 0;
    m_progressCurrent = 0;
    m_listsStillLoading.clear();
    m_listsByGroup.clear();
    for (auto& list : m_typeLists) list.reset();
    m_quickChatCatTypeList.reset();
    m_quickChatPhraseTypeList.reset();
    m_varBitTypeList.reset();
    for (auto& list : m_varTypeLists) list.reset();
}

void ConfigProvider::CacheReset() {
    for (BaseConfigTypeList* list : m_listsByGroup) {
        if (list != nullptr) list->CacheReset();
    }
}

void ConfigProvider::DumpUsage() {
    for (BaseConfigTypeList* list : m_listsByGroup) {
        if (list == nullptr) continue;
        const BaseConfigTypeList::DebugStats& s = list->GetDebugStats();
        // Lists that were not used since the last reset are left out of the log.
        if (s.lruHits == 0 && s.misses == 0) continue;
        const char* name = CaskConfigGroup::GetTypeName(list->GetConfigGroup());
        TVK_ASSERT_MSG(name != nullptr, "archive");
        if (name == nullptr) continue;
        // Prints one extra figure at most, and weak hits take precedence: a list with 3 weak hits
        // and 5 misses for loading shows only the weak hits.
        if (s.weakHits != 0) {
            LOG_DEBUG("%s: %d misses, %d LRU hits, %d weak hits", name, s.misses, s.lruHits, s.weakHits);
        } else if (s.missesForLoading != 0) {
            LOG_DEBUG("%s: %d misses, %d LRU hits, %d misses for loading", name, s.misses, s.lruHits,
                      s.missesForLoading);
        } else {
            LOG_DEBUG("%s: %d misses, %d LRU hits", name, s.misses, s.lruHits);
        }
    }
}

void ConfigProvider::ResetUsage() {
    for (BaseConfigTypeList* list : m_listsByGroup) {
        // Replaces the whole record, so the load time noted in stage 4 is lost along with the hit
        // and miss counts.
        if (list != nullptr) list->GetDebugStats() = BaseConfigTypeList::DebugStats();
    }
}

const shared_ptr<VarType>& ConfigProvider::GetVarType(const VarDomainType* domain, int32_t id) const {
    if (m_stage != STAGE_LOADED) return NullVarType;
    // In the order of the VarList enum, because the position found here indexes m_varTypeLists. A
    // new domain has to be added at the same place in both.
    const VarDomainType* domains[VAR_LIST_COUNT] = {VarDomainType::PLAYER, VarDomainType::NPC,
                                                    VarDomainType::CLIENT, VarDomainType::OBJECT,
                                                    VarDomainType::CLAN,   VarDomainType::CLAN_SETTING,
                                                    VarDomainType::PLAYER_GROUP};
    for (int i = 0; i < VAR_LIST_COUNT; ++i) {
        // A null domain is passed over even if an entry in the array were null too, and so ends at
        // the assertion below. A known domain whose list was not made returns NullVarType without
        // asserting.
        if (domain != domains[i] || domain == nullptr) continue;
        return m_varTypeLists[i] ? m_varTypeLists[i]->List(id, nullptr) : NullVarType;
    }
    TVK_ASSERT_ALWAYS("ConfigProvider: Unsupported var domain type: %u", domain != nullptr ? domain->GetID() : 0u);
    return NullVarType;
}

const shared_ptr<VarBitType>& ConfigProvider::GetVarBitType(int32_t id) const {
    if (m_stage != STAGE_LOADED || !m_varBitTypeList) return NullVarBitType;
    return m_varBitTypeList->List(id, nullptr);
}

BaseConfigTypeList* ConfigProvider::GetList(const CaskConfigGroup* group) const {
    // A null group becomes the largest id, which fails the range check below like any other
    // unknown id. There is no stage test, so a list can be had as soon as it is entered, before
    // its records are loaded.
    const uint32_t id = group != nullptr ? group->GetGroupID() : uint32_t(-1);
    return id < m_listsByGroup.size() ? m_listsByGroup[id] : nullptr;
}

void ConfigProvider::SetDecoder(const CaskArchiveSettings* archive, ConfigDecoderInfo&& info) {
    // Registering again for the same archive replaces the earlier callbacks. The key is the
    // settings object's address, so lookups must use that same object.
    m_decoders[archive] = std::move(info);
}

ConfigDecoderInfo* ConfigProvider::GetDecoder(const CaskArchiveSettings* archive) {
    const auto found = m_decoders.find(archive);
    // Points into the map's own element, which stays where it is when other archives are added.
    return found != m_decoders.end() ? &found->second : nullptr;
}

void ConfigProvider::SetMembersServer(bool membersServer) {
    if (membersServer == m_membersServer) return;
    // Stored before the lists are told, and also needed when there are none yet: MakeList passes
    // this flag to the item, NPC and location lists it makes later.
    m_membersServer = membersServer;
    if (auto* locs = static_cast<LocTypeList*>(m_typeLists[CaskConfigGroup::LOCTYPE->GetGroupID()].get())) {
        locs->SetMembersServer(membersServer);
    }
    if (auto* npcs = static_cast<NPCTypeList*>(m_typeLists[CaskConfigGroup::NPCTYPE->GetGroupID()].get())) {
        npcs->SetMembersServer(membersServer);
    }
    // The item list decodes every record again for the new world type.
    if (auto* objs = static_cast<ObjTypeList*>(m_typeLists[CaskConfigGroup::OBJTYPE->GetGroupID()].get())) {
        objs->SetMembersServer(membersServer);
    }
}

// Adopts an existing registry instead of making a second one. The destructor destroys the registry
// in either case, so pointers to it must not be kept beyond the provider.
ServerSyncing* ConfigProvider::EnableServerSyncing() {
    if (ServerSyncing::InstancePtr() == nullptr) new ServerSyncing();  // the singleton owns itself
    m_serverSyncing = ServerSyncing::InstancePtr();
    return m_serverSyncing;
}

namespace {
// A function-local static is built on first use, so the factory can be installed during static
// initialisation. All providers share it.
ConfigProvider::AnimationStateMachineFactory& StateMachineFactory() {
    static ConfigProvider::AnimationStateMachineFactory factory;
    return factory;
}
}  // namespace

void ConfigProvider::SetAnimationStateMachineFactory(AnimationStateMachineFactory factory) {
    StateMachineFactory() = std::move(factory);
}

shared_ptr<graphics::AnimationStateMachineProvider> ConfigProvider::BuildAnimationStateMachine(Packet& packet) const {
    const AnimationStateMachineFactory& factory = StateMachineFactory();
    // Calling an empty std::function throws, so with no factory installed an empty pointer is
    // returned instead.
    return factory ? factory(packet) : shared_ptr<graphics::AnimationStateMachineProvider>();
}

shared_ptr<graphics::AnimationStateMachineProvider> ConfigProvider::GetAnimationStateMachineProvider(
    uint32_t id) const {
    // Returned by value, so a caller's copy keeps its state machine alive after
    // SetDownloadedAnimationStateMachines has replaced the map.
    const auto found = m_animationStateMachines.find(id);
    return found != m_animationStateMachines.end() ? found->second
                                                   : shared_ptr<graphics::AnimationStateMachineProvider>();
}

}  // namespace tvk::game
