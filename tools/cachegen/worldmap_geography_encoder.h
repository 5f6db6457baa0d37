#pragma once
// Writers of the world map's geography: a piece's packed geography record
// and composite-map entry, written by the world map's own writer side from a
// raw map square's ground and location files (the location rules consult
// the location types, which the caller lists first); an area's composite-map
// file; and the engine's area files: details, composite map and labels.
#include <cstdint>
#include <string>
#include <vector>

#include "quellmark/vd2lib/worldmap/packable_area.h"

namespace tvk::cachegen {

using Bytes = std::vector<uint8_t>;

// Empty when the writer refuses the piece (a target square above 255).
Bytes EncodeWorldmapGeography(quellmark::vd2lib::worldmap::PackableArea& piece, const Bytes& ground,
                              const Bytes& locations);
Bytes EncodeWorldmapCompositeEntry(const quellmark::vd2lib::worldmap::PackableArea& piece);

struct WorldmapStaticElement {
    int typeId = 0;
    int level = 0, x = 0, z = 0;
    bool members = false;
};
// The composite-map file of an area: the square entries, the zone entries,
// then the static elements.
Bytes EncodeWorldmapCompositeMap(const std::vector<Bytes>& squares, const std::vector<Bytes>& zones,
                                 const std::vector<WorldmapStaticElement>& elements);

// The engine's details file.
struct EngineMapAreaSubarea {
    int firstLevel = 0;
    int source[4] = {0, 0, 0, 0};  // x min, z min, x max, z max (tiles)
    int target[4] = {0, 0, 0, 0};
};
struct EngineMapAreaSource {
    std::string uniqueName;
    std::string name;
    int originLevel = 0, originX = 0, originZ = 0;
    int32_t colour = -1;
    bool autoFind = true;
    int advisedZoom = 100;
    std::vector<EngineMapAreaSubarea> subareas;
};
Bytes EncodeEngineMapAreaDetails(const EngineMapAreaSource& area);

// The engine's composite-map file.
struct EngineCompositeSquare {
    int sourceLevel = 0, levelCount = 1, sourceX = 0, sourceZ = 0, targetLevel = 0, targetX = 0, targetZ = 0;
};
struct EngineCompositeZone {
    int sourceLevel = 0, levelCount = 1, sourceX = 0, sourceZ = 0, sourceZoneX = 0, sourceZoneZ = 0;
    int targetLevel = 0, targetX = 0, targetZ = 0, targetZoneX = 0, targetZoneZ = 0;
};
Bytes EncodeEngineCompositeMap(const std::vector<EngineCompositeSquare>& squares,
                               const std::vector<EngineCompositeZone>& zones, int horizontalDivisor,
                               int verticalDivisor);

// The engine's labels file: per element its tile, type id and flag.
struct EngineMapLabel {
    int level = 0, x = 0, z = 0;
    int typeId = 0;
    bool flag = false;
};
Bytes EncodeEngineMapLabels(const std::vector<EngineMapLabel>& labels);

}  // namespace tvk::cachegen
