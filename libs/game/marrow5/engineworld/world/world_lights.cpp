// The world's side of its point lights: the table of light sources the
// squares make, the dynamic lights, and the per-tick passes that keep each
// square's light grid up to date.
#include "core/assert.h"
#include "game/marrow5/engineworld/world/world.h"
#include "game/marrow5/scene/scene_log.h"
#include "graphics/marrow7/materials/effects/effect_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/scenegraph/graph_node.h"

namespace tvk::game {

namespace {

// What a square's lights need of their square and world, answered by the
// world for one of its squares.
class WorldPointLightSquare final : public PointLightSquare {
public:
    // Holds plain references, so a view must not outlive the world or the square. The methods
    // below build one on the stack for a single call.
    WorldPointLightSquare(World& world, MapSquare& square) : m_world(world), m_square(square) {}
    graphics::GraphNode* GetNode() const override { return m_square.GetNode(); }
    // Needs the world to be owned by a shared pointer already; shared_from_this fails otherwise.
    shared_ptr<WorldBase> GetPointLightWorld() const override { return m_world.shared_from_this(); }
    shared_ptr<ClientCompositeData> GetPointLightCompositeData() const override {
        return m_square.GetClientCompositeData();
    }
    MapSquarePointLights* GetMapSquarePointLights(int x, int z) const override {
        // A neighbour cell can be empty, for instance at the edge of what is loaded, so the result
        // may be null and the caller has to test it.
        const MapSquareStatus& cell = m_world.GetMapSquare(x, z);
        if (cell.mapSquare == nullptr) return nullptr;
        return &static_cast<MapSquare&>(*cell.mapSquare).GetMapSquarePointLights();
    }
    DynamicPointLightManager* GetDynamicPointLightManager() const override {
        return &m_world.GetDynamicPointLightManager();
    }
    shared_ptr<LightSource> GetPointLight(uint32_t id) const override { return m_world.GetPointLight(id); }
    void AddPointLight(uint32_t id, const shared_ptr<LightSource>& light) override { m_world.AddPointLight(id, light); }

private:
    World& m_world;
    MapSquare& m_square;
};

// A light not updated for this many ticks, out of the graph and of no
// neighbour's use, is an orphan.
constexpr unsigned ORPHANED_LIGHT_TICKS = 6;

}  // namespace

// Uses find so that asking for an unknown id gives an empty pointer and adds no entry.
shared_ptr<LightSource> World::GetPointLight(uint32_t worldPointLightID) const {
    auto it = m_pointLights.find(worldPointLightID);
    return it != m_pointLights.end() ? it->second : shared_ptr<LightSource>();
}

void World::AddPointLight(uint32_t worldPointLightID, const shared_ptr<LightSource>& light) {
    // An id must be free before a light takes it. An entry holding a null pointer counts as free
    // and is filled below.
    TVK_ASSERT_MSG(GetPointLight(worldPointLightID) == nullptr, "GetPointLight(id) == nullptr");
    m_pointLights[worldPointLightID] = light;
}

bool World::LoadStaticPointLights(MapSquare& square, CaskResourceProvider* provider, const ConfigProvider* config,
                                  int lod) {
    WorldPointLightSquare view(*this, square);
    return square.GetMapSquarePointLights().LoadStaticPointLights(view, provider, config, lod, m_lodSettings);
}

void World::RebuildLightIndices() {
    OnAllMapSquares([](MapSquare& square) { square.GetMapSquarePointLights().RequestFullRebuild(); });
}

// Passes the boxes touched by dynamic lights on to the squares they overlap, so squares out of
// reach are left alone.
void World::ApplyPointLightAABBChanges() {
    const std::vector<math::AABB>& boxes = m_dynamicPointLights.GetAffectedAABBs();
    if (boxes.empty()) return;
    OnAllMapSquares([&boxes](MapSquare& square) {
        const math::AABB& squareBox = square.GetNode()->GetWorldAABB();
        for (const math::AABB& box : boxes) {
            if (squareBox.TestIntersection(box)) {
                // One overlapping box is enough. The return leaves only the lambda, so the walk
                // goes on with the next square.
                square.GetMapSquarePointLights().RequestDynamicLightSourceUpdate();
                return;
            }
        }
    });
    // Last, because boxes refers to the manager's own list. Without the clear the same squares
    // would be asked to update on every call.
    m_dynamicPointLights.ClearAffectedAABBs();
}

void World::UpdateLightFlicker() {
    if (m_mw7Core == nullptr) return;
    // The setting belongs to the LightSource class, not to one light, so this one call covers all
    // of them.
    LightSource::SuppressFlicker(m_mw7Core->GetEffectManager().IsEnabled(graphics::SUPPRESS_LIGHT_FLICKER));
}

// Works in two passes: ids are collected first and erased after, as erasing inside the loop over
// the table would invalidate its iterator.
void World::RemoveUnusedPointLights(unsigned tick) {
    std::vector<uint32_t> orphans;
    for (const auto& [id, light] : m_pointLights) {
        if (light == nullptr) continue;
        const graphics::GraphNode* node = light->GetNode();
        const unsigned last = light->GetLastUpdateTick();
        // A tick of 0 means the light has not been updated yet, so a new light is never taken for
        // an orphan. One last updated at tick 10 goes at tick 16 at the earliest.
        if ((node == nullptr || node->GetParent() == nullptr) && !light->HasRemoteMapSquareReferences() && last > 0 &&
            tick >= last + ORPHANED_LIGHT_TICKS) {
            orphans.push_back(id);
        }
    }
    if (orphans.empty()) return;
    unsigned stillUsed = 0;
    for (uint32_t id : orphans) {
        auto it = m_pointLights.find(id);
        // A count of 1 means the table is the only owner. Any other light stays in the table and
        // is looked at again in a later call.
        if (it->second.use_count() != 1) {
            ++stillUsed;
            continue;
        }
        // Cut from the world before it moves to the released list, which then owns it; the erase
        // below removes only an emptied entry.
        it->second->ResetWorld();
        m_releasedPointLights.push_back(std::move(it->second));
        m_pointLights.erase(it);
    }
    if (stillUsed > 0) {
        // The first number includes the skipped lights: 5 orphans with 2 in use means 3 were
        // removed.
        SCENE_DEBUG("World removing %d orphaned point lights (%u were still in use and were skipped)",
                    int(orphans.size()), stillUsed);
    } else {
        SCENE_DEBUG("World removing %d orphaned point lights", int(orphans.size()));
    }
}

// Gives each square in the ring a fresh view, through which its lights reach the world, the
// neighbours and the dynamic lights.
void World::PointLightsMainLogic(unsigned tick) {
    OnRingMapSquares(1, [this, tick](MapSquare& square) {
        WorldPointLightSquare view(*this, square);
        square.GetMapSquarePointLights().MainLogic(&view, m_configProvider, tick);
    });
}

// Needs no view, unlike the logic pass; it works on what each square already holds.
void World::PointLightsMainDraw() {
    OnRingMapSquares(1, [](MapSquare& square) { square.GetMapSquarePointLights().MainDraw(); });
}

}  // namespace tvk::game
