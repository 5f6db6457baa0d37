#pragma once
// A placed location as scripts, highlights and the location loaders see it:
// its tile (build-area level, x and z), rotation, scene layer and location
// type. An empty record has layer TILE and no type.
#include <cstdint>

#include "quellmark/vd2lib/configdecoder/loc_type.h"
#include "quellmark/vd2lib/constants/loc_layer.h"
#include "tvl/memory/shared_ptr.h"

namespace tvk::quellmark {

class LocInfo {
public:
    LocInfo() = default;
    LocInfo(int32_t level, int32_t x, int32_t z, int32_t rotation, LocLayer layer,
            shared_ptr<configdecoder::LocType> type)
        : m_level(uint8_t(level)), m_x(uint8_t(x)), m_z(uint8_t(z)), m_rotate(uint8_t(rotation)), m_layer(layer),
          m_type(std::move(type)) {}
    // From a picked location's type code: its tile, layer and type; rotation 0.
    explicit LocInfo(long long typeCode);

    int32_t GetLevel() const { return m_level; }
    int32_t GetX() const { return m_x; }
    int32_t GetZ() const { return m_z; }
    int32_t GetRotate() const { return m_rotate; }
    LocLayer GetLayer() const { return m_layer; }
    const shared_ptr<configdecoder::LocType>& GetLocType() const { return m_type; }
    bool IsSet() const { return m_layer != LocLayer::TILE; }

private:
    uint8_t m_level = 0;
    uint8_t m_x = 0;
    uint8_t m_z = 0;
    uint8_t m_rotate = 0;
    LocLayer m_layer = LocLayer::TILE;
    shared_ptr<configdecoder::LocType> m_type;
};

}  // namespace tvk::quellmark
