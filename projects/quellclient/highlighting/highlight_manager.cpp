#include "quellclient/highlighting/highlight_manager.h"

#include "core/assert.h"

namespace tvk::quellmark::highlight {

namespace {

// The categories that highlight one entity rank channel n as n, the type
// categories as n + 32 (so a unique highlight beats a type highlight), op
// groups keep 255.
uint8_t PriorityOf(int32_t category, int32_t channel) {
    switch (category) {
        case NPCTYPE:
        case LOCTYPE:
        case OBJTYPE: return uint8_t(channel + 32);
        case OPGROUP: return 255;
        default: return uint8_t(channel);
    }
}

// Takes the lowest set bit off the mask and gives its index (-1 for 0).
int32_t FindClearLSB(uint32_t& mask) {
    if (mask == 0) return -1;
    const int32_t bit = __builtin_ctz(mask);
    mask &= mask - 1;
    return bit;
}

}  // namespace

HighlightManager::HighlightManager() {
    for (int32_t c = 0; c < NUM_CATEGORIES; ++c)
        for (int32_t n = 0; n < NUM_CHANNELS; ++n) m_channels[size_t(c)][size_t(n)].m_priority = PriorityOf(c, n);
}

bool HighlightManager::ConfigureChannel(HighlightCategory category, int32_t channel, uint16_t colour,
                                        uint16_t outlineWidth, uint8_t fillAlpha, uint16_t flags) {
    if (!TVK_VERIFY_MSG(IsChannel(channel), "Highlight channel ID must be between 0 and %d (inclusive) - Got %d",
                        NUM_CHANNELS - 1, channel))
        return false;
    if (!TVK_VERIFY(category >= 0 && category < NUM_CATEGORIES)) return false;
    HighlightChannelProperties& props = m_channels[size_t(category)][size_t(channel)];
    const bool wasEnabled = props.IsEnabled();
    props.m_properties.m_colour = colour;
    props.m_properties.m_outlineWidth = outlineWidth;
    props.m_properties.m_tintAlpha = fillAlpha;
    props.m_properties.m_flags = flags;
    if (category != TILE) return true;
    // A tile needs its look again when this channel is now its active one,
    // or when it was (the channel drew before and the tile now shows a
    // higher channel or none).
    auto refresh = [&](const TileMap& map) {
        for (const auto& [packed, mask] : map) {
            const int32_t active = GetActiveChannelFromBitmask(mask, TILE);
            const bool inChannel = (mask & (1u << channel)) != 0;
            if (active == channel || (inChannel && wasEnabled && (active > channel || active == -1)))
                UpdateUniqueTileHighlight(packed);
        }
    };
    for (const auto& [square, map] : m_tileMaps) refresh(map);
    refresh(m_regionTileMap);
    return true;
}

const HighlightChannelProperties* HighlightManager::GetHighlightProperties(int32_t channel,
                                                                           HighlightCategory category) const {
    if (!IsChannel(channel) || category < 0 || category >= NUM_CATEGORIES) return nullptr;
    return &m_channels[size_t(category)][size_t(channel)];
}

int32_t HighlightManager::GetActiveChannelFromBitmask(uint32_t mask, HighlightCategory category) const {
    for (int32_t channel = FindClearLSB(mask); channel != -1; channel = FindClearLSB(mask)) {
        const HighlightChannelProperties* props = GetHighlightProperties(channel, category);
        if (props != nullptr && props->IsEnabled()) return channel;
    }
    return -1;
}

vd2lib::CoordGrid HighlightManager::Converted(const vd2lib::CoordGrid& tile, bool convert) const {
    if (!convert || tile.GetX() < REGION_START_X || !m_toSource) return tile;
    return m_toSource(tile);
}

HighlightManager::TileMap& HighlightManager::GetTileHighlightMap(const vd2lib::CoordGrid& tile) {
    if (tile.GetX() >= REGION_START_X) return m_regionTileMap;
    return m_tileMaps[(tile.GetZ() >> 6) * 100 + (tile.GetX() >> 6)];
}

const HighlightManager::TileMap* HighlightManager::FindTileHighlightMap(const vd2lib::CoordGrid& tile) const {
    if (tile.GetX() >= REGION_START_X) return &m_regionTileMap;
    const auto it = m_tileMaps.find((tile.GetZ() >> 6) * 100 + (tile.GetX() >> 6));
    return it != m_tileMaps.end() ? &it->second : nullptr;
}

void HighlightManager::AddTileHighlight(const vd2lib::CoordGrid& tile, int32_t channel, bool convert, bool) {
    if (!TVK_VERIFY_MSG(IsChannel(channel), "Highlight channel ID %d is too large. Must be between 0 and %d",
                        channel, NUM_CHANNELS - 1))
        return;
    const vd2lib::CoordGrid at = Converted(tile, convert);
    const int32_t packed = at.ToBitPacked();
    uint32_t& mask = GetTileHighlightMap(at)[packed];
    bool visible;
    if (mask == 0) {
        mask = 1u << channel;
        visible = m_channels[TILE][size_t(channel)].IsEnabled();
    } else {
        const int32_t before = GetActiveChannelFromBitmask(mask, TILE);
        mask |= 1u << channel;
        visible = GetActiveChannelFromBitmask(mask, TILE) != before;
    }
    if (visible) UpdateUniqueTileHighlight(packed);
}

void HighlightManager::RemoveTileHighlight(const vd2lib::CoordGrid& tile, int32_t channel, bool convert) {
    if (!TVK_VERIFY_MSG(IsChannel(channel), "Highlight channel ID %d is too large. Must be between 0 and %d",
                        channel, NUM_CHANNELS - 1))
        return;
    const vd2lib::CoordGrid at = Converted(tile, convert);
    const int32_t packed = at.ToBitPacked();
    TileMap& map = GetTileHighlightMap(at);
    const auto it = map.find(packed);
    if (it == map.end()) return;
    const int32_t before = GetActiveChannelFromBitmask(it->second, TILE);
    bool visible;
    if (it->second == (1u << channel)) {
        map.erase(it);
        visible = before != -1;
    } else {
        it->second &= ~(1u << channel);
        visible = GetActiveChannelFromBitmask(it->second, TILE) != before;
    }
    if (visible) UpdateUniqueTileHighlight(packed);
}

bool HighlightManager::IsTileHighlighted(int32_t packedTile, int32_t channel, bool convert) const {
    if (!TVK_VERIFY_MSG(IsChannel(channel), "Highlight channel ID %d is too large. Must be between 0 and %d",
                        channel, NUM_CHANNELS - 1))
        return false;
    const vd2lib::CoordGrid at = Converted(vd2lib::CoordGrid(packedTile), convert);
    const TileMap* map = FindTileHighlightMap(at);
    if (map == nullptr) return false;
    const auto it = map->find(at.ToBitPacked());
    return it != map->end() && (it->second & (1u << channel)) != 0;
}

int32_t HighlightManager::GetTileActiveChannel(int32_t packedTile) const {
    const TileMap* map = FindTileHighlightMap(vd2lib::CoordGrid(packedTile));
    if (map == nullptr) return -1;
    const auto it = map->find(packedTile);
    return it != map->end() ? GetActiveChannelFromBitmask(it->second, TILE) : -1;
}

size_t HighlightManager::GetTileHighlightCount() const {
    size_t count = m_regionTileMap.size();
    for (const auto& [square, map] : m_tileMaps) count += map.size();
    return count;
}

void HighlightManager::ResetAll() {
    m_tileMaps.clear();
    m_regionTileMap.clear();
}

void HighlightManager::UpdateUniqueTileHighlight(int32_t packedTile) {
    if (m_tileSink == nullptr) return;
    const int32_t channel = GetTileActiveChannel(packedTile);
    m_tileSink->SetTileHighlight(vd2lib::CoordGrid(packedTile),
                                 HighlightChannelProperties::CreateHighlightData(GetHighlightProperties(channel, TILE)));
}

}  // namespace tvk::quellmark::highlight
