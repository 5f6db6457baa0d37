#pragma once
// Small interface layers drawn over things in the scene: over NPCs and
// players, held object stacks, and (static overlays) over locations and
// ground tiles. Each overlay is a component array whose first element is its
// root layer, addressed by a small index that stays valid until destroyed.
// Static overlays are also registered per build-area tile and overlay type
// under the identifier the server's scripts chose, so they can be found,
// replaced and removed by (identifier, tile, type); they never outlive the
// scene they belong to. Logic thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "quellmark/vd2lib/constants/loc_layer.h"
#include "quellmark/vd2lib/shared/client_constants.h"
#include "quellmark/vd2lib/shared/coord_grid.h"
#include "quellmark/vd2lib/configdecoder/if_type.h"

namespace tvk::quellmark {

enum class StaticEntityOverlayType : int32_t { WALL = 0, DECOR = 1, GROUNDDECOR = 2, SCENERY = 3, TILE = 4 };

class EntityOverlays {
public:
    static constexpr int32_t STATIC_OVERLAY_TYPES = 5;
    using Overlay = std::vector<std::shared_ptr<vd2lib::IfType>>;
    // A registered static overlay: its index and the index's use count when
    // it was made, so an index freed elsewhere and taken again by another
    // overlay is never destroyed through a stale registration.
    struct StaticEntry {
        int32_t index = -1;
        uint32_t generation = 0;
    };
    using OverlayMap = std::map<int32_t, StaticEntry>;  // identifier to overlay
    using TileOverlays = std::array<OverlayMap, STATIC_OVERLAY_TYPES>;

    EntityOverlays();
    ~EntityOverlays();
    EntityOverlays(const EntityOverlays&) = delete;
    EntityOverlays& operator=(const EntityOverlays&) = delete;

    static bool IsValid(StaticEntityOverlayType type) {
        return static_cast<int32_t>(type) >= 0 && static_cast<int32_t>(type) < STATIC_OVERLAY_TYPES;
    }
    static StaticEntityOverlayType OverlayTypeFromLocLayer(LocLayer layer) {
        return static_cast<StaticEntityOverlayType>(static_cast<int32_t>(layer));
    }

    // An overlay holding only its root layer; the lowest free index at or
    // after the last one taken.
    int32_t CreateOverlay();
    bool OverlayExistsAtIndex(int32_t index) const;
    // The index must name a live overlay.
    void DestroyOverlay(int32_t index);
    // Null for a negative or dead index.
    Overlay* GetOverlay(int32_t index);
    // The root component; the shared empty one for a dead index.
    std::shared_ptr<const vd2lib::IfType> GetLayer(int32_t index) const;
    void ForEachOverlay(const std::function<void(Overlay&)>& function);

    // -1 for an invalid type or a tile outside the build area. An identifier
    // already there is replaced, its overlay destroyed.
    int32_t CreateStaticOverlay(int32_t id, vd2lib::CoordGrid tile, StaticEntityOverlayType type);
    int32_t GetStaticOverlayIndex(int32_t id, vd2lib::CoordGrid tile, StaticEntityOverlayType type) const;
    void DestroyStaticOverlay(int32_t id, vd2lib::CoordGrid tile, StaticEntityOverlayType type);
    void DestroyStaticOverlays(vd2lib::CoordGrid tile, StaticEntityOverlayType type);
    // At a map rebuild, a configuration reload and logout; overlays made by
    // CreateOverlay alone stay.
    void DestroyAllStaticOverlays();
    bool AnyOverlaysOnTile(vd2lib::CoordGrid tile) const;
    // Null when the tile has no static overlay.
    const TileOverlays* GetStaticEntityOverlays(vd2lib::CoordGrid tile) const;
    // The tile's block must exist.
    OverlayMap& GetOverlaysForEntityUnchecked(vd2lib::CoordGrid tile, StaticEntityOverlayType type);

    int32_t CreateStaticOverlay(int32_t id, vd2lib::CoordGrid tile, LocLayer layer) {
        return CreateStaticOverlay(id, tile, OverlayTypeFromLocLayer(layer));
    }
    int32_t GetStaticOverlayIndex(int32_t id, vd2lib::CoordGrid tile, LocLayer layer) const {
        return GetStaticOverlayIndex(id, tile, OverlayTypeFromLocLayer(layer));
    }
    void DestroyStaticOverlay(int32_t id, vd2lib::CoordGrid tile, LocLayer layer) {
        DestroyStaticOverlay(id, tile, OverlayTypeFromLocLayer(layer));
    }
    void DestroyStaticOverlays(vd2lib::CoordGrid tile, LocLayer layer) {
        DestroyStaticOverlays(tile, OverlayTypeFromLocLayer(layer));
    }

    static const char* GetTypeName(StaticEntityOverlayType type);

private:
    static constexpr int32_t AREA = ClientConstants::BUILD_AREA_SIZE;
    static size_t TileIndex(vd2lib::CoordGrid tile) {
        return (static_cast<size_t>(tile.GetLevel()) * AREA + static_cast<size_t>(tile.GetX())) * AREA +
               static_cast<size_t>(tile.GetZ());
    }
    std::unique_ptr<TileOverlays>& Block(vd2lib::CoordGrid tile) { return m_staticOverlays[TileIndex(tile)]; }
    const TileOverlays* FindBlock(vd2lib::CoordGrid tile) const;
    void FreeBlockIfEmpty(vd2lib::CoordGrid tile);
    bool IsLive(const StaticEntry& entry) const {
        return OverlayExistsAtIndex(entry.index) && m_generations[static_cast<size_t>(entry.index)] == entry.generation;
    }
    void DestroyIfLive(const StaticEntry& entry) {
        if (IsLive(entry)) DestroyOverlay(entry.index);
    }

    std::vector<std::unique_ptr<Overlay>> m_pool;
    std::vector<uint32_t> m_generations;
    int32_t m_lastTaken = 0;
    std::vector<std::unique_ptr<TileOverlays>> m_staticOverlays;
};

}  // namespace tvk::quellmark
