/*
 * Keeps the piles in the base class's map by tile and passes item changes on to them. Adding
 * creates the pile on demand; a removal or count change for a tile without a pile does nothing.
 */
#include "game/marrow5/characters/obj_stack_list.h"

#include "game/marrow5/engineworld/world/world.h"
#include "graphics/marrow7/scenegraph/graph_node.h"

namespace tvk::game {

ObjStackList::ObjStackList(const math::Point<int>& origin, int size)
    : ZoneEntityManager<CoordGrid, ObjStackEntity>(origin, size, false) {}

ObjStackList::~ObjStackList() { ClearObjStack(); }

ObjStackEntity* ObjStackList::Find(const CoordGrid& coord) const {
    const auto found = GetEntities().find(coord);
    return found != GetEntities().end() ? found->second.get() : nullptr;
}

void ObjStackList::AddObjStack(const shared_ptr<World>& world, const ConfigProvider* config, const CoordGrid& coord,
                               uint32_t id, uint32_t count) {
    ObjStackEntity* stack = Find(coord);
    if (stack == nullptr) {
        graphics::GraphNode* node = graphics::GraphNode::Create(3);
        shared_ptr<ObjStackEntity> made = ObjStackEntity::Pool::MakeShared(node, world, config, CoordFine(coord, false));
        // The node gets a plain pointer, while shared ownership of the pile goes to the map
        // through AddZoneEntity.
        node->SetEntity(made.get());
        // Outside the built area the new pile is dropped with its node.
        if (!AddZoneEntity(coord, made)) return;
        stack = made.get();
    }
    stack->AddObj(id, count);
}

void ObjStackList::DelObjStack(const CoordGrid& coord, uint32_t id) {
    const auto found = Entities().find(coord);
    if (found == Entities().end()) return;
    found->second->DelObj(id);
    if (!found->second->IsEmpty()) return;
    // Destruct runs while the map still holds the pile, because the erase may release the last
    // reference to it.
    found->second->Destruct();
    Entities().erase(found);
}

void ObjStackList::AdjustCount(const CoordGrid& coord, uint32_t id, uint32_t oldCount, uint32_t newCount) {
    if (ObjStackEntity* stack = Find(coord)) stack->AdjustCount(id, oldCount, newCount);
}

void ObjStackList::ClearObjStack() {
    for (auto& [coord, stack] : Entities()) {
        // Destruct and ResetWorld go through the pointer, so the reset comes last; the emptied
        // entries stay until the clear.
        stack->Destruct();
        stack->ResetWorld();
        stack.reset();
    }
    Entities().clear();
}

void ObjStackList::MainLogic(graphics::MW7Core& core, AssetBuilder& builder) {
    for (auto& [coord, stack] : Entities()) {
        // Piles outside the built area stay listed but are not built.
        if (WithinBuiltArea(coord)) stack->Build(core, builder);
    }
}

}  // namespace tvk::game
