#pragma once
// The item piles of the scene by tile: a pile is made when the first item
// lands on a tile inside the built area, told of every item change, dropped
// when its last item goes or the built area leaves it, and built on each
// MainLogic call. Whoever owns the list moves its built area and calls it.
#include <cstdint>

#include "game/marrow5/characters/obj_stack_entity.h"
#include "game/marrow5/characters/zone_entity_manager.h"

namespace tvk::game {

class ObjStackList : public ZoneEntityManager<CoordGrid, ObjStackEntity> {
public:
    ObjStackList(const math::Point<int>& origin, int size);
    ~ObjStackList() override;

    void AddObjStack(const shared_ptr<World>& world, const ConfigProvider* config, const CoordGrid& coord,
                     uint32_t id, uint32_t count);
    void DelObjStack(const CoordGrid& coord, uint32_t id);
    void AdjustCount(const CoordGrid& coord, uint32_t id, uint32_t oldCount, uint32_t newCount);
    void ClearObjStack();
    virtual void MainLogic(graphics::MW7Core& core, AssetBuilder& builder);

    // The pile on a tile; null when there is none.
    ObjStackEntity* Find(const CoordGrid& coord) const;
};

}  // namespace tvk::game
