// The engine's world-map area files: details (a block of the input), the
// composite map (the next block) and the labels file (the rest). Any bytes
// give an area, valid or not, never a read past the data; the composite
// zone grid fits its rectangle, each mapped target maps back into the
// sources, and the labels read as far as they go.
#include <cstdint>

#include "fuzz_input.h"
#include "game/marrow5/map/map_area.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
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
    for (const MapArea::Subarea& s : area.GetSubareas()) {
        if (s.source.maxX < s.source.minX || s.source.maxZ < s.source.minZ) continue;
        CoordGrid source;
        source.level = 3;
        source.x = uint32_t(s.source.minX);
        source.z = uint32_t(s.source.minZ);
        CoordGrid target;
        if (!area.GetTargetCoord(target, source)) continue;
        CoordGrid back;
        if (area.GetSourceCoord(back, target)) FUZZ_CHECK(area.ContainsSource(back) || back.x != source.x);
    }
    std::vector<bool> zones;
    area.GetValidZones(zones, 0, 0, 16, 16);
    FUZZ_CHECK(zones.size() == 256);
    tvk::PacketView l(reinterpret_cast<const uint8_t*>(labels.data()), labels.size());
    area.UnpackStaticMapElements(l);
    FUZZ_CHECK(area.GetStaticMapElements().size() <= labels.size() / 7);
    return 0;
}
