#pragma once
// Which scene entities are under a screen point (the mouse). A coarse phase
// tests every pickable entity's screen bounds against the point; a fine phase
// tests the triangles of the entities that ask for it, at the point or along
// six short segments around it. Both phases run on the world's immediate
// thread pool, one contiguous range of entities a worker, and the calling
// thread waits for them; each worker writes only its own lists, and the
// results are merged on the calling thread, so nothing is locked.
#include <cstdint>
#include <memory>

#include "hal/render/context/render_context_state_cache.h"
#include "math/geometry/rect.h"
#include "math/matrix/matrix44.h"
#include "math/vector/vector2.h"
#include "tvl/fixed_vector.h"
#include "tvl/shared_ptr.h"

namespace tvk::game {

class Entity;
class WorldBase;

// Room on the stack for the usual number of picked entities; more allocate.
constexpr size_t PICKED_ENTITIES_CAPACITY = 128;
using PickedEntities = fixed_vector<shared_ptr<Entity>, PICKED_ENTITIES_CAPACITY>;

// The triangle test of one fine-phase worker. The engine answers it with its
// picking helper (this layer cannot name it); each worker owns one, so a
// test keeps state between a reset and the entity's test without a lock.
class PickingTriangleTest {
public:
    virtual ~PickingTriangleTest() = default;
    // The point or segment in scene units, y up, inside `sceneRect`.
    virtual void ResetPointTest(const math::Matrix44T<float>& viewProjection, const math::Rect<float>& sceneRect,
                                const math::Vector2T<float>& point, bool debugDraw) = 0;
    virtual void ResetLineTest(const math::Matrix44T<float>& viewProjection, const math::Rect<float>& sceneRect,
                               const math::Vector2T<float>& start, const math::Vector2T<float>& end,
                               bool debugDraw) = 0;
    // The entity's own triangle test against the last reset.
    virtual bool PickTest(Entity& entity) = 0;
};
// Makes a worker's test; `pickingOption` is the caller's choice of test.
using PickingTriangleTestFactory = std::unique_ptr<PickingTriangleTest> (*)(bool pickingOption);

// Fills `result` with the entities under window pixel (x, y) (y from the
// top) of a scene `width` x `height` drawn into `viewport`: first those the
// bounds alone pick, in the world's pickable order, then those the triangles
// pick; none twice. `margin` 0 tests triangles at the point, otherwise along
// a diamond of that half-size, and widens the bounds test by as much. A
// point outside the viewport, or a world with nothing pickable, reports
// (0, 0) to the world and leaves `result` as it was.
void DoEntityPicking(PickedEntities& result, unsigned tick, WorldBase& world, int x, int y, int margin, int width,
                     int height, const render::Viewport& viewport, bool pickingOption);

}  // namespace tvk::game
