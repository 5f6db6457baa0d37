// The engine's world-map area files: details (a block of the input), the
// composite map (the next block) and the labels file (the rest). Any bytes
// give an area, valid or not, never a read past the data; the composite
// zone grid fits its rectangle, a tile mapped and mapped back through the
// same sub-area comes back to itself, and the labels read as far as they go.
#include "fuzz_registry.h"
#include <cstdint>

#include "fuzz_input.h"
#include "game/marrow5/map/map_area.h"

TVK_FUZZ_TARGET(map_area_files) {
    using tvk::game::CoordGrid;
    using tvk::game::MapArea;
    tvk::fuzz::FuzzInput input(data, size);
    const std::string_view details = input.Bytes(input.U16());
    const std::string_view composite = input.Bytes(input.U16());
    const std::string_view labels = input.Rest();
    tvk::PacketView d(reinterpret_cast<const uint8_t*>(details.data()), details.size());
    tvk::PacketView c(reinterpret_cast<const uint8_t*>(composite.data()), composite.size());
    MapArea area(nullptr, 1, d, c);
    FUZZ_CHECK(area.GetHorizontalDivisor() >= 1 && area.GetVerticalDivisor() >= 1);
    const MapArea::CompositeMap& grid = area.GetCompositeMap();
    for (const auto& level : grid.levels) FUZZ_CHECK(level.size() == size_t(grid.width) * size_t(grid.height));
    // Either way the first sub-area that holds the tile maps it, and the way
    // back need not take the one that mapped it there: a tile comes back to
    // itself when the same sub-area, with its two rectangles of one size,
    // holds it on both sides.
    const auto& subareas = area.GetSubareas();
    for (const MapArea::Subarea& s : subareas) {
        if (s.source.maxX < s.source.minX || s.source.maxZ < s.source.minZ) continue;
        CoordGrid source;
        source.level = 3;
        source.x = uint32_t(s.source.minX);
        source.z = uint32_t(s.source.minZ);
        CoordGrid target;
        if (!area.GetTargetCoord(target, source)) continue;
        size_t there = 0;
        while (source.level < subareas[there].firstLevel || !subareas[there].source.Contains(s.source.minX, s.source.minZ))
            ++there;
        CoordGrid back;
        if (!area.GetSourceCoord(back, target)) {
            FUZZ_CHECK(!subareas[there].target.Contains(int32_t(target.x), int32_t(target.z)));
            continue;
        }
        size_t home = 0;
        while (!subareas[home].target.Contains(int32_t(target.x), int32_t(target.z))) ++home;
        const MapArea::Rect& from = subareas[there].source;
        const MapArea::Rect& to = subareas[there].target;
        if (home == there && from.GetExtentX() == to.GetExtentX() && from.GetExtentZ() == to.GetExtentZ())
            FUZZ_CHECK(back.x == source.x && back.z == source.z);
    }
    std::vector<bool> zones;
    area.GetValidZones(zones, 0, 0, 16, 16);
    FUZZ_CHECK(zones.size() == 256);
    tvk::PacketView l(reinterpret_cast<const uint8_t*>(labels.data()), labels.size());
    area.UnpackStaticMapElements(l);
    FUZZ_CHECK(area.GetStaticMapElements().size() <= labels.size() / 7);
    return 0;
}
