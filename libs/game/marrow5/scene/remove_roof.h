#pragma once
// Which roofs are hidden over the world's focus when only the roof area the
// focus stands under comes off. The world paints that area and stamps each
// painted tile here with the painting's tick; terrain, locations and the
// moving entities then ask whether their tile's roof is off. A tile's roof
// is off exactly when its stamp equals the current tick, so a new painting
// makes every older stamp stale at once and nothing is ever cleared.
#include <array>
#include <cstdint>
#include <memory>

#include "game/shared/coord.h"
#include "math/geometry/rect.h"

namespace tvk::game {

class LinkMap;
class WorldBase;

class RemoveRoof {
public:
    static constexpr int LEVELS = 4;
    // Tiles a side of the window: the centre square and one on each side.
    static constexpr int WINDOW = 3 * 64;
    // The level CalculateMaxRemoveRoofLevel gives when no roof may come off.
    static constexpr int NO_ROOF_LEVEL = 4;

    enum Type : int32_t {
        TYPE_ROOF = 0,  // a roof tile of the painted area: the level's bounds grow
        TYPE_EDGE = 1,  // reached at the area's edge: stamped only
    };

    // Off (tick 0): every query answers false.
    RemoveRoof();

    // The window follows the world's centre square: the squares around it,
    // 192 tiles a side from (centre - 1) * 64.
    void Setup(const LinkMap& linkMap, const WorldBase* world);
    // Opens a new painting; false, changing nothing, for the current tick.
    bool SetCurrentTick(const LinkMap& linkMap, uint32_t tick, const WorldBase* world);
    uint32_t GetCurrentTick() const { return m_currentTick; }

    void SetRoofRemoved(int level, uint32_t x, uint32_t z, Type type);
    // A roof of a tile seen from level 0 only is asked one level down.
    bool IsRoofRemoved(int level, uint32_t x, uint32_t z) const;
    bool IsRoofRemoved(const CoordGrid& coord) const { return IsRoofRemoved(coord.level, coord.x, coord.z); }
    // Any tile of the rectangle the two corners span, on their one level.
    bool IsRoofRemovedInRange(const CoordGrid& start, const CoordGrid& end) const;
    bool AnyRoofRemoved() const { return m_removedCount > 0; }
    // The absolute tile rectangle enclosing the level's painted roof tiles.
    const math::Rect<int>& GetBoundsForLevel(int level) const;

    // The highest level below `level` with a removable roof anywhere over the
    // footprint, NO_ROOF_LEVEL when none (or level 0).
    static int CalculateMaxRemoveRoofLevel(const LinkMap& linkMap, int level, int x, int z, int sizeX, int sizeZ);

    // The world's debug drawing of the stamped tiles walks these.
    int32_t GetFirstTileX() const { return m_tileWindow[0]; }
    int32_t GetFirstTileZ() const { return m_tileWindow[1]; }
    int32_t GetEndTileX() const { return m_tileWindow[2]; }
    int32_t GetEndTileZ() const { return m_tileWindow[3]; }

private:
    bool InWindow(uint32_t x, uint32_t z) const {
        return int64_t(x) >= m_tileWindow[0] && int64_t(x) < m_tileWindow[2] && int64_t(z) >= m_tileWindow[1] &&
               int64_t(z) < m_tileWindow[3];
    }
    uint32_t& Stamp(int level, uint32_t x, uint32_t z) const {
        return (*m_stamps)[size_t(level)][size_t(int64_t(x) - m_tileWindow[0]) * WINDOW +
                                          size_t(int64_t(z) - m_tileWindow[1])];
    }

    uint32_t m_currentTick = 0;
    std::array<int32_t, 4> m_squareWindow{};  // min x, max x, min z, max z
    std::array<int32_t, 4> m_tileWindow{};    // first x, first z, end x, end z (exclusive)
    int32_t m_removedCount = 0;
    // 2.25 MB, made with the first painting: a world that never removes
    // roofs selectively does without.
    std::unique_ptr<std::array<std::array<uint32_t, WINDOW * WINDOW>, LEVELS>> m_stamps;
    std::array<math::Rect<int>, LEVELS> m_bounds{};
    const LinkMap* m_linkMap = nullptr;
    const WorldBase* m_world = nullptr;
};

}  // namespace tvk::game
