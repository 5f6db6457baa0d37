/*
 * Writes world-map files in two ways. The geography record and the composite entry come from a
 * PackableArea writing itself into a Packet, of which Written keeps the used part. The other files
 * are built field by field with Out, high byte first, whose calls chain because each returns the
 * object. The composite entries made here are the square blocks that EncodeWorldmapCompositeMap
 * joins.
 */
#include "cachegen/worldmap_geography_encoder.h"

#include "bytepacking/packet.h"
#include "bytepacking/packet_view.h"

namespace tvk::cachegen {

namespace {

// The packet is allocated at an upper bound, so only the bytes before the write position belong to
// the result.
Bytes Written(const Packet& packet) { return Bytes(packet.GetDataPtr(), packet.GetDataPtr() + packet.GetPos()); }

struct Out {
    Bytes b;
    Out& p1(int v) {
        b.push_back(uint8_t(v));
        return *this;
    }
    // Each wider write splits into narrower ones, high half first, and p1 keeps the low eight
    // bits: 3200 becomes 12, 128.
    Out& p2(int v) { return p1(v >> 8).p1(v); }
    Out& p4(int64_t v) { return p2(int(v >> 16)).p2(int(v)); }
    Out& str(const std::string& s) {
        b.insert(b.end(), s.begin(), s.end());
        return p1(0);
    }
    Out& raw(const Bytes& more) {
        b.insert(b.end(), more.begin(), more.end());
        return *this;
    }
};

// Level 1, x 2, z 3 gives 268435456 + 32768 + 3 = 268468227; x and z must be below 16384 to keep
// out of their neighbours' bits.
int32_t Packed(int level, int x, int z) { return level << 28 | x << 14 | z; }

}  // namespace

Bytes EncodeWorldmapGeography(quellmark::vd2lib::worldmap::PackableArea& piece, const Bytes& ground,
                              const Bytes& locations) {
    PacketView groundView(ground.data(), ground.size());
    PacketView locationView(locations.data(), locations.size());
    // Ground and locations are loaded before the size bound is asked for and the piece is packed,
    // so both steps see the loaded content.
    piece.LoadGround(groundView);
    piece.LoadLocations(locationView);
    Packet packet(piece.GeographySizeBound());
    if (!piece.PackAreaGeography(packet)) return {};
    return Written(packet);
}

Bytes EncodeWorldmapCompositeEntry(const quellmark::vd2lib::worldmap::PackableArea& piece) {
    Packet packet(quellmark::vd2lib::worldmap::PackableArea::COMPOSITE_ENTRY_BOUND);
    piece.SerialiseCompositeMetaData(packet);
    return Written(packet);
}

Bytes EncodeWorldmapCompositeMap(const std::vector<Bytes>& squares, const std::vector<Bytes>& zones,
                                 const std::vector<WorldmapStaticElement>& elements) {
    Out out;
    out.p2(int(squares.size()));
    for (const Bytes& s : squares) out.raw(s);
    out.p2(int(zones.size()));
    for (const Bytes& z : zones) out.raw(z);
    out.p2(int(elements.size()));
    for (const WorldmapStaticElement& e : elements) {
        // The two-or-four-byte smart type id.
        if (e.typeId >= 0 && e.typeId < 32767) {
            out.p2(e.typeId);
        } else {
            // The top bit marks the long form: 40000 becomes 80 00 9C 40 in hexadecimal, and -1
            // becomes FF FF FF FF.
            out.p4(int64_t(uint32_t(e.typeId) | 0x80000000u));
        }
        out.p4(Packed(e.level, e.x, e.z)).p1(e.members ? 1 : 0);
    }
    return out.b;
}

Bytes EncodeEngineMapAreaDetails(const EngineMapAreaSource& area) {
    Out out;
    out.str(area.uniqueName).str(area.name).p4(Packed(area.originLevel, area.originX, area.originZ)).p4(area.colour);
    // The count takes one byte, so up to 255 sub-areas fit.
    out.p1(area.autoFind ? 1 : 0).p1(area.advisedZoom).p1(0).p1(int(area.subareas.size()));
    for (const EngineMapAreaSubarea& s : area.subareas) {
        out.p1(s.firstLevel);
        for (int v : s.source) out.p2(v);
        for (int v : s.target) out.p2(v);
    }
    return out.b;
}

Bytes EncodeEngineCompositeMap(const std::vector<EngineCompositeSquare>& squares,
                               const std::vector<EngineCompositeZone>& zones, int horizontalDivisor,
                               int verticalDivisor) {
    Out out;
    out.p2(int(squares.size()));
    for (const EngineCompositeSquare& s : squares)
        out.p1(s.sourceLevel).p1(s.levelCount).p2(s.sourceX).p2(s.sourceZ).p1(s.targetLevel).p2(s.targetX).p2(s.targetZ);
    out.p2(int(zones.size()));
    for (const EngineCompositeZone& z : zones)
        out.p1(z.sourceLevel).p1(z.levelCount).p2(z.sourceX).p2(z.sourceZ).p1(z.sourceZoneX).p1(z.sourceZoneZ)
            .p1(z.targetLevel).p2(z.targetX).p2(z.targetZ).p1(z.targetZoneX).p1(z.targetZoneZ);
    out.p1(horizontalDivisor).p1(verticalDivisor);
    return out.b;
}

Bytes EncodeEngineMapLabels(const std::vector<EngineMapLabel>& labels) {
    Out out;
    out.p2(int(labels.size()));
    // Seven bytes per label: four of packed tile, two of type id and one of flag.
    for (const EngineMapLabel& l : labels) out.p4(Packed(l.level, l.x, l.z)).p2(l.typeId).p1(l.flag ? 1 : 0);
    return out.b;
}

}  // namespace tvk::cachegen
