#pragma once
// The part of every config type list that maps record ids onto its archive:
// which group and file hold a record, how many records and groups the list
// spans (its progress target), and the lookup statistics its container keeps.
#include <cstdint>

#include "bytepacking/packet.h"
#include "cask/store/cask_archive_settings.h"
#include "cask/store/cask_resource_provider.h"
#include "constants/constants.h"
#include "game/marrow5/config/cask_config_group.h"
#include "tvl/shared_ptr.h"

namespace tvk::game {

class VarDomainType;

class BaseConfigTypeList {
public:
    struct DebugStats {
        int32_t loadTimeMs = 0;
        int32_t lookups = 0;
        int32_t lruHits = 0;
        int32_t weakHits = 0;
        int32_t misses = 0;
        int32_t missesForLoading = 0;
    };

    // The archive index must be ready: a list is made once its index is known.
    BaseConfigTypeList(const ModeGame* modeGame, const Language* language, CaskResourceProvider& resourceProvider,
                       const CaskArchiveSettings& archive, const CaskConfigGroup* configGroup);
    virtual ~BaseConfigTypeList() = default;

    int32_t GetClientGroupID(int32_t record) const;
    int32_t GetClientFileID(int32_t record) const;
    virtual const DataStatus* GetFile(shared_ptr<Packet>& out, const CaskArchiveSettings& archive, uint32_t record,
                                      const Priority* priority, bool urgent);
    // A whole group of the list's archive, by group id.
    const DataStatus* GetGroup(shared_ptr<Packet>& out, const CaskArchiveSettings& archive, uint32_t group,
                               const Priority* priority, bool urgent, bool removeAfterFetch) {
        return m_resourceProvider.GetGroup(out, archive, group, priority, urgent, removeAfterFetch);
    }
    // The variable domain whose records the list holds; none for other lists.
    virtual const VarDomainType* GetVarDomain() const { return nullptr; }
    // Loading and cache upkeep of the record container, whatever the record
    // type; a list without records has nothing to load or keep.
    virtual const DataStatus* LoadList() { return &DataStatus::READY; }
    virtual void CacheReset() {}
    virtual void CacheClean(unsigned int) {}
    virtual void CacheResize(unsigned int) {}
    virtual bool IsPreloaded() const { return true; }
    virtual int GetPreloadProgress() const { return 0; }
    uint32_t GetProgressTarget() const { return m_groupCount + m_entryCount; }
    // Nanoseconds from construction to the end of loading; 0 while loading.
    uint64_t GetLoadTime() const { return m_loadCompletionTime == 0 ? 0 : m_loadCompletionTime - m_constructionTime; }
    bool IsLoadComplete() const { return m_loadCompletionTime != 0; }
    // What the records choose their game-mode defaults and localised texts
    // by, and the store their files and assets come from.
    const ModeGame* GetModeGame() const { return m_modeGame; }
    const Language* GetLanguage() const { return m_language; }
    CaskResourceProvider& GetResourceProvider() const { return m_resourceProvider; }
    const CaskConfigGroup* GetConfigGroup() const { return m_configGroup; }
    // The number of files the groups span (missing file ids included).
    uint32_t GetEntryCount() const { return m_entryCount; }
    // The number of record ids the list covers: ids run from 0 to this - 1.
    // With file-id bits the ids of later groups lie beyond the entry count.
    uint32_t GetMaxEntryIndex() const { return m_maxEntryIndex; }
    uint32_t GetGroupCount() const { return m_groupCount; }
    DebugStats& GetDebugStats() { return m_stats; }
    void MarkLoadComplete();
    // A list that loads nothing in advance counts as loaded from the start.
    void MarkLoadedAtConstruction() { m_loadCompletionTime = m_constructionTime; }

protected:
    const ModeGame* m_modeGame;
    const Language* m_language;
    CaskResourceProvider& m_resourceProvider;
    const CaskArchiveSettings& m_archive;
    const CaskConfigGroup* m_configGroup;
    DebugStats m_stats;
    uint64_t m_constructionTime = 0;
    uint64_t m_loadCompletionTime = 0;
    uint32_t m_entryCount = 0;
    uint32_t m_maxEntryIndex = 0;
    uint32_t m_groupCount = 1;
};

}  // namespace tvk::game
