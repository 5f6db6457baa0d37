// The newer store's archive index as a server or disk cache hands it over.
// Whatever the bytes, the index is either refused or answers every query
// within its tables.
#include "fuzz_registry.h"
#include "cask/store/cask_index.h"

#include <cstdint>
#include <vector>

#include "fuzz_input.h"

TVK_FUZZ_TARGET(cask_index) {
    tvk::Packet packet(data, size);
    const tvk::CaskIndex index(0, {}, packet);
    if (!index.IsValid()) {
        FUZZ_CHECK(!index.DoesGroupExist(0));
        return 0;
    }
    FUZZ_CHECK(index.GetHighestGroupID() < int32_t(tvk::CaskIndex::MAX_GROUP_ID_LIMIT));
    std::vector<uint32_t> files;
    for (const uint32_t group : index.GetGroupList()) {
        // A listed group whose stored version is -1 reads as absent.
        if (!index.DoesGroupExist(group)) continue;
        const uint32_t limit = index.GetMaximumFileID(group);
        FUZZ_CHECK(limit >= index.GetFileCount(group));
        uint32_t position = 0;
        for (uint32_t f = 0; f < limit && f < 4096; ++f) {
            if (!index.DoesFileExist(group, f)) continue;
            FUZZ_CHECK(index.GetFileIndex(group, f) == position);
            ++position;
        }
        uint32_t first = 0;
        FUZZ_CHECK(index.GetFirstFileID(group, first) == (index.GetFileCount(group) != 0));
        if (!index.IsFileListContiguous(group)) {
            index.GetFileList(files, group);
            FUZZ_CHECK(files.size() == index.GetFileCount(group));
        }
    }
    uint32_t id = 0;
    index.GetGroupIDFromHash(id, tvk::CaskIndex::NameHash("main"));
    return 0;
}
