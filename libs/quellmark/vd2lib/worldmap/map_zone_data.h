#pragma once
// One zone (8 x 8 tiles) of a world-map area: its composite-map entry (kind
// 1) and its geography record, 64 columns written from the source zone's
// tiles and read into the target zone's tiles of the piece.
//
// The tile arrays are in the square the data came from: on the writer side
// the raw files of the source square (so packing and the preview read the
// source zone), on the reader side the target square the record lands on
// (so unpacking, TargetContainsMapTile and the map painter use the target
// zone). The record is the move from one to the other; a zone read back is
// drawn, not packed again.
#include "quellmark/vd2lib/worldmap/packable_area.h"

namespace tvk::quellmark::vd2lib::worldmap {

class MapZoneData final : public PackableArea {
public:
    static constexpr int32_t KIND = 1;
    static constexpr int32_t ZONE = 8;

    MapZoneData() = default;
    MapZoneData(int32_t baseLevel, int32_t levelCount, int32_t sourceSquareX, int32_t sourceSquareZ,
                int32_t sourceZoneX, int32_t sourceZoneZ, int32_t targetSquareX, int32_t targetSquareZ,
                int32_t targetZoneX, int32_t targetZoneZ)
        : PackableArea(baseLevel, levelCount, sourceSquareX, sourceSquareZ, targetSquareX, targetSquareZ),
          m_zoneX(sourceZoneX), m_zoneZ(sourceZoneZ), m_targetZoneX(targetZoneX), m_targetZoneZ(targetZoneZ) {}

    bool DeserialiseCompositeMetaData(PacketView& packet, ErrorCapture& error) override;
    bool DeserialiseAreaGeography(PacketView& packet, ErrorCapture& error) override;
    int32_t GetZoneX() const override { return m_zoneX; }
    int32_t GetZoneZ() const override { return m_zoneZ; }
    int32_t GetTargetZoneX() const { return m_targetZoneX; }
    int32_t GetTargetZoneZ() const { return m_targetZoneZ; }
    bool SerialiseCompositeMetaData(Packet& packet) const override;
    // False for a target square above 255, which the record cannot hold.
    bool SerialiseAreaGeography(Packet& packet) const override;
    void GeneratePreviewInner(graphics::Pix32& image, int32_t x0, int32_t z0) const override;
    uint32_t HashCode() const override {
        return uint32_t(m_targetX) | uint32_t(m_targetZ) << 8 | uint32_t(m_targetZoneX) << 16 |
               uint32_t(m_targetZoneZ) << 24;
    }
    // Local tile (x, z) of the square lies in the target zone.
    bool TargetContainsMapTile(int32_t x, int32_t z) const {
        return x >= m_targetZoneX * ZONE && x < m_targetZoneX * ZONE + ZONE && z >= m_targetZoneZ * ZONE &&
               z < m_targetZoneZ * ZONE + ZONE;
    }

private:
    int32_t m_zoneX = 0;
    int32_t m_zoneZ = 0;
    int32_t m_targetZoneX = 0;
    int32_t m_targetZoneZ = 0;
};

using MapZonePtr = shared_ptr<MapZoneData>;

}  // namespace tvk::quellmark::vd2lib::worldmap
