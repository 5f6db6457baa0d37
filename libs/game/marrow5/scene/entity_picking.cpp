/*
 * Narrows the registered entities down to those under the pointer: by ground distance, then by
 * screen shape and, where an entity asks for it, by triangles. DoEntityPicking drives both passes,
 * giving each pool task its own index range and output lists, and waits for the tasks before it
 * reads what they wrote. Shape picks go straight into the result, while triangle candidates become
 * work items that point into the first pass's lists, so those lists must outlive the second pass.
 * The world receives two totals at the end, shape hits and picks.
 */
#include "game/marrow5/scene/entity_picking.h"

#include <algorithm>
#include <future>
#include <utility>
#include <vector>

#include "core/assert.h"
#include "game/marrow5/scene/entity.h"
#include "game/marrow5/scene/scene_log.h"
#include "game/marrow5/scene/scene_manager_base.h"
#include "game/marrow5/scene/world_base.h"
#include "hal/thread/thread_pool.h"
#include "math/frustum/screen_shapes.h"

namespace tvk::game {

namespace {

constexpr size_t CANDIDATES_CAPACITY = 2048;
// At six segments a candidate, 512 slots hold the segments of 85 candidates (510).
constexpr size_t SEGMENTS_CAPACITY = 512;
constexpr size_t SEGMENTS_PER_CANDIDATE = 6;

// Compares addresses, so two handles to one entity count as the same. The scan is linear in the
// length of the list.
bool Contains(const PickedEntities& list, const Entity* entity) {
    return std::any_of(list.begin(), list.end(), [&](const shared_ptr<Entity>& e) { return e.get() == entity; });
}

// One item of the fine phase: the candidate (held by a coarse worker's
// list, which stays put until the phase is over) and, for the line test,
// its segment.
struct TriangleItem {
    // Points at the list's own handle, so building an item copies no shared_ptr; the handle is
    // copied only on a hit.
    const shared_ptr<Entity>* entity;
    // In a point test both ends hold the point and neither is read.
    math::Vector2T<float> start;
    math::Vector2T<float> end;
};

// Splits the item indices into half-open [first, second) ranges, one for each task the caller
// queues. Both callers pass a count above zero, since an empty world returns early and the fine
// phase is skipped without candidates.
std::vector<std::pair<unsigned, unsigned>> WorkGroups(const ThreadPool& pool, size_t items) {
    std::vector<std::pair<unsigned, unsigned>> groups =
        pool.InitialiseWorkGroups(unsigned(items), WorldBase::m_debugPicking ? 1u : 0u);
    const size_t numWorkers = groups.size();
    TVK_ASSERT(numWorkers > 0);
    return groups;
}

}  // namespace

// A full list drops the new entity and keeps those already there. Duplicates are not looked for
// here.
void WorldBase::AddPickableEntity(const shared_ptr<Entity>& entity) {
    if (m_pickableEntities.size() >= MAX_PICKABLE_ENTITIES) {
        SCENE_WARN("Attempting to add too many pickable entities to active World pickable list, maximum is %d",
                   int(MAX_PICKABLE_ENTITIES));
        return;
    }
    m_pickableEntities.push_back(entity);
}

// Runs on several pool threads at once for different indices. It writes through the references it
// is given, which belong to one task, and notifies the entity; the world itself is only read.
void WorldBase::TestPickableEntity(PickedEntities& picked, PickedEntities& triangleCandidates, int32_t& hitCount,
                                   int32_t& pickedCount, const shared_ptr<Entity>& entity,
                                   const math::Vector2T<int>& point, int margin, unsigned tick) const {
    const math::Vector3T<float>& position = entity->GetWorldPosition();
    // Height is left out: with dx 3 and dz 4 the squared distance is 25, whatever the difference
    // in y.
    const float dx = position.x - m_focusPosition.x, dz = position.z - m_focusPosition.z;
    const float distanceSquared = dx * dx + dz * dz;
    // Reach widens by the radius of the shape the point is tested against,
    // so an entity with a zero-sized shape reaches exactly PICKING_REACH.
    const bool capsule = entity->GetPickingPrepassType() != 0;
    const math::Capsule2D& capsuleShape = entity->GetBoundingCapsule();
    const math::Sphere2D& sphereShape = entity->GetBoundingSphere();
    const float radius = float(capsule ? capsuleShape.m_radius : sphereShape.m_radius);
    const float reach = radius + PICKING_REACH;
    // Comparing squares avoids a square root. An entity exactly at its reach is out: for a reach
    // of 5, 25 >= 25 returns.
    if (distanceSquared >= reach * reach) return;
    // Comes before the shape test, so an entity within reach is notified even when the point
    // misses it.
    entity->NotifyPickable(tick, true, distanceSquared);

    // IsValid is asked first, so a shape that is not valid counts as a miss and its PointInside is
    // not called.
    const bool inside = capsule ? capsuleShape.IsValid() && capsuleShape.PointInside(point.x, point.y, margin)
                                : sphereShape.IsValid() && sphereShape.PointInside(point.x, point.y, margin);
    if (!inside) return;
    // Counts shape hits of both kinds, including those that still have to pass the triangle test.
    ++hitCount;
    if (entity->UsesTrianglePicking()) {
        if (triangleCandidates.size() >= PICKED_ENTITIES_CAPACITY) {
            SCENE_WARN("Triangle test entities vector exceeded capacity, Capacity: %d",
                       int(PICKED_ENTITIES_CAPACITY));
            return;
        }
        // Not added to the pick count yet; the merge of the fine phase counts it if its triangles
        // are hit.
        triangleCandidates.push_back(entity);
        return;
    }
    ++pickedCount;
    if (Contains(picked, entity.get())) return;
    if (picked.size() >= PICKED_ENTITIES_CAPACITY) {
        SCENE_WARN("Picked entities vector exceeded capacity, Capacity: %d", int(PICKED_ENTITIES_CAPACITY));
        return;
    }
    picked.push_back(entity);
}

void DoEntityPicking(PickedEntities& result, unsigned tick, WorldBase& world, int x, int y, int margin, int width,
                     int height, const render::Viewport& viewport, bool pickingOption) {
    // Turns y from the top into y from the bottom, as the viewport test and the scene point need:
    // in a height of 600, y 100 becomes 500.
    const int flippedY = height - y;
    if (x < viewport.m_X || x >= viewport.m_X + viewport.m_Width || flippedY < viewport.m_Y ||
        flippedY >= viewport.m_Y + viewport.m_Height) {
        world.DebugSetPickingCounts(0, 0);
        return;
    }
    // Scales from viewport pixels to scene units: with a scene 1920 wide and a viewport 960 wide
    // starting at 0, x 480 becomes 960.
    const math::Vector2T<float> point(float(width) * float(x - viewport.m_X) / float(viewport.m_Width),
                                      float(height) * float(flippedY - viewport.m_Y) / float(viewport.m_Height));
    const WorldBase::PickableEntities& pickable = world.GetPickableEntities();
    ThreadPool* pool = world.GetImmediateThreadPool();
    if (pickable.empty() || pool == nullptr) {
        world.DebugSetPickingCounts(0, 0);
        return;
    }
    // Cleared only after the early returns, which have to leave the caller's list untouched.
    result.clear();

    // Coarse phase: each worker its own lists and counters.
    const std::vector<std::pair<unsigned, unsigned>> groups = WorkGroups(*pool, pickable.size());
    const size_t numWorkers = groups.size();
    std::vector<PickedEntities> picked(numWorkers);
    std::vector<PickedEntities> candidates(numWorkers);
    std::vector<std::pair<int32_t, int32_t>> counters(numWorkers, {0, 0});
    std::vector<std::future<void>> workers;
    workers.reserve(numWorkers);
    // The shape test takes whole units, so the fraction is cut off here; the triangle test keeps
    // the exact point.
    const math::Vector2T<int> pickPoint(int(point.x), int(point.y));
    for (size_t i = 0; i < numWorkers; ++i) {
        // The index is captured by value because the loop goes on changing it. Everything else is
        // captured by reference and stays alive because this function waits for the tasks below.
        workers.push_back(pool->AddTask("Picking", [&, i] {
            for (unsigned e = groups[i].first; e < groups[i].second; ++e) {
                world.TestPickableEntity(picked[i], candidates[i], counters[i].first, counters[i].second, pickable[e],
                                         pickPoint, margin, tick);
            }
        }));
    }
    int32_t hits = 0, direct = 0;
    size_t candidateCount = 0;
    for (size_t i = 0; i < numWorkers; ++i) {
        TVK_ASSERT(workers[i].valid());
        // Nothing of a worker's lists or counters may be read before this wait. Merging in worker
        // order keeps the pickable order, as the ranges are contiguous.
        workers[i].wait();
        for (const shared_ptr<Entity>& entity : picked[i]) result.push_back(entity);
        hits += counters[i].first;
        direct += counters[i].second;
        candidateCount += candidates[i].size();
    }

    // Without a factory the triangle candidates are not picked, though they remain in the hit
    // total.
    if (candidateCount > 0 && world.GetPickingTriangleTestFactory() != nullptr) {
        // Fine phase: at the point, or along the diamond's two diagonals and
        // four edges.
        fixed_vector<TriangleItem, SEGMENTS_CAPACITY> segments;
        fixed_vector<TriangleItem, CANDIDATES_CAPACITY> points;
        const bool lineTest = margin != 0;
        const float m = float(margin);
        // For point (100, 100) and margin 4 the corners are a (100, 96), b (100, 104), c (96, 100)
        // and d (104, 100).
        const math::Vector2T<float> a(point.x, point.y - m), b(point.x, point.y + m);
        const math::Vector2T<float> c(point.x - m, point.y), d(point.x + m, point.y);
        if (lineTest) segments.reserve(candidateCount * SEGMENTS_PER_CANDIDATE);
        for (const PickedEntities& list : candidates) {
            for (const shared_ptr<Entity>& entity : list) {
                if (!lineTest) {
                    points.push_back({&entity, point, point});
                    continue;
                }
                const std::pair<math::Vector2T<float>, math::Vector2T<float>> diamond[SEGMENTS_PER_CANDIDATE] = {
                    {a, b}, {c, d}, {a, d}, {d, b}, {b, c}, {c, a}};
                for (const auto& segment : diamond) segments.push_back({&entity, segment.first, segment.second});
            }
        }
        // Taken after the lists are filled, since growing a list could move its storage.
        const TriangleItem* items = lineTest ? segments.data() : points.data();
        const size_t itemCount = lineTest ? segments.size() : points.size();

        // Ranges are cut over items, not entities, so one entity's six segments may fall to two
        // workers.
        const std::vector<std::pair<unsigned, unsigned>> fineGroups = WorkGroups(*pool, itemCount);
        const size_t fineWorkers = fineGroups.size();
        std::vector<PickedEntities> hit(fineWorkers);
        const math::Matrix44T<float>& viewProjection = world.GetLastViewProjectionMatrix();
        const SceneManagerBase* scene = world.GetSceneManager();
        const math::Rect<int> rect = scene != nullptr ? scene->GetGameSceneRect() : math::Rect<int>(0, 0, width, height);
        const math::Rect<float> sceneRect(float(rect.x), float(rect.y), float(rect.width), float(rect.height));
        const PickingTriangleTestFactory factory = world.GetPickingTriangleTestFactory();
        std::vector<std::future<void>> fine;
        fine.reserve(fineWorkers);
        for (size_t i = 0; i < fineWorkers; ++i) {
            fine.push_back(pool->AddTask("PickingTriangle", [&, i] {
                // Made inside the task, so the state a reset leaves behind is not shared between
                // workers.
                const std::unique_ptr<PickingTriangleTest> test = factory(pickingOption);
                for (unsigned n = fineGroups[i].first; n < fineGroups[i].second; ++n) {
                    const TriangleItem& item = items[n];
                    Entity* entity = item.entity->get();
                    // Once one segment has hit, the entity's remaining segments in this range are
                    // skipped.
                    if (Contains(hit[i], entity)) continue;
                    if (lineTest) {
                        test->ResetLineTest(viewProjection, sceneRect, item.start, item.end, WorldBase::m_debugPicking);
                    } else {
                        test->ResetPointTest(viewProjection, sceneRect, point, WorldBase::m_debugPicking);
                    }
                    if (test->PickTest(*entity)) hit[i].push_back(*item.entity);
                }
            }));
        }
        for (size_t i = 0; i < fineWorkers; ++i) {
            TVK_ASSERT(fine[i].valid());
            fine[i].wait();
            for (const shared_ptr<Entity>& entity : hit[i]) {
                // Catches an entity that two workers hit through different segments, so it is
                // added and counted once.
                if (Contains(result, entity.get())) continue;
                result.push_back(entity);
                ++direct;
            }
        }
    }
    world.DebugSetPickingCounts(hits, direct);
}

}  // namespace tvk::game
