/*
 * Steps a preload through numbered states from Service: 0 measures the archives from their
 * indexes, 1 counts what is already on disk, 2 picks the next group, 3 asks the provider for it, 4
 * waits for outstanding groups and 5 is the end. States 2 and 3 alternate over one shared cursor
 * (archive, group list, group), which keeps its archive while an index or a disk check is awaited,
 * so a later call resumes there. Groups not yet on disk go into m_pending and are polled again.
 * The measured sizes and counts feed the percentages and amounts.
 */
#include "cask/store/cask_preloader.h"

#include <algorithm>

#include "cask/store/cask_disk_cache_state.h"
#include "cask/store/cask_resource_provider.h"
#include "clientstream/client_stream.h"
#include "hal/paths/system_paths.h"
#include "hal/time/system_timer.h"

namespace tvk {

namespace {

// A reciprocal, so bytes are multiplied by it: 3145728 bytes give 3 MiB.
constexpr double kMiB = 1.0 / (1024.0 * 1024.0);
// The byte counter has not been sampled since the preloader started.
constexpr uint64_t kNoSample = ~0ull;

}  // namespace

float CaskPreloader::ArchiveLoadProgress::GetPercentageLoaded() const {
    if (groupCount == 0) return 0;
    return std::min(1.0f, float(groupsLoaded) / float(groupCount));
}

// The share of the archive that ValidateArchives found missing on disk: 30 missing of 120 groups
// give 0.25.
float CaskPreloader::ArchiveLoadProgress::GetDownloadPercentTotal() const {
    if (groupCount == 0) return 0;
    return std::min(1.0f, float(groupsToDownload) / float(groupCount));
}

// Nothing to download counts as done, which also avoids dividing by zero and makes the pending
// share 0.
float CaskPreloader::ArchiveLoadProgress::GetDownloadPercentDone() const {
    if (groupsToDownload == 0) return 1;
    return std::min(1.0f, float(groupsDownloaded) / float(groupsToDownload));
}

// The download count moves only for archives where ValidateArchives set a number to fetch; in the
// others a group from the server counts just as loaded.
void CaskPreloader::ArchiveLoadProgress::IncrementGroupsLoaded(bool requestedFromServer) {
    ++groupsLoaded;
    if (requestedFromServer && groupsToDownload != 0) ++groupsDownloaded;
}

CaskPreloader::CaskPreloader(CaskResourceProvider& provider, CaskArchiveSetSettings& archives)
    : m_provider(provider) {
    m_archives.reserve(archives.GetMaximumArchiveID() + 1);
    int cursor = 0;
    for (CaskArchiveSettings* a = archives.GetStart(cursor); a != nullptr; a = archives.GetNext(cursor)) {
        if (a->GetPrefetchPriority() != &Priority::NONE) m_archives.push_back(a);
    }
    // Priorities live in one table in id order, so their ids order them.
    std::sort(m_archives.begin(), m_archives.end(), [](const CaskArchiveSettings* a, const CaskArchiveSettings* b) {
        return a->GetPrefetchPriority()->id < b->GetPrefetchPriority()->id;
    });
    // Entries point into this vector: it keeps its size from here on.
    m_progress.resize(m_archives.size());
}

// With no archives LastPosition() is -1, so each position is refused before the vector is indexed.
// Without a disk cache state the answer is false, which callers take as "not yet".
bool CaskPreloader::IsDiskCacheReadyForArchivePreload(int32_t position) const {
    const CaskDiskCacheState* disk = m_provider.GetDiskCacheState();
    if (disk == nullptr || position < 0 || position > LastPosition()) return false;
    const uint32_t id = m_archives[size_t(position)]->GetArchiveID();
    return disk->Ready(id) && disk->IsValidated(id);
}

// Resumable: m_currentArchive is the last archive checked, starting at -1, and a call goes on as
// far as the disk cache is ready. True means the last archive has been reached, which an empty
// list satisfies at once because LastPosition() is -1 too.
bool CaskPreloader::ValidateArchives() {
    if (m_currentArchive == LastPosition()) return true;
    while (IsDiskCacheReadyForArchivePreload(m_currentArchive + 1)) {
        ++m_currentArchive;
        CaskArchiveSettings& archive = *m_archives[size_t(m_currentArchive)];
        ArchiveLoadProgress& progress = m_progress[size_t(m_currentArchive)];
        const uint32_t total = archive.GetTotalSize();
        const uint32_t onDisk = archive.GetDiskCacheSize();
        // Only archives kept whole on disk are counted; a partial cache size
        // keeps just what is used.
        if (total != 0 && (onDisk == 0 || onDisk >= total)) {
            // Refreshes the count that GetMissingGroupCount reads just below, so it has to come
            // first.
            m_provider.UpdateMissingGroupsCountForArchive(archive);
            const CaskDiskCacheState* disk = m_provider.GetDiskCacheState();
            const uint32_t missing =
                std::min(disk != nullptr ? disk->GetMissingGroupCount(archive.GetArchiveID()) : progress.groupCount,
                         progress.groupCount);
            // The cap on missing keeps this unsigned subtraction from wrapping: 120 groups with 20
            // missing count as 100 loaded and 20 to download.
            progress.groupsLoaded = progress.groupCount - missing;
            m_groupsLoaded += progress.groupsLoaded;
            progress.groupsToDownload = missing;
        }
        if (m_currentArchive == LastPosition()) return true;
    }
    return false;
}

// Moves the cursor to the next archive that is enabled and kept whole on disk. False means the
// end, or, with waiting set, that the next archive's disk check is not finished; the cursor has
// then not moved onto that archive and a later call tries it again. waiting is never cleared here,
// so callers pass it in as false.
bool CaskPreloader::NextArchive(bool& waiting) {
    for (;;) {
        if (m_currentArchive == LastPosition()) return false;
        if (!IsDiskCacheReadyForArchivePreload(m_currentArchive + 1)) {
            waiting = true;
            return false;
        }
        ++m_currentArchive;
        while (!m_progress[size_t(m_currentArchive)].enabled) {
            if (m_currentArchive == LastPosition()) return false;
            ++m_currentArchive;
        }
        const CaskArchiveSettings& archive = *m_archives[size_t(m_currentArchive)];
        const uint32_t total = archive.GetTotalSize();
        const uint32_t onDisk = archive.GetDiskCacheSize();
        // Partly cached archives are passed over: of 1000 bytes in total, a disk size of 400 is
        // skipped, while 0 (no limit) or 1000 is walked.
        if (total == 0 || (onDisk != 0 && onDisk < total)) continue;
        // A null list tells NextGroup to take the new archive's own list and start again at its
        // first group.
        m_currentGroupList = nullptr;
        return true;
    }
}

// True leaves the cursor on a group for state 3 to ask for. False with m_state unchanged means
// come back later; once the archives run out it sets m_state to 4 itself.
bool CaskPreloader::NextGroup() {
    if (m_archives.empty()) {
        m_state = 4;
        return false;
    }
    for (;;) {
        if (m_currentArchive < 0) {
            bool waiting = false;
            if (!NextArchive(waiting)) {
                if (!waiting) m_state = 4;
                return false;
            }
        }
        if (m_currentGroupList == nullptr) {
            CaskIndex* index = nullptr;
            const DataStatus* status = m_provider.GetIndex(&index, *m_archives[size_t(m_currentArchive)]);
            // The list stays null, so the next call asks for this same archive's index again.
            if (status == &DataStatus::NOTLOADED) return false;
            // An archive whose index is missing is walked as an empty list. It is static because
            // m_currentGroupList keeps pointing at it after the return.
            static const std::vector<uint32_t> kNoGroups;
            m_currentGroupList = index != nullptr ? &index->GetGroupList() : &kNoGroups;
            m_currentGroup = -1;
        }
        ++m_currentGroup;
        if (m_currentGroup < static_cast<int32_t>(m_currentGroupList->size())) return true;
        bool waiting = false;
        if (NextArchive(waiting)) continue;
        if (!waiting) m_state = 4;
        return false;
    }
}

// Gives up at the first index that is not there, and asking for it is also what makes the provider
// fetch it. Service repeats the whole measurement until one pass finds them all, which is why the
// totals restart from zero here.
bool CaskPreloader::MeasureArchives() {
    const CaskMasterIndex* master = nullptr;
    if (m_provider.GetMasterIndex(&master) == &DataStatus::NOTLOADED) return false;
    m_totalPreloadSize = 0;
    m_totalGroups = 0;
    uint64_t enabledBytes = 0;
    for (size_t i = 0; i < m_archives.size(); ++i) {
        CaskIndex* index = nullptr;
        if (m_provider.GetIndex(&index, *m_archives[i]) == &DataStatus::NOTLOADED) return false;
        const CaskArchiveSettings& archive = *m_archives[i];
        ArchiveLoadProgress& progress = m_progress[i];
        const uint64_t packed = index != nullptr ? index->GetTotalPackedGroupSize() : 0;
        m_totalGroups += index != nullptr ? index->GetGroupCount() : 0;
        m_totalPreloadSize += archive.GetPreloadSize();
        progress.groupCount = index != nullptr ? uint32_t(index->GetGroupList().size()) : 0;
        // The index's sizes are signed sums; a negative one says nothing.
        const uint64_t packedBytes = int64_t(packed) > 0 ? packed : 0;
        progress.expectedBytes = packedBytes != 0 ? packedBytes : archive.GetPreloadSize();
        progress.enabled = archive.GetPreloadEnabled();
        if (progress.enabled) enabledBytes += progress.expectedBytes;
    }
    float sum = 0;
    size_t enabledCount = 0;
    for (const ArchiveLoadProgress& p : m_progress) enabledCount += p.enabled;
    for (ArchiveLoadProgress& p : m_progress) {
        if (!p.enabled) {
            p.weight = 0;
            continue;
        }
        // Under a KiB in all, sizes say nothing: the archives share equally.
        p.weight = (enabledBytes >> 10) != 0 ? float(double(p.expectedBytes >> 10) / double(enabledBytes >> 10))
                                              : float(1.0 / double(enabledCount));
        sum += p.weight;
    }
    // Dropping part KiBs and float rounding can leave the sum off 1. The last enabled archive
    // takes the difference, so that fully loaded archives can add up to 100 percent.
    for (size_t i = m_progress.size(); i-- > 0;) {
        if (m_progress[i].enabled) {
            m_progress[i].weight += 1.0f - sum;
            break;
        }
    }
    m_downloadSpeed = 0;
    m_lastBytesRead = kNoSample;
    return true;
}

// Outstanding groups are polled before new ones are asked for, so finished ones free their places
// in the same call. With downloads off, states 0 and 1 still run and the files on disk are still
// checked.
void CaskPreloader::Service() {
    if ((!m_downloadEnabled && m_state > 1) || m_maxConcurrentLoads == 0 || m_state == 5) return;

    for (size_t i = 0; i < m_pending.size();) {
        PreloadLoadingEntry& entry = m_pending[i];
        bool requested = false;
        const DataStatus* status = m_provider.GroupPreloaded(*entry.archive, entry.group, false, requested);
        if (status == &DataStatus::NOTLOADED) {
            // GroupPreloaded clears its flag on each call, so the entry remembers whether any poll
            // went to the server.
            entry.requestedFromServer |= requested;
            ++i;
            continue;
        }
        // READY, or MISSING for a group the index no longer lists.
        entry.progress->IncrementGroupsLoaded(entry.requestedFromServer);
        ++m_groupsLoaded;
        // The erase moves the next entry to position i, so i is not advanced.
        m_pending.erase(m_pending.begin() + long(i));
    }

    UpdateDownloadSpeedEstimate();

    if (m_state == 4) {
        if (!m_pending.empty()) return;
        // Groups that were ready when asked for are not counted one by one, so the counts are set
        // to their final values here.
        m_groupsLoaded = m_totalGroups;
        for (ArchiveLoadProgress& p : m_progress) {
            if (!p.enabled) continue;
            p.groupsLoaded = p.groupCount;
            p.groupsDownloaded = p.groupsToDownload;
        }
        m_state = 5;
        return;
    }

    // Groups already on disk take up no place in m_pending, so one call can pass over many of them
    // before the limit stops it.
    while (static_cast<int32_t>(m_pending.size()) < m_maxConcurrentLoads) {
        switch (m_state) {
            case 0:
                if (!MeasureArchives()) return;
                m_state = 1;
                break;
            case 1: {
                if (!ValidateArchives()) return;
                // ValidateArchives left the shared cursor on the last archive; the walk over the
                // groups starts again from the first.
                m_currentArchive = -1;
                bool waiting = false;
                NextArchive(waiting);
                // Set before the percentage is read: below state 2 GetPreloadProgressPercentage
                // reports only the checking part, at most 10.
                m_state = 2;
                const float percent = GetPreloadProgressPercentage();
                if (!(percent < 100.0f) && !(percent > 100.0f)) {
                    m_state = 4;
                    return;
                }
                // The disk check is done and nothing is requested. The test at the top then holds
                // state 2 until downloads are enabled.
                if (!m_downloadEnabled) return;
                break;
            }
            case 2:
                if (!NextGroup()) return;
                m_state = 3;
                break;
            case 3: {
                const CaskArchiveSettings& archive = *m_archives[size_t(m_currentArchive)];
                const uint32_t group = (*m_currentGroupList)[size_t(m_currentGroup)];
                bool requested = false;
                if (m_provider.GroupPreloaded(archive, group, false, requested) == &DataStatus::NOTLOADED) {
                    m_pending.push_back({&archive, group, &m_progress[size_t(m_currentArchive)], requested});
                }
                m_state = 2;
                break;
            }
            default:
                return;
        }
    }
}

void CaskPreloader::UpdateDownloadSpeedEstimate() {
    const uint64_t now = SystemTimer::GetTimeMS();
    // A clock that went back counts as no time passed; the unsigned difference would otherwise be
    // huge.
    const uint64_t elapsed = now >= m_lastSampleTime ? now - m_lastSampleTime : 0;
    if (elapsed < SPEED_SAMPLE_MS) return;
    // Cleared before the worker is looked at, so the speed reads 0 while there is no connection.
    m_downloadSpeed = 0;
    m_lastSampleTime = now;
    const shared_ptr<CaskWorkerThread>& worker = m_provider.GetWorker();
    if (!worker || !worker->HasClientStream()) return;
    uint32_t bytesRead = 0;
    ClientStream::GetProfiling(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &bytesRead, nullptr);
    // The first sample only sets the mark: the counter's whole value is not
    // a download of this interval.
    if (m_lastBytesRead != kNoSample) {
        // 5 MiB more than the last mark after 2500 ms gives 2 MiB per second.
        m_downloadSpeed = float(double(uint64_t(bytesRead) - m_lastBytesRead) * kMiB / (double(elapsed) * 0.001));
    }
    m_lastBytesRead = bytesRead;
}

// While checking, 2 of 8 archives give 2.5. Afterwards, weights 0.75 (all loaded) and 0.25 (half
// loaded) give 10 + 90 * 0.875 = 88.75.
float CaskPreloader::GetPreloadProgressPercentage() const {
    if (m_archives.empty()) return 10.0f;
    if (m_state < 2) return float(m_currentArchive + 1) * 10.0f / float(m_archives.size());
    float sum = 0;
    for (const ArchiveLoadProgress& p : m_progress) sum += p.weight * (p.enabled ? p.GetPercentageLoaded() : 1.0f);
    return 10.0f + 90.0f * sum;
}

float CaskPreloader::GetOverallPercentProgressPercentage() const {
    if (SystemPaths::GetInstanceNumber() > 0) return 100.0f;
    // Tested before the group count, so a preload not yet measured reads 0 and not 100.
    if (m_totalPreloadSize == 0) return 0.0f;
    if (m_totalGroups == 0) return 100.0f;
    return float(m_groupsLoaded) * 100.0f / float(m_totalGroups);
}

// What was on disk from the start counts as done: 1000 bytes with a quarter to download, half of
// it fetched, give 0.75 + 0.25 * 0.5, so 875 bytes.
uint64_t CaskPreloader::GetDownloadAmountDoneInBytes() const {
    if (m_state < 2 || m_archives.empty()) return 0;
    uint64_t done = 0;
    for (const ArchiveLoadProgress& p : m_progress) {
        if (!p.enabled) continue;
        const float total = p.GetDownloadPercentTotal();
        const float fraction = (1.0f - total) + total * p.GetDownloadPercentDone();
        done += uint64_t(double(p.expectedBytes) * double(fraction));
    }
    return done;
}

// The other side of the same example: 1000 * 0.25 * 0.5 leaves 125 bytes. The sum is kept in bytes
// and cut to whole MiB once, at the end.
uint64_t CaskPreloader::GetDownloadAmountLeftInMb() const {
    uint64_t left = 0;
    for (const ArchiveLoadProgress& p : m_progress) {
        if (!p.enabled) continue;
        left += uint64_t(double(p.expectedBytes) * double(p.GetDownloadPercentTotal() * p.GetDownloadPercentPending()));
    }
    return uint64_t(double(left) * kMiB);
}

uint64_t CaskPreloader::GetDownloadAmountTotalInMb() const {
    uint64_t total = 0;
    for (const ArchiveLoadProgress& p : m_progress) {
        if (p.enabled) total += p.expectedBytes;
    }
    return uint64_t(double(total) * kMiB);
}

// The way out of state 5. The archive cursor has to return to -1, or ValidateArchives would take
// the disk check as already finished.
void CaskPreloader::Restart() {
    m_state = 0;
    m_currentArchive = -1;
    m_currentGroup = -1;
    m_groupsLoaded = 0;
    for (ArchiveLoadProgress& p : m_progress) p.Restart();
}

}  // namespace tvk
