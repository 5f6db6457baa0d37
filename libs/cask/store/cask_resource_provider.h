#pragma once
// The newer engine's front end to its asset archives. For each archive of its
// set it holds the archive index and hands out whole groups and single files
// as shared packets with a status: READY (here now), NOTLOADED (asked for;
// poll again) or MISSING (does not exist). What memory does not hold is asked
// of the worker task by priority, at most 500 requests of each kind in
// flight; a more urgent request replaces one not yet sent.
//
// With disk caching on, the first master index brings up the SQLite disk
// cache: indexes and groups are looked for there before the server is asked,
// and whatever the server sends is stored there.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "bytepacking/packet.h"
#include "cask/store/cask_archive_settings.h"
#include "cask/store/cask_check_retry.h"
#include "cask/store/cask_disk_cache.h"
#include "cask/store/cask_disk_cache_state.h"
#include "cask/store/cask_index.h"
#include "cask/store/cask_local_mode_loader.h"
#include "cask/store/cask_master_index.h"
#include "cask/store/cask_memory_cache.h"
#include "cask/store/cask_worker_request_message.h"
#include "cask/store/cask_worker_thread.h"
#include "constants/constants.h"
#include "tvl/shared_ptr.h"

namespace tvk {

class SystemSettings;
namespace math {
class BigInteger;
}

class CaskResourceProvider : public CaskDiskCacheOwner {
public:
    static constexpr uint32_t MAX_IN_FLIGHT = 500;
    static constexpr uint32_t MAX_QUEUED = 1500;
    static constexpr uint32_t MAX_DISK_REQUESTS = 9998;
    static constexpr uint32_t MEMORY_CACHE_BYTES = 0x4000000;
    static constexpr uint32_t MEMORY_CACHE_IDLE_AGE = 1024;

    // Whole-archive disk states.
    enum RequestArchiveStatus : int { NONE = 0, REQUESTED = 1, NOT_ON_DISK = 2, LOADED = 3, DELIVERED = 4 };

    // The network form. The verification key checks the master index; both
    // null reads the check block unenciphered.
    CaskResourceProvider(const std::string& storeName, const std::string& serverAddress,
                         const std::string& httpAddress, SystemSettings* systemSettings, const Packet& extraData,
                         uint32_t extraValue, CaskArchiveSetSettings& archiveSet, bool diskCachingEnabled,
                         const math::BigInteger* exponent, const math::BigInteger* modulus,
                         const std::string& thirdAddress);
    // The local form: every archive of the set from its pack file, found in
    // the first of the directories that holds it, under a master index made
    // here (signed with signingExponent when given, checked with the key).
    CaskResourceProvider(const std::vector<std::string>& packDirectories, SystemSettings* systemSettings,
                         CaskArchiveSetSettings& archiveSet, const math::BigInteger* signingExponent,
                         const math::BigInteger* exponent, const math::BigInteger* modulus,
                         const std::string& storeName, bool indexOnly);
    ~CaskResourceProvider() override;
    CaskResourceProvider(const CaskResourceProvider&) = delete;
    CaskResourceProvider& operator=(const CaskResourceProvider&) = delete;

    virtual const DataStatus* IndexReady(const CaskArchiveSettings& archive);
    virtual const DataStatus* GetIndex(CaskIndex** out, const CaskArchiveSettings& archive);
    virtual const DataStatus* GetIndex(const CaskIndex** out, const CaskArchiveSettings& archive);
    virtual const DataStatus* GetMasterIndex(const CaskMasterIndex** out) const;
    virtual const DataStatus* FileReady(const CaskArchiveSettings& archive, uint32_t group, uint32_t file,
                                        const Priority* priority, bool urgent);
    virtual const DataStatus* GroupPreloaded(const CaskArchiveSettings& archive, uint32_t group, bool urgent,
                                             bool& requestedFromServer);
    virtual bool EnsureArchiveLoadedIfAvailableOnDisk(const CaskArchiveSettings& archive);

