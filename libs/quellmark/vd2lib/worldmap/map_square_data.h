#pragma once
// A whole map square of a world-map area: its composite-map entry (kind 0)
// and its geography record, 4096 tile columns x outer, z inner.
#include "quellmark/vd2lib/worldmap/packable_area.h"

namespace tvk::quellmark::vd2lib::worldmap {

class MapSquareData final : public PackableArea {
public:
    static constexpr int32_t KIND = 0;

    MapSquareData() = default;
    MapSquareData(int32_t baseLevel, int32_t levelCount, int32_t sourceX, int32_t sourceZ, int32_t targetX,
                  int32_t targetZ)
        : PackableArea(baseLevel, levelCount, sourceX, sourceZ, targetX, targetZ) {}

    bool DeserialiseCompositeMetaData(PacketView& packet, ErrorCapture& error) override;
    bool DeserialiseAreaGeography(PacketView& packet, ErrorCapture& error) override;
    int32_t GetZoneX() const override { return -1; }
    int32_t GetZoneZ() const override { return -1; }
    bool SerialiseCompositeMetaData(Packet& packet) const override;
    // False for a target square above 255, which the record cannot hold.
    bool SerialiseAreaGeography(Packet& packet) const override;
    void GeneratePreviewInner(graphics::Pix32& image, int32_t x0, int32_t z0) const override;
    uint32_t HashCode() const override { return uint32_t(m_targetZ) << 8 | uint32_t(m_targetX); }
};

using MapSquarePtr = shared_ptr<MapSquareData>;

}  // namespace tvk::quellmark::vd2lib::worldmap
