// The engine's list of world-map areas read through a resource provider from
// the world-map archive: up to six details files and up to six composite-map
// files, each a block of the input, at file ids the input spaces out. Any
// bytes give a loaded list or a refused archive, never a trap: the list
// holds at most one area per position, each valid and found by its id, and
// an archive whose two groups differ in length is refused with nothing
// loaded.
#include "fuzz_registry.h"
#include <cstdint>

#include "cask/store/cask_archive.h"
#include "cask/store/tests/memory_store.h"
#include "fuzz_input.h"
#include "game/marrow5/map/map_area_list.h"

namespace {

// A group of `count` files, each a block of the input, the ids rising by
// gaps the input gives (0 to 3 apart).
std::map<uint32_t, tvk::cachegen::Bytes> Files(tvk::fuzz::FuzzInput& input, uint32_t count) {
    std::map<uint32_t, tvk::cachegen::Bytes> files;
    uint32_t id = 0;
    for (uint32_t i = 0; i < count; ++i) {
        id += i == 0 ? 0 : 1 + input.Choice(3);
        const std::string_view b = input.Block();
        files[id] = tvk::cachegen::Bytes(b.begin(), b.end());
    }
    return files;
}

// One store for the run: its provider's master index is made and checked
// once, and each input replaces the archive's groups.
tvk::test::MemoryStore& Store() {
    static tvk::test::MemoryStore& store = []() -> tvk::test::MemoryStore& {
        tvk::CaskArchive::Initialise(nullptr);
        auto& made = *new tvk::test::MemoryStore();
        made.emptyArchives = {tvk::CaskArchive::CASK_WORLDMAPDATA->GetArchiveID()};
        FUZZ_CHECK(made.Start(*tvk::CaskArchive::CASK_ARCHIVESET));
        return made;
    }();
    return store;
}

}  // namespace

TVK_FUZZ_TARGET(map_area_list) {
    tvk::test::MemoryStore& store = Store();
    tvk::fuzz::FuzzInput input(data, size);
    const uint32_t details = 1 + input.Choice(6);
    // Mostly the same length: a different one is the rarer, refused case.
    const uint32_t composites = input.Choice(4) == 0 ? input.Choice(7) : details;
    const uint32_t archive = tvk::CaskArchive::CASK_WORLDMAPDATA->GetArchiveID();
    store.Clear();
    store.files[archive][0] = Files(input, details);
    if (composites > 0) store.files[archive][1] = Files(input, composites);
    if (!store.PublishAll()) return 0;
    tvk::game::MapAreaList list(store.provider.get());
    const tvk::DataStatus* status = list.LoadData();
    if (composites != details) {
        FUZZ_CHECK(status == &tvk::DataStatus::MISSING && !list.IsLoaded());
        return 0;
    }
    FUZZ_CHECK(status == &tvk::DataStatus::READY);
    FUZZ_CHECK(list.GetAreas().size() <= details);
    if (!list.IsLoaded()) return 0;
    for (const auto& area : list.GetAreas()) {
        FUZZ_CHECK(area->IsValid());
        FUZZ_CHECK(list.GetAreaByID(area->GetMapID()) != nullptr);
        FUZZ_CHECK(list.GetAreaByName(area->GetUniqueName()) != nullptr);
        for (const auto& s : area->GetSubareas()) {
            tvk::game::CoordGrid tile;
            tile.level = 0;
            tile.x = uint32_t(s.source.minX);
            tile.z = uint32_t(s.source.minZ);
            std::vector<tvk::game::MapArea*> found;
            list.GetAreasByCoordinate(found, tile);
            (void)list.GetAreaByCoordinate(tile);
        }
        const auto& grid = area->GetCompositeMap();
        FUZZ_CHECK(grid.width <= tvk::game::MapArea::MAX_COMPOSITE_MAP_SIDE &&
                   grid.height <= tvk::game::MapArea::MAX_COMPOSITE_MAP_SIDE);
    }
    FUZZ_CHECK(list.LoadData() == &tvk::DataStatus::READY);
    return 0;
}
