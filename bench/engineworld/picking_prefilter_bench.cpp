// The coarse phase of mouse picking over a full pickable list: 2,048
// entities scattered around the focus, half of them within reach, each run
// through the world's test of one entity with a point that no shape holds,
// so every entity in reach is told it is pickable and none is picked.
// Against the bare part of that work: a loop of the same squared-XZ
// distance tests over the same entities.
#include <benchmark/benchmark.h>

#include <vector>

#include "game/marrow5/scene/entity.h"
#include "game/marrow5/scene/entity_picking.h"
#include "game/marrow5/scene/world_base.h"
#include "graphics/marrow7/scenegraph/graph_node.h"
#include "support/baseline.h"

namespace {

using namespace tvk;
using namespace tvk::game;

constexpr int PICKABLES = 2048;

// A location-sized entity: a small screen circle away from the point, and
// the cheapest notification a real entity could have.
class PrefilterPickable : public Entity {
public:
    PrefilterPickable(graphics::GraphNode* node, int i) : Entity(node, {}, ENTITY_TYPE_LOCATION, 0) {
        GetBoundingSphere().m_centre = {20 + (i * 37) % 700, 20 + (i * 53) % 500};
        GetBoundingSphere().m_radius = 4 + i % 24;
        GetBoundingSphere().m_valid = 1;
    }
    void NotifyPickable(unsigned tick, bool, float) override { m_tick = tick; }
    unsigned m_tick = 0;
};

void BM_PickingPrefilter2048AgainstPlainDistanceLoop(benchmark::State& state) {
    graphics::GraphNode::InitPool();
    {
        WorldBase world;
        const math::Vector3T<float> focus{409600, 0, 409600};
        world.SetFocusPosition(focus);
        std::vector<shared_ptr<PrefilterPickable>> entities;
        entities.reserve(PICKABLES);
        for (int i = 0; i < PICKABLES; ++i) {
            graphics::GraphNode* node = graphics::GraphNode::Create();
            // Even entities within 3,000 of the focus, odd ones beyond 3,500,
            // in four directions around it.
            static constexpr float DIRECTIONS[4][2] = {{1.0f, 0.0f}, {-0.6f, 0.8f}, {0.6f, -0.8f}, {-1.0f, 0.0f}};
            const float spread = i % 2 == 0 ? float(i % 3000) : 3500.0f + float(i % 4000);
            const float* direction = DIRECTIONS[(i >> 1) & 3];
            node->SetTranslation({focus.x + spread * direction[0], 0.0f, focus.z + spread * direction[1]});
            entities.push_back(tvk::make_shared<PrefilterPickable>(node, i));
            world.AddPickableEntity(entities.back());
        }
        // Off every circle: the circles lie within (0..744, 0..544).
        const math::Vector2T<int> point(790, 590);
        unsigned tick = 0;
        PickedEntities picked, candidates;
        int32_t hits = 0, direct = 0;
        size_t inReach = 0;
        tvk::bench::CompareWithBaseline(
            state,
            [&] {
                ++tick;
                for (const shared_ptr<Entity>& entity : world.GetPickableEntities()) {
                    world.TestPickableEntity(picked, candidates, hits, direct, entity, point, 0, tick);
                }
                benchmark::DoNotOptimize(hits);
            },
            [&] {
                size_t count = 0;
                for (const shared_ptr<Entity>& entity : world.GetPickableEntities()) {
                    const math::Vector3T<float>& p = entity->GetWorldPosition();
                    const float dx = p.x - focus.x, dz = p.z - focus.z;
                    const float reach = float(entity->GetBoundingSphere().m_radius) + WorldBase::PICKING_REACH;
                    count += dx * dx + dz * dz < reach * reach ? 1 : 0;
                }
                inReach = count;
                benchmark::DoNotOptimize(inReach);
            });
        size_t notified = 0;
        for (const shared_ptr<PrefilterPickable>& e : entities) notified += e->m_tick == tick ? 1 : 0;
        state.counters["in_reach"] = double(inReach);
        state.counters["notified"] = double(notified);
        state.counters["picked"] = double(picked.size() + candidates.size());
        world.ClearPickableEntities();
        entities.clear();
    }
    graphics::GraphNode::DeletePool();
    state.SetItemsProcessed(state.iterations() * PICKABLES);
}
BENCHMARK(BM_PickingPrefilter2048AgainstPlainDistanceLoop)->Unit(benchmark::kMicrosecond);

}  // namespace
