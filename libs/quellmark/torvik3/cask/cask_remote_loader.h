#pragma once
// The loader through which the client loads everything: groups come from the
// disk cache when it holds them and are downloaded from the asset servers
// otherwise. Ticked once per logic tick by MainLogic, which never blocks:
// it takes finished work from the result stack, then issues new work from
// the front of the request list, at most 200 requests in flight. A group
// that fails its CRC check is asked again after a pause of its own that
// doubles with each failure; the fifth failure is reported and gives the
// group up (CaskCheckRetry): its request is dropped, and the group is
// missing to every caller until its long pause has run out or a new login
// forgets it. An index, which nothing asks for again, stays asked for,
// after the long pause.
#include <memory>
#include <unordered_map>
#include <vector>

#include "cask/store/cask_back_off.h"
#include "cask/store/cask_check_retry.h"
#include "quellmark/torvik3/cask/cask_loader.h"
#include "quellmark/torvik3/cask/cask_local_cache.h"
#include "quellmark/torvik3/cask/cask_net_thread.h"

namespace tvk::quellmark::torvik3 {

class CaskRemoteLoader : public CaskLoader {
public:
    // The remote loader's archives: with prefetchAll, every group of the
    // archive is queued as a prefetch once its index has arrived.
    class CaskRemote : public CaskForLoader {
    public:
        CaskRemote(CaskLoader& loader, CaskArchiveId id, bool discardPacked, bool discardUnpacked, bool prefetchAll,
                   bool optional)
            : CaskForLoader(loader, id, discardPacked, discardUnpacked, optional), m_prefetchAll(prefetchAll) {}
        bool GetPrefetchAll() const { return m_prefetchAll; }

    private:
        bool m_prefetchAll;
    };

    static constexpr size_t MAX_IN_FLIGHT = 200;
    // After a lost connection (a bad response among the causes) the next one
    // waits: the download thread's pause, doubled after each loss in a row up
    // to the cap, and back to none once a group has arrived.
    static constexpr int64_t RECONNECT_PAUSE_MS = int64_t(CaskBackOff::FIRST_PAUSE_MS);
    static constexpr int64_t RECONNECT_PAUSE_CAP_MS = int64_t(CaskBackOff::PAUSE_CAP_MS);
    // Failed checks of one group before it is given up.
    static constexpr uint32_t MAX_CHECK_FAILURES = CaskCheckRetry::MAX_FAILURES;
    enum ConnectionState { NOT_CONNECTED = 0, CONNECTION_WANTED = 1, CONNECTED = 2 };

    CaskRemoteLoader();
    ~CaskRemoteLoader() override;

    // An empty cacheDir runs without a disk cache.
    Error Initialize(const Filename& cacheDir, const CaskRemoteServerInfo* servers);

    // True when nothing is requested and no flush had to be queued.
    bool MainLogic() override;
    // All archives must be opened before the master index arrives (error 22
    // afterwards); optional archives take the highest ids.
    shared_ptr<Cask>& OpenCask(CaskArchiveId id, bool discardPacked, bool discardUnpacked, bool prefetchAll,
                               bool optional, Error* error) override;
    void Shutdown() override;
    int GetGroupLoadPercentage(CaskArchiveId archive, CaskGroupId group) override;
    int GetGroupCountInCache(CaskArchiveId) override { return -1; }
    int GetIndexPercentage(CaskArchiveId archive) override;
    CaskStatus BlockingFetch(const CaskRequestKey& key, const CaskRequestParameters& params) override;
    // Missing, without a request, for a group given up whose long pause runs.
    CaskStatus GetOrQueueGroupData(CaskArchiveId archive, CaskGroupId group,
                                   const CaskRequestParameters& params) override;
    void ForgetGivenUpGroups() override;
    // Nothing is needed on this platform.
    static void RequestCacheDirectoryPermissions(const Filename&) {}

    int GetConnectionState() const { return m_connectionState; }
    // The pause the last lost connection set, 0 after a good response.
    int64_t GetReconnectPauseMs() const { return int64_t(m_reconnect.PauseMs()); }
    // Failed checks of key since it was first asked for (0 once a good copy
    // arrived or the record was forgotten).
    uint32_t GetCheckFailures(const CaskRequestKey& key) const {
        const auto it = m_checkFailures.find(key);
        return it == m_checkFailures.end() ? 0 : it->second.Failures();
    }
    bool IsGivenUp(const CaskRequestKey& key) const {
        const auto it = m_checkFailures.find(key);
        return it != m_checkFailures.end() && it->second.GivenUp();
    }
    size_t GetInFlightCount() const { return m_inFlight.size(); }
    bool GetMasterIndexReceived() const { return m_masterIndexReceived; }
    CaskLocalCache* GetLocalCache() { return m_localCache.get(); }
    CaskNetThread* GetNetThread() { return m_netThread.get(); }

private:
    using InFlightMap = std::unordered_map<CaskRequestKey, std::unique_ptr<CaskRemoteRequestData>, CaskRequestKeyHash>;

    void ConsumeResults();
    void SendNewRequests();
    void OnDataRetrieved(CaskRemoteRequestData& record);
    void OnMetaIndexRetrieved(const CaskPacket& packet);
    int Progress(const CaskRequestKey& key) const;
    CaskRemote* GetRemoteCask(CaskArchiveId id) { return static_cast<CaskRemote*>(GetLoaderCask(id)); }
    void DrainResults();
    // Asks the download thread for a connection unless the back-off's pause
    // still runs (the request is then made on a later tick).
    void RequestConnection();
    void CheckFailed(const CaskRequestKey& key);
    static uint64_t NowMs();
    // The in-flight record of key, made or taken from the spare ones.
    CaskRemoteRequestData& InFlightRecord(const CaskRequestKey& key);
    // Ends a request's flight; its record and map node are kept for the next.
    void EndFlight(InFlightMap::iterator it);

    // Records and their map nodes are reused: a download costs no allocation
    // for its bookkeeping once 200 have been in flight.
    std::vector<InFlightMap::node_type> m_spareFlights;
    InFlightMap m_inFlight;
    LockFreeStack<CaskRemoteRequestData> m_results;
    int m_connectionState = NOT_CONNECTED;
    CaskBackOff m_reconnect;
    std::unordered_map<CaskRequestKey, CaskCheckRetry, CaskRequestKeyHash> m_checkFailures;
    std::unique_ptr<CaskLocalCache> m_localCache;
    std::unique_ptr<CaskNetThread> m_netThread;
    bool m_masterIndexRequested = false;
    bool m_masterIndexReceived = false;
    bool m_flushNeeded = false;
    int32_t m_highestNonOptionalArchiveID = -1;
    int32_t m_lowestOptionalArchiveID = 255;
    shared_ptr<Cask> m_noCask;
};

}  // namespace tvk::quellmark::torvik3
