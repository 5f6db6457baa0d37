/*
 * Fills the inherited index tables in one pass over a classic archive's group list. The per-group
 * arrays run parallel: slot n in each belongs to the nth listed group, not to group id n.
 */
#include "quellmark/torvik3/cask/quellmark_to_vyr_cask_index.h"

#include <vector>

namespace tvk::quellmark::cask {

QuellmarkToVyrCaskIndex::QuellmarkToVyrCaskIndex(const torvik3::Cask& archive) {
    m_version = static_cast<uint32_t>(archive.GetIndexVersion());
    std::vector<int> groups;
    archive.GetGroupList(groups);
    m_groupCount = static_cast<uint32_t>(groups.size());
    m_groupIds.assign(groups.begin(), groups.end());
    // One entry a listed group, in the order of the ids, as the index keeps them.
    m_groupCrcs.assign(groups.size(), 0);
    m_fileCounts.assign(groups.size(), 0);
    // Taking the last entry relies on the list being in ascending order; an archive with no groups
    // gives -1.
    m_highestGroupId = groups.empty() ? -1 : groups.back();
    m_nameHashes.reserve(groups.size());
    std::vector<int32_t> versions(groups.size(), -1);
    std::vector<int> files;
    std::vector<uint32_t> ids;
    uint32_t budget = MAX_MISSING_FILE_IDS;
    for (size_t slot = 0; slot < groups.size(); ++slot) {
        const int group = groups[slot];
        m_nameHashes.push_back(archive.GetGroupHash(group));
        m_groupCrcs[slot] = static_cast<int32_t>(archive.GetGroupCrcInIndex(group));
        versions[slot] = archive.GetGroupVersionInIndex(group);
        archive.GetFileList(files, group);
        // The clamp comes before the narrowing, since a bare cast to 16 bits would turn 65536 into
        // 0.
        m_fileCounts[slot] = static_cast<uint16_t>(std::min<size_t>(files.size(), MAX_FILE_COUNT));
        // Only groups with gaps need a record: files 0, 1, 2 have count 3 and limit 3, while files
        // 0 and 3 have count 2 and limit 4.
        if (!files.empty() && int(files.size()) != archive.GetFileIdLimit(group)) {
            ids.assign(files.begin(), files.end());
            RecordMissingFiles(uint32_t(slot), ids, budget);
        }
    }
    m_groupVersions = std::move(versions);
}

}  // namespace tvk::quellmark::cask
