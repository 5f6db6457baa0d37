/*
 * Loads archive groups from a disk cache or an asset server, one MainLogic pass per tick. A pass
 * takes finished records off m_results, where the cache and the download thread leave them, then
 * issues waiting requests. Loading goes in stages: the first opened archive queues the master
 * index, its arrival queues the archive indexes, and a loaded index makes that archive's groups
 * eligible. m_inFlight owns the request records while other threads hold plain pointers to them.
 * Initialize must precede OpenCask, and archives must be opened before the master index arrives.
 */
#include "quellmark/torvik3/cask/cask_remote_loader.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "core/assert.h"
#include "logger/logger.h"

namespace tvk::quellmark::torvik3 {

CaskRemoteLoader::CaskRemoteLoader() = default;

CaskRemoteLoader::~CaskRemoteLoader() { Shutdown(); }

Error CaskRemoteLoader::Initialize(const Filename& cacheDir, const CaskRemoteServerInfo* servers) {
    // The cache comes first because the download thread keeps a reference to it. If the cache
    // fails, m_casks stays empty and no thread exists, so OpenCask reports error 22 and MainLogic
    // has nothing to do.
    m_localCache = std::make_unique<CaskLocalCache>(m_results);
    const Error error = m_localCache->Initialize(cacheDir);
    if (error.IsError()) return error;
    m_casks.assign(CaskArchiveId::ID_LIMIT, shared_ptr<Cask>());
    m_netThread = std::make_unique<CaskNetThread>(m_results, *m_localCache);
    // Set before the thread is told to connect, so SendNewRequests sees a connection already under
    // way and does not ask for another. Having no usable server is only logged; Initialize still
    // succeeds.
    m_connectionState = CONNECTION_WANTED;
    if (!m_netThread->Initialize(servers, true)) LOG_ERROR("CASK has no usable asset server");
    return Error();
}

shared_ptr<Cask>& CaskRemoteLoader::OpenCask(CaskArchiveId id, bool discardPacked, bool discardUnpacked,
                                             bool prefetchAll, bool optional, Error* error) {
    // The unsigned cast turns a negative id into a huge one, so one comparison rejects both ends
    // of the range. Opening also ends with the master index: OnMetaIndexRetrieved walks the
    // archives once, and a later one would never have its index queued.
    if (uint32_t(int32_t(id)) >= m_casks.size() || !m_localCache || m_masterIndexReceived) {
        if (error) error->SetCode(22);
        return uint32_t(int32_t(id)) < m_casks.size() ? m_casks[size_t(int32_t(id))] : m_noCask;
    }
    // The two bounds keep optional ids above the others, whatever the order of opening. With
    // archive 5 opened as non-optional, optional archive 3 is reported, yet it is still opened.
    if (optional) {
        if (id <= m_highestNonOptionalArchiveID) {
            LOG_ERROR("Optional archives must have IDs greater than all non-optional archives (ID: %d)", int(id));
        }
        m_lowestOptionalArchiveID = std::min<int32_t>(m_lowestOptionalArchiveID, id);
    } else {
        if (id >= m_lowestOptionalArchiveID) {
            LOG_ERROR("Non-optional archives must have IDs lower than all optional archives (ID: %d)", int(id));
        }
        m_highestNonOptionalArchiveID = std::max<int32_t>(m_highestNonOptionalArchiveID, id);
    }
    const Error opened = m_localCache->InitializeArchive(id);
    // error is written on failure only, so a caller must pass it in cleared.
    if (error && opened.IsError()) *error = opened;
    if (!opened.IsError()) {
        m_casks[size_t(int32_t(id))] =
            tvk::make_shared<CaskRemote>(*this, id, discardPacked, discardUnpacked, prefetchAll, optional);
        if (!m_masterIndexRequested) {
            m_masterIndexRequested = true;
            // The master index carries no CRC of its own: it is taken as sent.
            QueueGroupKey({CaskArchiveId::INDEXES, CaskArchiveId::INDEXES},
                          {CaskFetchPriority::URGENT, 0, 0});
        }
    }
    return m_casks[size_t(int32_t(id))];
}

// True means idle: no request is left and no flush is owed. Results are consumed before new
// requests are sent, so flights that just ended make room under MAX_IN_FLIGHT in the same tick.
// The pass that queues the flush still returns false, so the caller comes back at least once more.
bool CaskRemoteLoader::MainLogic() {
    if (!m_localCache || !m_netThread) return true;
    m_localCache->MainLogic();
    ConsumeResults();
    SendNewRequests();
    if (!m_requests.Empty()) return false;
    if (!m_localCache->HasCache()) m_flushNeeded = false;
    if (!m_flushNeeded) return true;
    if (m_localCache->QueueFlushToDisk()) m_flushNeeded = false;
    return false;
}

void CaskRemoteLoader::SendNewRequests() {
    // Requests in flight are waiting on a connection that went away.
    bool wantConnection = m_connectionState == NOT_CONNECTED && m_requests.IssuedCount() > 0;
    for (auto it = m_requests.begin(); it != m_requests.end() && m_inFlight.size() < MAX_IN_FLIGHT;) {
        const CaskRequestKey key = it->first;
        CaskRequestParameters& params = it->second;
        if (params.m_priority & CaskFetchPriority::IN_PROGRESS) {
            if (m_connectionState == NOT_CONNECTED) wantConnection = true;
            ++it;
            continue;
        }
        // A group can be checked only against the CRC from its index, so archive indexes wait for
        // the master index and ordinary groups for their archive's index. The master index itself
        // waits for nothing.
        bool eligible = false;
        if (key.m_archive == CaskArchiveId::INDEXES) {
            eligible = m_masterIndexReceived || key.IsMasterIndex();
        } else if (uint32_t(key.m_archive) < m_casks.size() && m_casks[size_t(key.m_archive)]) {
            eligible = m_casks[size_t(key.m_archive)]->GetIndexIsReady();
        }
        // A group that failed its CRC check sits out its pause here while the requests behind it
        // go on.
        const auto failed = m_checkFailures.find(key);
        if (!eligible || (failed != m_checkFailures.end() && !failed->second.Ready(NowMs()))) {
            ++it;
            continue;
        }
        CaskRemoteRequestData& record = InFlightRecord(key);
        record.Reset(key, params);
        // An urgent request has already failed its synchronous read.
        CaskStatus status = StatusMissing();
        if ((params.m_priority & CaskFetchPriority::URGENT) == 0) {
            status = m_localCache->EnqueueRequestFromMainThread(record);
        }
        TVK_ASSERT_MSG(status != StatusReady(), "fetchStatus != DataStatus::READY");
        // The cache has taken the record and will return it through m_results, so the server is
        // not asked now.
        if (status == StatusNotLoaded()) {
            it = m_requests.MarkIssued(it);
        } else if (m_connectionState == CONNECTED) {
            m_netThread->RequestGroup(record);
            it = m_requests.MarkIssued(it);
        } else {
            if (m_connectionState == CONNECTION_WANTED) {
                EndFlight(m_inFlight.find(key));  // issued again on a later tick
            } else {
                // The record stays in m_inFlight though it was not issued; the next tick finds it
                // again through InFlightRecord and resets it.
                wantConnection = true;
            }
            ++it;
        }
    }
    m_netThread->SendRequests();
    if (wantConnection) RequestConnection();
}

// The map holds pointers to records, so a returned reference survives a rehash. A spare node
// brings its old record along, which is why callers must Reset it before use.
CaskRemoteRequestData& CaskRemoteLoader::InFlightRecord(const CaskRequestKey& key) {
    const auto it = m_inFlight.find(key);
    if (it != m_inFlight.end()) return *it->second;
    if (m_spareFlights.empty()) {
        return *m_inFlight.emplace(key, std::make_unique<CaskRemoteRequestData>()).first->second;
    }
    InFlightMap::node_type node = std::move(m_spareFlights.back());
    m_spareFlights.pop_back();
    // A map key can be changed only while its node is outside the map.
    node.key() = key;
    return *m_inFlight.insert(std::move(node)).position->second;
}

void CaskRemoteLoader::EndFlight(InFlightMap::iterator it) {
    // Only records back from both threads come here: nothing else holds them.
    it->second->m_data.reset();
    m_spareFlights.push_back(m_inFlight.extract(it));
}

uint64_t CaskRemoteLoader::NowMs() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

void CaskRemoteLoader::RequestConnection() {
    // While the back-off runs this does nothing and the state stays NOT_CONNECTED, so
    // SendNewRequests tries again on later ticks.
    if (!m_reconnect.Ready(NowMs())) return;
    m_connectionState = CONNECTION_WANTED;
    m_netThread->SetWantConnection(true);
}

void CaskRemoteLoader::ConsumeResults() {
    CaskRemoteRequestData* record = m_results.TakeStack();
    // The batch runs newest first: the first status met is the latest.
    int latestStatus = -1;  // -1 none, 0 connected, 1 lost
    while (record) {
        // Read before the record is handled, since a status is deleted below and a flight's record
        // may be parked for reuse.
        CaskRemoteRequestData* next = record->m_next;
        if (record->m_kind == CaskRemoteRequestData::STATUS) {
            // If a loss was pushed and then a new connection, the stack yields the connection
            // first; latestStatus becomes 0 and the older loss is ignored.
            if (latestStatus == -1) latestStatus = record->m_error.IsError() ? 1 : 0;
            delete record;
            record = next;
            continue;
        }
        if (CaskRequestParameters* params = m_requests.Find(record->m_key)) {
            // Back to waiting before the outcome is known: success removes the request, while a
            // lost connection or a failed cache read leaves it here to be issued again.
            m_requests.MarkWaiting(record->m_key);
            // The request may have turned urgent while in flight, and OnDataRetrieved delivers
            // group data only for urgent ones.
            record->m_params.m_priority = params->m_priority;
            if (!record->m_error.IsError()) {
                if (record->m_kind == CaskRemoteRequestData::WRITE) {
                    m_flushNeeded = true;
                    m_reconnect.Succeed();  // a good response from the server
                    m_checkFailures.erase(record->m_key);
                }
                OnDataRetrieved(*record);
            } else if (record->m_kind == CaskRemoteRequestData::READ) {
                m_localCache->InvalidateFromMainThread(record->m_key);
            } else if (record->m_error.GetCode() == CaskNetThread::CHECK_FAILED) {
                CheckFailed(record->m_key);
            }
        }
        const auto it = m_inFlight.find(record->m_key);
        // The pointer is compared as well as the key, so only the record the map owns is ended.
        if (it != m_inFlight.end() && it->second.get() == record) EndFlight(it);
        record = next;
    }
    // Applied after the whole batch, so m_inFlight now holds only flights that are still open.
    if (latestStatus == 0) {
        m_connectionState = CONNECTED;
    } else if (latestStatus == 1) {
        // Without a connection the next request asks for one; with requests
        // in flight a new connection is wanted at once.
        m_connectionState = NOT_CONNECTED;
        m_reconnect.Fail(NowMs());
        if (!m_inFlight.empty()) RequestConnection();
    }
}

void CaskRemoteLoader::CheckFailed(const CaskRequestKey& key) {
    // The first failure creates the entry. On RETRY the request stays queued, and SendNewRequests
    // holds it until the entry is ready.
    const CaskCheckRetry::Verdict verdict = m_checkFailures[key].Fail(NowMs());
    if (verdict == CaskCheckRetry::RETRY) return;
    static_assert(MAX_CHECK_FAILURES == 5, "the report names the count");
    if (verdict == CaskCheckRetry::GIVE_UP) {
        LOG_ERROR("group %d of archive %d failed its check 5 times", int(key.m_group), int(key.m_archive));
    }
    // An archive's index is asked for once only: it stays asked for, after
    // the long pause, or the archive would never load.
    if (key.m_archive == CaskArchiveId::INDEXES) return;
    // The failure entry outlives the request; GetOrQueueGroupData needs it to withhold the group.
    m_requests.Remove(key);
}

CaskStatus CaskRemoteLoader::GetOrQueueGroupData(CaskArchiveId archive, CaskGroupId group,
                                                 const CaskRequestParameters& params) {
    // The waiting caller would ask again at once, and the download and its
    // failure would begin again: it sees the group missing instead.
    const auto failed = m_checkFailures.find(CaskRequestKey{archive, group});
    if (failed != m_checkFailures.end() && failed->second.Withheld(NowMs())) return StatusMissing();
    return CaskLoader::GetOrQueueGroupData(archive, group, params);
}

void CaskRemoteLoader::ForgetGivenUpGroups() {
    // Once its entry is gone, a given-up group can be requested again with a fresh count of
    // failures.
    std::erase_if(m_checkFailures, [](const auto& entry) { return entry.second.GivenUp(); });
}

void CaskRemoteLoader::OnDataRetrieved(CaskRemoteRequestData& record) {
    // Removed before the handlers below, which may queue further requests.
    m_requests.Remove(record.m_key);
    const CaskRequestKey key = record.m_key;
    if (key.IsMasterIndex()) {
        if (record.m_data) OnMetaIndexRetrieved(*record.m_data);
    } else if (key.m_archive == CaskArchiveId::INDEXES) {
        CaskRemote* cask = GetRemoteCask(key.m_group);
        if (cask && record.m_data) {
            if (cask->LoadIndex(std::move(*record.m_data)) && cask->GetPrefetchAll()) PrefetchFile(key.m_group);
        }
    } else if (CaskForLoader* cask = GetLoaderCask(key.m_archive)) {
        // Data that was not urgent is dropped from memory at the end; a download has by then been
        // handed to the disk cache.
        if (record.m_params.m_priority & CaskFetchPriority::URGENT) {
            cask->SetGroupData(key.m_group, std::move(record.m_data));
        }
    }
    record.m_data.reset();
}

void CaskRemoteLoader::OnMetaIndexRetrieved(const CaskPacket& packet) {
    m_masterIndexReceived = true;
    const uint8_t* bytes = packet.GetDataPtr();
    for (int32_t a = 0; a < int32_t(m_casks.size()); ++a) {
        CaskForLoader* cask = GetLoaderCask(a);
        if (!cask) continue;
        // Entries are 8 bytes from offset 5, a big-endian CRC and then a version. Archive 2 starts
        // at 5 + 16 = 21, so its CRC is bytes 21 to 24, its version 25 to 28, and the packet must
        // hold at least 29 bytes.
        const uint64_t at = 5 + 8 * uint64_t(a);
        if (at + 8 <= packet.GetSize()) {
            const uint32_t crc = uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 |
                                 uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
            const int32_t version = int32_t(uint32_t(bytes[at + 4]) << 24 | uint32_t(bytes[at + 5]) << 16 |
                                            uint32_t(bytes[at + 6]) << 8 | bytes[at + 7]);
            QueueGroupKey({CaskArchiveId::INDEXES, a}, {CaskFetchPriority::URGENT, crc, version});
        } else {
            if (!cask->IsOptional()) {
                // The archive stays empty, so loading reports it missing.
                LOG_ERROR("Fatal error - No index CRC received for non-optional archive");
            }
            cask->LoadEmpty();
        }
    }
}

int CaskRemoteLoader::Progress(const CaskRequestKey& key) const {
    const auto it = m_inFlight.find(key);
    if (it == m_inFlight.end()) return 0;
    const uint32_t expected = it->second->m_expected.load(std::memory_order_relaxed);
    const uint32_t received = it->second->m_received.load(std::memory_order_relaxed);
    // Expected is 0 until a response header has been read, which would divide by zero. The product
    // needs 64 bits: 50,000,000 bytes times 100 already exceeds 32. With 150 of 512 bytes received
    // the result is 29.
    return expected == 0 ? 0 : int(uint64_t(received) * 100 / expected);
}

int CaskRemoteLoader::GetGroupLoadPercentage(CaskArchiveId archive, CaskGroupId group) {
    if (uint32_t(int32_t(archive)) >= m_casks.size() || group == -1) return 0;
    return Progress({archive, group});
}

int CaskRemoteLoader::GetIndexPercentage(CaskArchiveId archive) {
    if (uint32_t(int32_t(archive)) >= m_casks.size()) return 0;
    return Progress({CaskArchiveId::INDEXES, archive});
}

CaskStatus CaskRemoteLoader::BlockingFetch(const CaskRequestKey& key, const CaskRequestParameters& params) {
    if (!m_localCache) return StatusMissing();
    // This record lives on the stack and never enters m_inFlight. The result is handled right
    // here, which also removes a queued request for the same key.
    CaskRemoteRequestData record;
    record.Reset(key, params);
    const CaskStatus status = m_localCache->BlockingFetchFromMainThread(record);
    if (status == StatusReady()) OnDataRetrieved(record);
    return status;
}

void CaskRemoteLoader::DrainResults() {
    for (CaskRemoteRequestData* r = m_results.TakeStack(); r != nullptr;) {
        CaskRemoteRequestData* next = r->m_next;
        // Only status records are freed here, as request records belong to m_inFlight.
        if (r->m_kind == CaskRemoteRequestData::STATUS) delete r;
        r = next;
    }
}

void CaskRemoteLoader::Shutdown() {
    // The download thread passes finished groups to the cache, so it must end before the cache
    // does. Draining comes last, when neither can push another result.
    if (m_netThread) m_netThread->EndAndJoin();
    if (m_localCache) m_localCache->EndAndJoin();
    DrainResults();
}

}  // namespace tvk::quellmark::torvik3
