/*
 * Builds the world-map areas from the archive and looks them up by tile, name or id. LoadData is
 * meant to be called repeatedly until it stops answering NOTLOADED; it fetches the files of both
 * groups, then parses them pair by pair into areas that the list owns. The lookups assert that the
 * list has been filled, walk it in order and hand out plain pointers that are good only as long as
 * the list lives.
 */
#include "game/marrow5/map/map_area_list.h"

#include <algorithm>

#include "cask/store/cask_archive.h"
#include "cask/store/cask_index.h"
#include "cask/store/cask_resource_provider.h"
#include "core/assert.h"
#include "logger/logger.h"

namespace tvk::game {

namespace {

constexpr uint32_t DETAILS_GROUP = 0;
constexpr uint32_t COMPOSITE_MAPS_GROUP = 1;

// Gives the file ids of a group in index order, or none when the group does not exist. A
// contiguous group needs no stored list, as its ids are simply 0 to count - 1.
std::vector<uint32_t> FileIds(const CaskIndex& index, uint32_t group) {
    std::vector<uint32_t> ids;
    if (!index.DoesGroupExist(group)) return ids;
    if (index.IsFileListContiguous(group)) {
        for (uint32_t i = 0; i < index.GetFileCount(group); ++i) ids.push_back(i);
    } else {
        index.GetFileList(ids, group);
    }
    return ids;
}

}  // namespace

const DataStatus* MapAreaList::LoadData() {
    // A filled list is the only sign that loading is done; there is no separate flag.
    if (!m_areaList.empty()) return &DataStatus::READY;
    if (m_provider == nullptr) return &DataStatus::MISSING;
    const CaskArchiveSettings& archive = *CaskArchive::CASK_WORLDMAPDATA;
    const CaskIndex* index = nullptr;
    const DataStatus* status = m_provider->GetIndex(&index, archive);
    if (status != &DataStatus::READY || index == nullptr) return status;
    // Ids need not match between the groups: details {2, 5} and composites {0, 9} pair as 2 with 0
    // and 5 with 9.
    const std::vector<uint32_t> details = FileIds(*index, DETAILS_GROUP);
    const std::vector<uint32_t> composites = FileIds(*index, COMPOSITE_MAPS_GROUP);
    // The two lists pair up by position: when their lengths differ there is
    // no telling which composite map goes with which details, so the archive
    // is refused as it stands (an updated index is read again).
    if (details.size() != composites.size()) {
        TVK_LOG_ONCE(logger::LOGLEVEL_WARN,
                     "MapAreaList.loadData - Details (%i) and Composite Maps (%i) lists should be the same length",
                     int(details.size()), int(composites.size()));
        return &DataStatus::MISSING;
    }
    const size_t count = details.size();
    std::vector<shared_ptr<Packet>> detailFiles(count), compositeFiles(count);
    bool pending = false;
    // Every file is asked for before the pending check, so one call requests them all instead of
    // one download per call.
    for (size_t i = 0; i < count; ++i) {
        const DataStatus* a = m_provider->GetFile(detailFiles[i], archive, DETAILS_GROUP, details[i], &Priority::HIGH,
                                                  false, false, false);
        const DataStatus* b = m_provider->GetFile(compositeFiles[i], archive, COMPOSITE_MAPS_GROUP, composites[i],
                                                  &Priority::HIGH, false, false, false);
        pending = pending || a == &DataStatus::NOTLOADED || b == &DataStatus::NOTLOADED;
    }
    // No area is built while a file is pending, which keeps a half-filled list from passing for a
    // loaded one at the next call.
    if (pending) return &DataStatus::NOTLOADED;
    for (size_t i = 0; i < count; ++i) {
        // A file that is neither pending nor delivered costs only its own area; the others are
        // still built.
        if (!detailFiles[i] || !compositeFiles[i]) continue;
        PacketView d(detailFiles[i]->GetDataPtr(), detailFiles[i]->GetSize());
        PacketView c(compositeFiles[i]->GetDataPtr(), compositeFiles[i]->GetSize());
        // The area takes the details file's id, not its position, and its composite texture is
        // later fetched under that id.
        auto area = std::make_unique<MapArea>(m_provider, int32_t(details[i]), d, c);
        if (!area->IsValid()) {
            LOG_WARN("MapAreaList: map area %u does not read and is left out", details[i]);
            continue;
        }
        // Each area has its own allocation, so pointers given out by the lookups do not depend on
        // where the vector keeps its elements.
        m_areaList.push_back(std::move(area));
    }
    return &DataStatus::READY;
}

// Discards what out held before. The pointers remain owned by the list, and areas whose auto-find
// flag is off are passed over even if they hold the tile.
void MapAreaList::GetAreasByCoordinate(std::vector<MapArea*>& out, const CoordGrid& coord) const {
    TVK_ASSERT_MSG(!m_areaList.empty(), "!m_areaList.empty()");
    out.clear();
    for (const std::unique_ptr<MapArea>& area : m_areaList)
        if (area->ShouldAutoFind() && area->ContainsSource(coord)) out.push_back(area.get());
}

// Where areas overlap, the first in list order wins, which is the order of the details files. No
// match gives null.
MapArea* MapAreaList::GetAreaByCoordinate(const CoordGrid& coord) const {
    TVK_ASSERT_MSG(!m_areaList.empty(), "!m_areaList.empty()");
    for (const std::unique_ptr<MapArea>& area : m_areaList)
        if (area->ShouldAutoFind() && area->ContainsSource(coord)) return area.get();
    return nullptr;
}

// Compares the unique name exactly, case included, not the display name. An unknown name gives
// null.
MapArea* MapAreaList::GetAreaByName(const std::string& name) const {
    TVK_ASSERT_MSG(!m_areaList.empty(), "!m_areaList.empty()");
    for (const std::unique_ptr<MapArea>& area : m_areaList)
        if (area->GetUniqueName() == name) return area.get();
    return nullptr;
}

// Searches by file id, so with ids 2 and 5 loaded, asking for 1 gives null rather than the second
// area.
MapArea* MapAreaList::GetAreaByID(int32_t id) const {
    TVK_ASSERT_MSG(!m_areaList.empty(), "!m_areaList.empty()");
    for (const std::unique_ptr<MapArea>& area : m_areaList)
        if (area->GetMapID() == id) return area.get();
    return nullptr;
}

}  // namespace tvk::game
