#include "quellmark/torvik3/cask/quellmark_to_vyr_cask_index.h"

#include <vector>

namespace tvk::quellmark::cask {

QuellmarkToVyrCaskIndex::QuellmarkToVyrCaskIndex(const torvik3::Cask& archive) {
    m_version = static_cast<uint32_t>(archive.GetIndexVersion());
    std::vector<int> groups;
    archive.GetGroupList(groups);
    m_groupCount = static_cast<uint32_t>(groups.size());
    m_groupIds.assign(groups.begin(), groups.end());
    const size_t tableSize = archive.GetGroups().size();
    m_groupCrcs.assign(tableSize, 0);
    m_fileCounts.assign(tableSize, 0);
    m_highestGroupId = groups.empty() ? -1 : groups.back();
    m_nameHashes.reserve(groups.size());
    std::vector<int32_t> versions(tableSize, -1);
    std::vector<int> files;
    std::vector<uint32_t> ids;
    uint32_t budget = MAX_MISSING_FILE_IDS;
    for (const int group : groups) {
        m_nameHashes.push_back(archive.GetGroupHash(group));
        m_groupCrcs[size_t(group)] = static_cast<int32_t>(archive.GetGroupCrcInIndex(group));
        versions[size_t(group)] = archive.GetGroupVersionInIndex(group);
        archive.GetFileList(files, group);
        m_fileCounts[size_t(group)] = static_cast<uint16_t>(std::min<size_t>(files.size(), MAX_FILE_COUNT));
        if (!files.empty() && int(files.size()) != archive.GetFileIdLimit(group)) {
            ids.assign(files.begin(), files.end());
            RecordMissingFiles(uint32_t(group), ids, budget);
        }
    }
    m_groupVersions = std::move(versions);
}

}  // namespace tvk::quellmark::cask
