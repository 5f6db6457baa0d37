#pragma once
// Scene entities kept by tile inside the rectangle of tiles the scene has
// built around the camera. Moving that rectangle destructs and drops what
// it leaves outside (except in the growing and the whole-world modes, which
// never shrink); a tile holds one entity unless the area allows stacking.
#include <cstdint>
#include <map>
#include <vector>

#include "game/marrow5/scene/height_map.h"
#include "game/marrow5/scene/scene_log.h"
#include "game/shared/coord.h"
#include "math/geometry/point.h"
#include "tvl/shared_ptr.h"

namespace tvk::game {

// Build modes that never drop entities when the area moves.
constexpr int32_t ZONE_BUILD_MODE_WHOLE = 6;

template <class Coord, class EntityT>
class ZoneEntityManager {
public:
    using EntityMap = std::multimap<Coord, shared_ptr<EntityT>>;

    // Nothing is held yet, so the area is only set here; a kind that
    // overrides SetBuiltArea applies its own from its constructor.
    ZoneEntityManager(const math::Point<int>& origin, int size, bool allowStacking) : m_builtArea(allowStacking) {
        ZoneEntityManager::SetBuiltArea(origin, size);
    }
    virtual ~ZoneEntityManager() = default;
    ZoneEntityManager(const ZoneEntityManager&) = delete;
    ZoneEntityManager& operator=(const ZoneEntityManager&) = delete;

    virtual void SetBuiltArea(const math::Point<int>& origin, int size) {
        CoordGrid corner;
        corner.level = 0;
        corner.x = uint32_t(origin.x);
        corner.z = uint32_t(origin.y);
        m_builtArea.SetBuiltArea(corner, size);
        if (KeepsEverything()) return;
        // Erased after the walk, so the walk never meets its own removals.
        std::vector<Coord> leaving;
        leaving.reserve(64);
        for (auto& [coord, entity] : m_entities) {
            if (WithinBuiltArea(coord)) continue;
            entity->Destruct();
            if (leaving.empty() || leaving.back() != coord) leaving.push_back(coord);
        }
        for (const Coord& coord : leaving) m_entities.erase(coord);
    }

    // False when the entity is refused: its tile is taken (without
    // stacking), or outside the built area (in the modes that drop).
    bool AddZoneEntity(const Coord& coord, const shared_ptr<EntityT>& entity) {
        if (!m_builtArea.GetFlag() && m_entities.find(coord) != m_entities.end()) {
            SCENE_LOG(LOGLEVEL_ERROR, "ZoneEntityManager: Tried to add an entity to a location which is already used");
            return false;
        }
        if (!KeepsEverything() && !WithinBuiltArea(coord)) return false;
        m_entities.emplace(coord, entity);
        return true;
    }

    bool WithinBuiltArea(const Coord& coord) const { return m_builtArea.WithinBuiltArea(coord); }
    const ZoneBuiltArea& GetBuiltArea() const { return m_builtArea; }
    ZoneBuiltArea& GetBuiltArea() { return m_builtArea; }
    const EntityMap& GetEntities() const { return m_entities; }

protected:
    EntityMap& Entities() { return m_entities; }

private:
    bool KeepsEverything() const {
        return m_builtArea.GetMode() == ZoneBuiltArea::MODE_GROW || m_builtArea.GetMode() == ZONE_BUILD_MODE_WHOLE;
    }

    EntityMap m_entities;
    ZoneBuiltArea m_builtArea;
};

}  // namespace tvk::game
