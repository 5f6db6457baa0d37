#pragma once
// Brings every group of the prefetchable archives into the disk cache ahead
// of need, at most a set number of requests at a time, and reports progress
// for a loading screen: a preload percentage (10 points for checking the
// archives on disk, 90 for their groups, weighted by archive size), an
// overall percentage by group count, a download speed and the amounts done,
// left and in total. Polled: the owner calls Service once per frame on the
// thread that services the provider. Nothing here locks.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "cask/store/cask_archive_settings.h"

namespace tvk {

class CaskResourceProvider;

class CaskPreloader {
public:
    struct ArchiveLoadProgress {
        bool enabled = true;
        uint64_t expectedBytes = 0;
        uint32_t groupsLoaded = 0;
        uint32_t groupCount = 0;
        uint32_t groupsDownloaded = 0;
        uint32_t groupsToDownload = 0;
        float weight = 0;

        // Fractions from 0 to 1.
        float GetPercentageLoaded() const;
        float GetDownloadPercentTotal() const;
        float GetDownloadPercentDone() const;
        float GetDownloadPercentPending() const { return 1.0f - GetDownloadPercentDone(); }
        void IncrementGroupsLoaded(bool requestedFromServer);
        void Restart() { groupsLoaded = 0; }
    };

    struct PreloadLoadingEntry {
        const CaskArchiveSettings* archive = nullptr;
        uint32_t group = 0;
        ArchiveLoadProgress* progress = nullptr;
        bool requestedFromServer = false;
    };

    static constexpr uint64_t SPEED_SAMPLE_MS = 2500;

    CaskPreloader(CaskResourceProvider& provider, CaskArchiveSetSettings& archives);

    void Service();
    void Restart();

    void SetMaximumConcurrentLoads(int32_t n) { m_maxConcurrentLoads = n; }
    void SetDownloadEnabled(bool enabled) { m_downloadEnabled = enabled; }

    float GetPreloadProgressPercentage() const;
    float GetOverallPercentProgressPercentage() const;
    bool IsVerifyingFiles() const { return m_state < 2; }
    uint64_t GetDownloadAmountDoneInBytes() const;
    uint64_t GetDownloadAmountLeftInMb() const;
    uint64_t GetDownloadAmountTotalInMb() const;
    // MiB per second over the last sample.
    float GetDownloadSpeed() const { return m_downloadSpeed; }

    int32_t GetState() const { return m_state; }
    size_t GetPendingCount() const { return m_pending.size(); }
    uint32_t GetGroupsLoaded() const { return m_groupsLoaded; }
    uint32_t GetTotalGroups() const { return m_totalGroups; }
    const std::vector<CaskArchiveSettings*>& GetArchives() const { return m_archives; }
    const std::vector<ArchiveLoadProgress>& GetProgress() const { return m_progress; }

private:
    bool ValidateArchives();
    bool IsDiskCacheReadyForArchivePreload(int32_t position) const;
    bool NextArchive(bool& waiting);
    bool NextGroup();
    void UpdateDownloadSpeedEstimate();
    // False when an index is not there yet.
    bool MeasureArchives();
    int32_t LastPosition() const { return static_cast<int32_t>(m_archives.size()) - 1; }

    CaskResourceProvider& m_provider;
    std::vector<CaskArchiveSettings*> m_archives;
    int32_t m_maxConcurrentLoads = 0;
    int32_t m_currentArchive = -1;
    const std::vector<uint32_t>* m_currentGroupList = nullptr;
    int32_t m_currentGroup = -1;
    std::vector<PreloadLoadingEntry> m_pending;
    uint64_t m_totalPreloadSize = 0;
    uint64_t m_lastSampleTime = 0;
    uint64_t m_lastBytesRead = 0;
    float m_downloadSpeed = 0;
    std::vector<ArchiveLoadProgress> m_progress;
    int32_t m_state = 0;
    uint32_t m_totalGroups = 0;
    uint32_t m_groupsLoaded = 0;
    bool m_downloadEnabled = true;
};

}  // namespace tvk
