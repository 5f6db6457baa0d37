// One logic tick of 1,024 moving scene entities: each follows its smooth
// route (refilled when it runs out), turns with its facing controller
// towards its movement, fades its highlight against the world's shared
// state, and takes part in server syncing (a sixteenth re-syncing each tick
// into the open cycle, the rest asking whether theirs is ready). Against
// the same entities' bare position copies in the same run; "tick_share" is
// the path's share of the 20 ms tick.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "game/marrow5/scene/entities/components/route/entity_smooth_route.h"
#include "game/marrow5/scene/entities/components/visual/entity_highlight_global_state.h"
#include "game/marrow5/scene/entities/components/visual/entity_highlight_state.h"
#include "game/marrow5/scene/entities/facing_controller.h"
#include "game/marrow5/world/server_syncing.h"
#include "hal/thread/this_thread.h"
#include "support/baseline.h"

namespace {

using tvk::EntitySmoothRoute;
using tvk::FacingController;
using tvk::game::CoordFine;
using tvk::game::EntityHighlightGlobalState;
using tvk::game::EntityHighlightState;
using tvk::game::ServerSyncing;
using tvk::game::ServerSyncingUser;
using V3 = tvk::math::Vector3T<float>;

constexpr size_t kEntities = 1024;
constexpr float kTickSeconds = 0.02f;

struct SceneEntity {
    EntitySmoothRoute route;
    FacingController facing;
    EntityHighlightState highlight;
    ServerSyncingUser syncing;
    CoordFine position;
    tvk::math::QuaternionT<float> rotation;
    int leg = 0;
};

class EntityCrowd {
public:
    EntityCrowd() {
        tvk::this_thread::SetMainThread(true);
        if (ServerSyncing::InstancePtr() == nullptr) new ServerSyncing();
        ServerSyncing::Instance().Reset(1);
        m_entities.reserve(kEntities);
        for (size_t i = 0; i < kEntities; ++i) {
            auto e = std::make_unique<SceneEntity>();
            e->position = CoordFine(0, float(1024 + (i % 32) * 256), float(1024 + (i / 32) * 256));
            e->facing.SetBaseTurnSpeed(256);
            e->syncing.Sync();
            e->syncing.SetReady(true);
            m_entities.push_back(std::move(e));
        }
        m_copies.resize(kEntities);
    }
    ~EntityCrowd() {
        m_entities.clear();
        ServerSyncing::Destroy();
    }

    void Tick() {
        ++m_tick;
        ServerSyncing& sync = ServerSyncing::Instance();
        sync.NewCycle();
        m_global.Update(kTickSeconds, m_tick);
        for (size_t i = 0; i < kEntities; ++i) {
            SceneEntity& e = *m_entities[i];
            if (!e.route.HasMovement()) {
                // A square walk of two-tile legs, so the curves bend.
                static const float kLeg[4][2] = {{256, 0}, {0, 256}, {-256, 0}, {0, -256}};
                const int leg = e.leg++ & 3;
                const CoordFine target(0, e.position.position.x + kLeg[leg][0], e.position.position.z + kLeg[leg][1]);
                e.route.AddWaypoint(e.position, target, &tvk::MoveSpeed::WALK);
            }
            const tvk::RouteMovement move = e.route.MoveAlongRoute(e.position, e.facing, 1);
            if (move.type != tvk::MOVE_TYPE_STAY) e.position.position = move.position;
            if (move.type == tvk::MOVE_TYPE_MOVE) e.facing.SetFaceMovement(move.angle);
            e.rotation = e.facing.GetNextRotation(e.position.position, e.position.position, e.rotation,
                                                  move.type == tvk::MOVE_TYPE_MOVE);
            if ((i + m_tick) % 4 == 0) e.highlight.NotifyVisible(m_tick);
            e.highlight.Update(m_global, kTickSeconds, m_tick);
            if ((i + m_tick) % 16 == 0) {
                e.syncing.UnSync();
                e.syncing.Sync();
                e.syncing.SetReady(true);
            } else {
                benchmark::DoNotOptimize(e.syncing.IsCycleReady(m_tick));
            }
        }
        benchmark::ClobberMemory();
    }
    void CopyPositions() {
        for (size_t i = 0; i < kEntities; ++i) m_copies[i] = m_entities[i]->position.position;
        benchmark::ClobberMemory();
    }

private:
    std::vector<std::unique_ptr<SceneEntity>> m_entities;
    std::vector<V3> m_copies;
    EntityHighlightGlobalState m_global;
    uint32_t m_tick = 0;
};

void BM_EntityTick1024(benchmark::State& state) {
    EntityCrowd crowd;
    tvk::bench::CompareWithBaseline(state, [&] { crowd.Tick(); }, [&] { crowd.CopyPositions(); });
    state.counters["tick_share"] = state.counters["path_ns"].value / 20.0e6;
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kEntities));
}
BENCHMARK(BM_EntityTick1024)->Unit(benchmark::kMicrosecond);

}  // namespace
