/*
 * Reads and writes the records of a single zone, which may land in another square and at another
 * place within it. The composite entry carries both source and target and must be read first,
 * since the geography record repeats only the target for comparison. Packing and the preview take
 * tiles at the source zone, while unpacking stores them at the target zone.
 */
#include "quellmark/vd2lib/worldmap/map_zone_data.h"

#include "logger/logger.h"
#include "quellmark/torvik3/graphics/sprites/pix32.h"

namespace tvk::quellmark::vd2lib::worldmap {

bool MapZoneData::DeserialiseCompositeMetaData(PacketView& packet, ErrorCapture& error) {
    if (!UnpackCompositeHead(packet, error, KIND, "MapZoneData.unpack - composite map entry is not for a zone!"))
        return false;
    m_zoneX = packet.g1();
    m_zoneZ = packet.g1();
    m_targetX = packet.g2();
    m_targetZ = packet.g2();
    m_targetZoneX = packet.g1();
    m_targetZoneZ = packet.g1();
    m_geographyGroup = int32_t(packet.gSmart2or4());
    m_geographyFile = int32_t(packet.gSmart2or4());
    return packet.Ok();
}

bool MapZoneData::SerialiseCompositeMetaData(Packet& packet) const {
    PackCompositeHead(packet, KIND);
    packet.p1(m_zoneX);
    packet.p1(m_zoneZ);
    packet.p2(m_targetX);
    packet.p2(m_targetZ);
    packet.p1(m_targetZoneX);
    packet.p1(m_targetZoneZ);
    // The unsigned form: an id of 32767 or more takes four bytes.
    for (const int32_t id : {m_geographyGroup, m_geographyFile}) {
        // Ids 0 to 32767 fit in two bytes with the top bit clear; others get the top bit set as
        // the mark of the four-byte form, so 32768 goes out as 0x80008000.
        if (id >= 0 && id < 32768) {
            packet.p2(id);
        } else {
            packet.p4(int32_t(uint32_t(id) | 0x80000000u));
        }
    }
    return true;
}

bool MapZoneData::DeserialiseAreaGeography(PacketView& packet, ErrorCapture& error) {
    PrepareGeography();
    if (packet.g1() != KIND) {
        error.Raise("MapZoneData.unpack - area entry is not for a zone!");
        return false;
    }
    const int32_t targetX = packet.g1();
    const int32_t targetZ = packet.g1();
    const int32_t targetZoneX = packet.g1();
    const int32_t targetZoneZ = packet.g1();
    if (targetX != m_targetX || targetZ != m_targetZ || targetZoneX != m_targetZoneX || targetZoneZ != m_targetZoneZ) {
        error.Raise("MapZoneData.unpack - area entry is not for the same target as the composite map entry!");
        return false;
    }
    // The zone numbers come from whole bytes, so 8 to 255 are possible. Zone 8 would start at tile
    // 64 and index past the square's arrays, hence the check before any column is stored.
    if (m_targetZoneX < 0 || m_targetZoneX >= ZONE || m_targetZoneZ < 0 || m_targetZoneZ >= ZONE) {
        error.Raise("MapZoneData.unpack - target zone %d, %d outside the square", m_targetZoneX, m_targetZoneZ);
        return false;
    }
    return UnpackColumns(packet, error, "MapZoneData", m_targetZoneX * ZONE, m_targetZoneZ * ZONE, ZONE);
}

bool MapZoneData::SerialiseAreaGeography(Packet& packet) const {
    if (!PackGeographyHead(packet, "MapZoneData", KIND)) return false;
    packet.p1(m_targetZoneX);
    packet.p1(m_targetZoneZ);
    // Only the target was written to the head, yet the tiles come from the source zone: source
    // zone 2 starts at local tile 16.
    PackColumns(packet, m_zoneX * ZONE, m_zoneZ * ZONE, ZONE);
    return true;
}

void MapZoneData::GeneratePreviewInner(graphics::Pix32& image, int32_t x0, int32_t z0) const {
    PreviewColumns(image, x0, z0, m_zoneX * ZONE, m_zoneZ * ZONE, m_targetX * SIZE + m_targetZoneX * ZONE,
                   m_targetZ * SIZE + m_targetZoneZ * ZONE, ZONE);
}

}  // namespace tvk::quellmark::vd2lib::worldmap
