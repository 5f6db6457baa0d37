#pragma once
// The client's registry of highlights: the looks of 32 channels in each of
// the nine categories, and the tiles highlighted with the channels each is
// in. A tile shows the look of its active channel, the lowest of its
// channels whose look draws something; a change that alters that look is
// handed to the installed tile sink (the scene). The other categories keep
// their channel looks only. Logic thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <unordered_map>

#include "quellclient/highlighting/highlight_channel_properties.h"
#include "quellmark/vd2lib/shared/coord_grid.h"

namespace tvk::quellmark::highlight {

enum HighlightCategory : int32_t {
    NPC = 0,
    NPCTYPE = 1,
    LOC = 2,
    LOCTYPE = 3,
    OBJ = 4,
    OBJTYPE = 5,
    PLAYER = 6,
    TILE = 7,
    OPGROUP = 8,
    NUM_CATEGORIES = 9,
};

// Where tile looks go: the tile of a world coordinate, when it lies in the
// shown area.
class TileHighlightSink {
public:
    virtual ~TileHighlightSink() = default;
    virtual void SetTileHighlight(const vd2lib::CoordGrid& tile, const dash3d::EntityHighlight& look) = 0;
};

class HighlightManager {
public:
    static constexpr int32_t NUM_CHANNELS = 32;
    // Channels x 0..99, z 0..255 keep their highlights per map square; x
    // from 6400 on lies in an instanced region.
    static constexpr int32_t REGION_START_X = vd2lib::CoordGrid::REGION_START_X;

    HighlightManager();

    // Sets a channel's colour, outline width, fill alpha and flags (the tile
    // sizes stay) and refreshes the tiles whose look that changes. False for
    // a channel outside 0..31.
    bool ConfigureChannel(HighlightCategory category, int32_t channel, uint16_t colour, uint16_t outlineWidth,
                          uint8_t fillAlpha, uint16_t flags);
    // None outside 0..31.
    const HighlightChannelProperties* GetHighlightProperties(int32_t channel, HighlightCategory category) const;
    // The lowest channel of the mask whose look draws something; -1 none.
    int32_t GetActiveChannelFromBitmask(uint32_t mask, HighlightCategory category) const;

    // Tiles by world coordinate. With convert set, a coordinate inside an
    // instanced region is first turned into its source coordinate by the
    // installed converter (kept as it is without one). skipSave keeps the
    // change from the highlight files.
    void AddTileHighlight(const vd2lib::CoordGrid& tile, int32_t channel, bool convert, bool skipSave);
    void RemoveTileHighlight(const vd2lib::CoordGrid& tile, int32_t channel, bool convert);
    bool IsTileHighlighted(int32_t packedTile, int32_t channel, bool convert) const;
    // -1 when the tile is in no channel with a look.
    int32_t GetTileActiveChannel(int32_t packedTile) const;
    size_t GetTileHighlightCount() const;
    // Takes every channel off every tile (the looks stay).
    void ResetAll();

    void SetTileSink(TileHighlightSink* sink) { m_tileSink = sink; }
    using SourceCoordFn = std::function<vd2lib::CoordGrid(const vd2lib::CoordGrid&)>;
    void SetSourceCoordConverter(SourceCoordFn converter) { m_toSource = std::move(converter); }

private:
    using TileMap = std::unordered_map<int32_t, uint32_t>;
    static bool IsChannel(int32_t channel) { return channel >= 0 && channel < NUM_CHANNELS; }
    vd2lib::CoordGrid Converted(const vd2lib::CoordGrid& tile, bool convert) const;
    TileMap& GetTileHighlightMap(const vd2lib::CoordGrid& tile);
    const TileMap* FindTileHighlightMap(const vd2lib::CoordGrid& tile) const;
    void UpdateUniqueTileHighlight(int32_t packedTile);

    std::array<std::array<HighlightChannelProperties, NUM_CHANNELS>, NUM_CATEGORIES> m_channels {};
    // By map square index z * 100 + x, made when first used.
    std::unordered_map<int32_t, TileMap> m_tileMaps;
    TileMap m_regionTileMap;
    TileHighlightSink* m_tileSink = nullptr;
    SourceCoordFn m_toSource;
};

}  // namespace tvk::quellmark::highlight
