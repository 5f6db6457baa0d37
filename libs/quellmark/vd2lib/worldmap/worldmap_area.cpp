#include "quellmark/vd2lib/worldmap/worldmap_area.h"

namespace tvk::quellmark::vd2lib::worldmap {

void WorldmapArea::Unpack(PacketView& details, PacketView& compositemap, int32_t id, bool members,
                          ErrorCapture& error) {
    WorldmapAreaMetadata::Unpack(details, id, error);
    if (error.IsRaised()) return;
    m_squares.clear();
    m_zones.clear();
    const int32_t squareCount = compositemap.g2();
    for (int32_t i = 0; i < squareCount && compositemap.Ok(); ++i) {
        ErrorCapture entryError(true);
        auto square = tvk::make_shared<MapSquareData>();
        if (square->DeserialiseCompositeMetaData(compositemap, entryError) && !entryError.IsRaised())
            m_squares.push_back(square);
    }
    const int32_t zoneCount = compositemap.g2();
    for (int32_t i = 0; i < zoneCount && compositemap.Ok(); ++i) {
        ErrorCapture entryError(true);
        auto zone = tvk::make_shared<MapZoneData>();
        if (zone->DeserialiseCompositeMetaData(compositemap, entryError) && !entryError.IsRaised())
            m_zones.push_back(zone);
    }
    UnpackStaticMapElements(compositemap, members);
}

void WorldmapArea::UnpackStaticMapElements(PacketView& packet, bool members) {
    m_staticElements.clear();
    const int32_t count = packet.g2();
    for (int32_t i = 0; i < count && packet.Ok(); ++i) {
        const int32_t typeId = packet.gSmart2or4s();
        CoordGrid target;
        target.Set(packet.g4s());
        const bool membersOnly = packet.g1() == 1;
        if (!packet.Ok()) break;
        if (membersOnly && !members) continue;
        m_staticElements.push_back(
            tvk::make_shared<StaticMapElement>(CoordGrid::CoordGridNull, target, typeId, std::nullopt));
    }
}

}  // namespace tvk::quellmark::vd2lib::worldmap