    const DataStatus* GetFile(shared_ptr<Packet>& out, const CaskArchiveSettings& archive, uint32_t group,
                              uint32_t file, const Priority* priority, bool urgent, bool removeAfterFetch,
                              bool waitForDisk);
    const DataStatus* GetGroup(shared_ptr<Packet>& out, const CaskArchiveSettings& archive, uint32_t group,
                               const Priority* priority, bool urgent, bool removeAfterFetch);
    const DataStatus* GroupReady(const CaskArchiveSettings& archive, uint32_t group, const Priority* priority,
                                 bool urgent);
    void RequestArchive(const CaskArchiveSettings& archive);
    // The provider's own settings of an archive, for callers that know only
    // its id; null when it was not passed at initialisation.
    const CaskArchiveSettings* FindArchive(uint32_t id) const;
    RequestArchiveStatus GetRequestArchiveStatus(const CaskArchiveSettings& archive) const;
    bool CheckIndexValid(const CaskArchiveSettings& archive) const;
    bool IsDiskCacheReady() const { return m_diskCache != nullptr; }
    CaskDiskCache* GetDiskCache() const { return m_diskCache.get(); }
    CaskMemoryCache* GetMemoryCache() const { return m_memoryCache.get(); }
    void DeleteCacheGroup(uint32_t archive, uint32_t group);
    void EnableDiskCacheValidation(bool on) {
        if (m_diskCache) m_diskCache->EnableValidate(on);
    }
    // The disk cache's per-archive state; null while there is no disk cache.
    CaskDiskCacheState* GetDiskCacheState() const { return m_diskCacheState; }
    // Counts the index's groups the disk cache reports missing and hands the
    // count to it.
    void UpdateMissingGroupsCountForArchive(const CaskArchiveSettings& archive);

    // Once per frame on the owner's thread.
    void Service();
    // Each response of the worker task.
    void WorkerOnMessage(Packet& packet);
    void ChangeURLs(const char* server, const char* http, const char* third);
    // Drops the master index so that a new one is requested.
    void DataUpdate();
    // A new login: groups given up after bad copies may be asked again.
    void ForgetGivenUpGroups();
    // A group given up after bad copies (failed checks or decodes) whose long
    // pause still runs: its files are MISSING to callers, and it is not asked
    // for.
    bool IsGivenUp(uint32_t archive, uint32_t group) const;
    void RerequestHTTPMasterIndex();
    void DeleteCaches();
    void ReinitialiseCaches();
    void Shutdown();
    // Stores a group (group -1: the index) read from a local pack file in
    // the disk cache under archive id, in the archive's disk format; index is
    // the archive's index. False when there is no disk cache or the data does
    // not unpack.
    bool SaveLocalArchiveAssetToDisk(const CaskArchiveSettings& archive, const CaskIndex& index, const Packet& data,
                                     int32_t group, uint32_t id);

    // CaskDiskCacheOwner: the disk cache's questions and its finished reads.
    const CaskIndex* GetDiskCacheIndex(uint32_t archive) override;
    bool IsLocalMode() const override { return m_localMode; }
    // The local form's loader of an archive; null when none was found.
    const CaskLocalModeLoader* GetLocalLoader(uint32_t archive) const {
        return archive < m_localLoaders.size() ? m_localLoaders[archive].get() : nullptr;
    }
    void OnGroupLoaded(int32_t archive, int32_t group, Packet&& data, uint32_t crc, uint32_t version,
                       const Priority* priority, bool urgent, bool fromFullLoad, bool readOnly) override;
    void OnGroupLoadFailed(int32_t archive, int32_t group, const Priority* priority, bool urgent) override;

    uint32_t GetFailedConnectionAttempts() const { return m_failedConnectionAttempts; }
    int32_t GetLastServerResponse() const { return m_lastServerResponse; }
    uint32_t GetUrgentInFlight() const { return m_serverUrgentRequestCount; }
    uint32_t GetPrefetchInFlight() const { return m_serverPrefetchRequestCount; }
    uint32_t GetUrgentTotal() const { return m_urgentTotal; }
    uint32_t GetPrefetchTotal() const { return m_prefetchTotal; }
    // Pending server requests of one archive (sent or not).
    size_t GetQueuedRequestCount(uint32_t archive) const;
    // The request queued for a group, null when none.
    shared_ptr<CaskWorkerRequestMessage> GetQueuedRequest(uint32_t archive, uint32_t group) const;
    const shared_ptr<CaskWorkerThread>& GetWorker() const { return m_worker; }
    SystemSettings* GetSystemSettings() const { return m_systemSettings; }

protected:
    shared_ptr<CaskWorkerThread> m_worker;
    // Installed by whoever owns the disk cache; not owned here.
    CaskDiskCacheState* m_diskCacheState = nullptr;

private:
    using RequestPtr = shared_ptr<CaskWorkerRequestMessage>;
    struct ByPointer {
        bool operator()(const RequestPtr& a, const RequestPtr& b) const { return a.get() < b.get(); }
    };

