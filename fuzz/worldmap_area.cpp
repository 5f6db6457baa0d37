// World-map area records from the world-map archive: any bytes give a record
// or a raised capture, never a read past the data; a record that reads gives
// bounds that cover every sub-area's target, and each source tile a sub-area
// maps onto its target rectangle comes back to itself.
#include "fuzz_registry.h"
#include <cstdint>

#include "fuzz_input.h"
#include "quellmark/vd2lib/worldmap/worldmap_area_metadata.h"

TVK_FUZZ_TARGET(worldmap_area) {
    using tvk::quellmark::vd2lib::worldmap::WorldmapAreaMetadata;
    tvk::PacketView view(data, size);
    tvk::ErrorCapture error(true);
    WorldmapAreaMetadata area;
    area.Unpack(view, 0, error);
    if (error.IsRaised()) return 0;
    FUZZ_CHECK(view.Ok());
    for (const auto& subarea : area.GetSubareas()) {
        const auto& source = subarea->GetSourceTiles();
        const auto& target = subarea->GetTargetTiles();
        FUZZ_CHECK(target.minX / 64 >= area.GetMinMapX() && target.maxX / 64 <= area.GetMaxMapX());
        FUZZ_CHECK(target.minZ / 64 >= area.GetMinMapZ() && target.maxZ / 64 <= area.GetMaxMapZ());
        if (subarea->GetLevelCount() == 0 || source.maxX < source.minX || source.maxZ < source.minZ) continue;
        const int32_t level = subarea->GetFirstLevel();
        const auto mapped = subarea->SourceToTargetTile(level, source.minX, source.maxZ);
        FUZZ_CHECK(mapped.has_value());
        // Each side is tested against its own rectangle: where the stored
        // rectangles differ in size, a source tile may move past the target
        // rectangle, and that target tile then belongs to no source.
        const auto back = subarea->TargetToSourceTile(mapped->first, mapped->second);
        if (!subarea->ContainsTargetTile(mapped->first, mapped->second)) {
            FUZZ_CHECK(!back.IsSet());
            continue;
        }
        FUZZ_CHECK(back.GetX() == source.minX && back.GetZ() == source.maxZ);
    }
    return 0;
}
