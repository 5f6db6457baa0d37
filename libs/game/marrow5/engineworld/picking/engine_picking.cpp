/*
 * Forwards picking to the entity with the reset helper as argument, and builds one new test per
 * factory call.
 */
#include "game/marrow5/engineworld/picking/engine_picking.h"

#include "game/marrow5/scene/entity.h"

namespace tvk::game {

bool EnginePickingTriangleTest::PickTest(Entity& entity) { return entity.PickTest(m_helper); }

std::unique_ptr<PickingTriangleTest> MakePickingTriangleTest(bool pickingOption) {
    return std::make_unique<EnginePickingTriangleTest>(pickingOption);
}

}  // namespace tvk::game
