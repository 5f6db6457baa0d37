#pragma once
// The interface through which archives ask for group data, and the request
// list shared by both loaders: urgent requests go to the front and are first
// tried synchronously from local storage, prefetches go to the back. Used on
// the thread that ticks the loader.
#include <vector>

#include "hal/file/error.h"
#include "quellmark/torvik3/cask/cask.h"
#include "quellmark/torvik3/cask/cask_request_list.h"

namespace tvk::quellmark::torvik3 {

// One id of an index: u16 in formats 5 and 6, a 2-or-4-byte value in 7.
uint32_t V7_Smart2(CaskPacket& packet, int32_t format);

class CaskLoader {
public:
    // The archive objects a loader creates: they take their index and their
    // groups' packed bytes from it.
    class CaskForLoader : public Cask {
    public:
        CaskForLoader(CaskLoader& loader, CaskArchiveId id, bool discardPacked, bool discardUnpacked, bool optional)
            : Cask(loader, id, discardPacked, discardUnpacked, optional) {}

        // Reads the stored index container (formats 5 to 7); false when it
        // does not unpack or its tables do not fit its bytes, and the archive
        // then holds no groups.
        bool LoadIndex(CaskPacket&& packet);
        void SetGroupData(CaskGroupId group, CaskPacketPtr&& packet);

    private:
        bool ReadIndex(CaskPacket& index);
    };

    CaskLoader();
    virtual bool MainLogic() = 0;
    virtual ~CaskLoader();
    virtual shared_ptr<Cask>& OpenCask(CaskArchiveId id, bool discardPacked, bool discardUnpacked, bool prefetchAll,
                                       bool optional, Error* error) = 0;
    virtual void Shutdown() = 0;
    virtual CaskStatus GetOrQueueGroupData(CaskArchiveId archive, CaskGroupId group,
                                           const CaskRequestParameters& params);
    virtual int GetGroupLoadPercentage(CaskArchiveId archive, CaskGroupId group) = 0;
    virtual void UpdateCacheHint(CaskArchiveId archive, CaskGroupId group);
    virtual int GetGroupCountInCache(CaskArchiveId archive) = 0;
    virtual int GetIndexPercentage(CaskArchiveId archive) = 0;
    virtual CaskStatus BlockingFetch(const CaskRequestKey& key, const CaskRequestParameters& params) = 0;
    // A new login: groups given up after failed checks are asked for again
    // at the next request (a loader that gives none up has none to forget).
    virtual void ForgetGivenUpGroups() {}

    shared_ptr<Cask>& GetCask(CaskArchiveId id);
    CaskStatus QueueGroupKey(const CaskRequestKey& key, const CaskRequestParameters& params);
    void PrefetchFile(CaskArchiveId archive);
    bool HasUrgentInProgress();

    CaskRequestList& GetRequestList() { return m_requests; }

protected:
    CaskForLoader* GetLoaderCask(CaskArchiveId id);

    std::vector<shared_ptr<Cask>> m_casks;
    CaskRequestList m_requests;
};

}  // namespace tvk::quellmark::torvik3