    bool CheckArchive(const CaskArchiveSettings& archive) const;
    // The read-only cache file holds the group as the expected index has it.
    bool ReadOnlyFileHolds(uint32_t id, uint32_t group, const CaskIndex& expected) const;
    const DataStatus* RequestIndex(uint32_t id, const CaskArchiveSettings& archive);
    void SendIndexRequest(uint32_t id);
    bool RequestGroupFromDisk(const CaskArchiveSettings& archive, uint32_t group, const Priority* priority,
                              bool urgent);
    void RequestGroupFromServer(const CaskArchiveSettings& archive, uint32_t group, const Priority* priority,
                                bool urgent);
    void ProcessNewMasterIndex();
    void ProcessNewIndex(uint32_t id, const CaskIndex& index);
    void RequestGroupFromLocalArchive(const CaskArchiveSettings& archive, uint32_t group);
    void ValidateHTTPArchiveIndices();
    void OnMasterIndex(Packet& packet, bool http);
    void OnIndexResponse(Packet& packet);
    void OnGroupResponse(Packet& packet);
    static shared_ptr<Packet> BuildAddressMessage(uint8_t type, const char* server, const char* http,
                                                  const char* third, size_t extra);

    shared_ptr<Packet> m_pendingInitialise;
    uint32_t m_failedConnectionAttempts = 0;
    int32_t m_lastServerResponse = 0;
    std::string m_storeName;
    CaskArchiveSetSettings& m_archiveSet;
    const math::BigInteger* m_exponent;
    const math::BigInteger* m_modulus;
    std::unique_ptr<CaskMemoryCache> m_memoryCache;
    std::array<std::mutex, Priority::ENUM_SIZE> m_priorityMutexes;
    mutable std::array<std::mutex, CaskConstants::NUM_FIXED_ARCHIVES> m_archiveMutexes;
    std::array<std::map<uint32_t, RequestPtr>, CaskConstants::NUM_FIXED_ARCHIVES> m_serverRequests;
    // Groups whose downloads the worker gave up after bad copies; guarded
    // by the archive's mutex, like the requests.
    std::array<std::map<uint32_t, CaskCheckRetry>, CaskConstants::NUM_FIXED_ARCHIVES> m_givenUp;
    std::array<std::set<RequestPtr, ByPointer>, Priority::ENUM_SIZE> m_requestSets;
    bool m_workerMessageSeen = false;
    uint32_t m_serverUrgentRequestCount = 0;
    uint32_t m_serverPrefetchRequestCount = 0;
    uint32_t m_urgentTotal = 0;
    uint32_t m_prefetchTotal = 0;
    bool m_masterIndexRequested = false;
    std::unique_ptr<CaskMasterIndex> m_masterIndex;
    bool m_httpMasterIndexRequested = false;
    bool m_httpValidationWanted = false;
    std::unique_ptr<CaskMasterIndex> m_httpMasterIndex;
    std::array<uint32_t, CaskConstants::NUM_FIXED_ARCHIVES> m_indexRequestState{};
    std::array<CaskIndex, CaskConstants::NUM_FIXED_ARCHIVES> m_indexes;
    SystemSettings* m_systemSettings;
    bool m_diskCachingEnabled;
    bool m_localMode = false;
    std::vector<std::string> m_packDirectories;
    std::vector<std::unique_ptr<CaskLocalModeLoader>> m_localLoaders;
    std::unique_ptr<CaskDiskCache> m_diskCache;
    // Groups with a disk read outstanding, per archive (-1 as 0xFFFFFFFF).
    std::array<std::map<uint32_t, const Priority*>, CaskConstants::NUM_FIXED_ARCHIVES> m_diskRequested;
    std::array<uint32_t, Priority::ENUM_SIZE> m_diskRequestCount{};
    std::array<CaskIndex, CaskConstants::NUM_FIXED_ARCHIVES> m_readOnlyIndexes;
    // One-entry indexes carrying the expected CRC and version of each index.
    std::array<CaskIndex, CaskConstants::NUM_FIXED_ARCHIVES> m_indexOfIndexes;
};

}  // namespace tvk
