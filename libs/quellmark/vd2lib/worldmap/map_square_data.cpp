/*
 * Reads and writes the two records of a full square: the composite entry, which names the target
 * and the geography file, and the geography record with the tiles. The composite entry must be
 * read first, because the geography reader compares the target it finds with the one already held.
 * Columns start at corner 0, 0 on both sides, so a tile keeps its local coordinates.
 */
#include "quellmark/vd2lib/worldmap/map_square_data.h"

#include "logger/logger.h"
#include "quellmark/torvik3/graphics/sprites/pix32.h"

namespace tvk::quellmark::vd2lib::worldmap {

namespace {

// Raises and logs the message; the caller drops what it was reading.
bool Refuse(ErrorCapture& error, const char* message) {
    LOG_WARN("%s", message);
    error.Raise("%s", message);
    return false;
}

}  // namespace

bool MapSquareData::DeserialiseCompositeMetaData(PacketView& packet, ErrorCapture& error) {
    const char* wrongKind = "MapSquareData.unpack - composite map entry is not for a map square!";
    if (!UnpackCompositeHead(packet, error, KIND, wrongKind)) return false;
    m_targetX = packet.g2();
    m_targetZ = packet.g2();
    m_geographyGroup = packet.gSmart2or4s();
    m_geographyFile = packet.gSmart2or4s();
    return packet.Ok();
}

bool MapSquareData::SerialiseCompositeMetaData(Packet& packet) const {
    PackCompositeHead(packet, KIND);
    packet.p2(m_targetX);
    packet.p2(m_targetZ);
    pSmartInt2(packet, m_geographyGroup);
    pSmartInt2(packet, m_geographyFile);
    return true;
}

bool MapSquareData::DeserialiseAreaGeography(PacketView& packet, ErrorCapture& error) {
    PrepareGeography();
    if (packet.g1() != KIND) return Refuse(error, "MapSquareData.unpack - area entry is not for a map square!");
    // The target takes one byte per axis here but two in the composite entry, so a square above
    // 255 can never match.
    const int32_t targetX = packet.g1();
    const int32_t targetZ = packet.g1();
    if (targetX != m_targetX || targetZ != m_targetZ)
        return Refuse(error, "MapSquareData.unpack - area entry is not for the same target as the composite map entry!");
    return UnpackColumns(packet, error, "MapSquareData", 0, 0, SIZE);
}

bool MapSquareData::SerialiseAreaGeography(Packet& packet) const {
    if (!PackGeographyHead(packet, "MapSquareData", KIND)) return false;
    PackColumns(packet, 0, 0, SIZE);
    return true;
}

void MapSquareData::GeneratePreviewInner(graphics::Pix32& image, int32_t x0, int32_t z0) const {
    // The source corner is 0, 0; multiplying by SIZE turns the target square into tile
    // coordinates.
    PreviewColumns(image, x0, z0, 0, 0, m_targetX * SIZE, m_targetZ * SIZE, SIZE);
}

}  // namespace tvk::quellmark::vd2lib::worldmap
