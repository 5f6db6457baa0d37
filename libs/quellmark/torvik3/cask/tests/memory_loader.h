/*
 * Keeps containers in a map and hands them to casks it creates itself. A cask that needs a group
 * at once calls BlockingFetch, which passes the container back through Deliver to the same cask
 * before it returns. Tests change m_store to decide what can be found and call Deliver themselves
 * to play a late download.
 */
#pragma once
// Test loader over an in-memory "local storage" of stored containers: urgent
// requests are served synchronously from it, everything else stays queued, so
// archive tests see exactly what the archive asks of its loader.
#include <map>
#include <vector>

#include "cachegen/group_encoder.h"
#include "quellmark/torvik3/cask/cask_loader.h"

namespace tvk::quellmark::torvik3::test {

class MemoryLoader : public CaskLoader {
public:
    bool MainLogic() override { return m_requests.Empty(); }
    shared_ptr<Cask>& OpenCask(CaskArchiveId id, bool discardPacked, bool discardUnpacked, bool, bool optional,
                               Error*) override {
        // Opening an id again replaces the cask in its slot, so a reference from an earlier Open
        // must not be used afterwards.
        m_casks[size_t(int32_t(id))] = tvk::make_shared<CaskForLoader>(*this, id, discardPacked, discardUnpacked, optional);
        return m_casks[size_t(int32_t(id))];
    }
    void Shutdown() override {}
    int GetGroupLoadPercentage(CaskArchiveId, CaskGroupId) override { return 0; }
    int GetGroupCountInCache(CaskArchiveId) override { return -1; }
    int GetIndexPercentage(CaskArchiveId) override { return 0; }
    CaskStatus BlockingFetch(const CaskRequestKey& key, const CaskRequestParameters&) override {
        // Counted before the lookup, so fetches that find nothing count as well.
        ++m_blockingFetches;
        const auto it = m_store.find(key);
        if (it == m_store.end()) return StatusMissing();
        Deliver(key, it->second);
        return StatusReady();
    }

    CaskForLoader& Open(CaskArchiveId id, bool discardPacked = false, bool discardUnpacked = false,
                        bool optional = false) {
        // The cast holds because OpenCask above creates a CaskForLoader for the slot.
        return *static_cast<CaskForLoader*>(OpenCask(id, discardPacked, discardUnpacked, false, optional, nullptr).get());
    }
    // The archive must be open already, because the cask is looked up and used directly.
    void Deliver(const CaskRequestKey& key, const cachegen::Bytes& container) {
        GetLoaderCask(key.m_archive)->SetGroupData(key.m_group, tvk::make_shared<CaskPacket>(container));
    }

    std::map<CaskRequestKey, cachegen::Bytes> m_store;
    int m_blockingFetches = 0;
};

}  // namespace tvk::quellmark::torvik3::test
