#pragma once
// What the entities of this layer read of the version-7 world of map squares
// around the camera. The world itself owns engine objects (squares with
// their terrain, locations and lights), so it lives with the engine scene
// above this layer and derives from this base; entities hold their world as
// this base. It holds the
// grid of squares and the two ground queries over it that placed locations
// and their jobs need: how tiles are linked between levels and how high the
// ground is, with the offsets locations add for what stands on them. Both
// read the world's own grid, so the world is neither copied nor moved.
// Beside them: how much it wants each kind of entity loaded first, the
// drawable that lets the particles of departed entities die out, its scene
// manager, and the camera of the view drawn last, which picking projects by.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "game/marrow5/scene/entity_combined_id.h"
#include "game/marrow5/scene/entity_picking.h"
#include "game/marrow5/scene/height_map.h"
#include "game/marrow5/scene/link_map.h"
#include "game/marrow5/scene/map_square_ground.h"
#include "game/marrow5/scene/remove_roof.h"
#include "game/marrow5/scene/remove_roof_painting_progress.h"
#include "math/frustum/frustum.h"
#include "math/matrix/matrix44.h"
#include "math/vector/vector3.h"
#include "tvl/shared_ptr.h"

namespace tvk {
class ThreadPool;
}

namespace tvk::graphics {
class DetachedParticleSystemsDrawable;
}

namespace tvk::game {

class SceneManagerBase;

class WorldBase {
public:
    WorldBase() : m_heightMap(m_mapSquares) { m_linkMap.Setup(&m_mapSquares); }
    WorldBase(const WorldBase&) = delete;
    WorldBase& operator=(const WorldBase&) = delete;

    MapSquareStatusGrid& GetMapSquares() { return m_mapSquares; }
    const MapSquareStatusGrid& GetMapSquares() const { return m_mapSquares; }
    const LinkMap& GetLinkMap() const { return m_linkMap; }
    const HeightMap& GetHeightMap() const { return m_heightMap; }
    bool IsTargetMapSquare(int32_t squareX, int32_t squareZ) const {
        return m_mapSquares.IsTargetMapSquare(squareX, squareZ);
    }

    // Location containers load first (10), then players and NPCs (1), each
    // only while its category's switch is on; everything else 0.
    float GetEntityLoadImportance(EntityType type) const {
        switch (type) {
            case ENTITY_TYPE_LOCATIONCONTAINER: return m_locationLoadImportance ? 10.0f : 0.0f;
            case ENTITY_TYPE_PLAYER: return m_playerLoadImportance ? 1.0f : 0.0f;
            case ENTITY_TYPE_NPC: return m_npcLoadImportance ? 1.0f : 0.0f;
            default: return 0.0f;
        }
    }
    void SetLocationLoadImportance(bool on) { m_locationLoadImportance = on; }
    void SetPlayerLoadImportance(bool on) { m_playerLoadImportance = on; }
    void SetNpcLoadImportance(bool on) { m_npcLoadImportance = on; }

    // Takes over the particle systems of entities that go, so their
    // particles finish on their own. The engine makes it (this layer cannot)
    // and installs it with the world; null until then, and the systems of a
    // destroyed entity then go with it.
    graphics::DetachedParticleSystemsDrawable* GetDetachedParticleSystems() const {
        return m_detachedParticleSystems.get();
    }
    void SetDetachedParticleSystems(const shared_ptr<graphics::DetachedParticleSystemsDrawable>& drawable) {
        m_detachedParticleSystems = drawable;
    }

    // Not owned; null for a world without one (tests, tools).
    SceneManagerBase* GetSceneManager() const { return m_sceneManager; }
    void SetSceneManager(SceneManagerBase* manager) { m_sceneManager = manager; }

    // The camera of the last view drawn, identity until one is: kept by the
    // scene's renderer after each view, read by picking in the next frame.
    const math::Matrix44T<float>& GetLastCameraViewMatrix() const { return m_lastCameraView; }
    const math::Matrix44T<float>& GetLastCameraProjectionMatrix() const { return m_lastCameraProjection; }
    const math::Matrix44T<float>& GetLastViewProjectionMatrix() const { return m_lastViewProjection; }
    void SetLastCameraMatrices(const math::Matrix44T<float>& view, const math::Matrix44T<float>& projection,
                               const math::Matrix44T<float>& viewProjection) {
        m_lastCameraView = view;
        m_lastCameraProjection = projection;
        m_lastViewProjection = viewProjection;
    }

    // The frustum of the view drawn last, kept by the scene's renderer;
    // null until a view was drawn.
    const math::Frustum* GetLastFrustum() const { return m_hasLastFrustum ? &m_lastFrustum : nullptr; }
    void SetLastFrustum(const math::Frustum& frustum) {
        m_lastFrustum = frustum;
        m_hasLastFrustum = true;
    }
    // The highest level drawn (3: all of them).
    int GetMaxRenderLevel() const { return m_maxRenderLevel; }
    void SetMaxRenderLevel(int level) { m_maxRenderLevel = level; }
    // The map square the camera's focus is in.
    std::pair<int32_t, int32_t> GetCentreSquarePosition() const { return m_centreSquare; }
    void SetCentreSquarePosition(int32_t x, int32_t z) { m_centreSquare = {x, z}; }
    // Selective roof removal hides the painted roof area over the focus
    // only; otherwise everything above the render level is hidden.
    bool IsRemoveRoofSelective() const { return m_removeRoofSelective; }
    void SetRemoveRoofSelective(bool on) { m_removeRoofSelective = on; }

private:
    MapSquareStatusGrid m_mapSquares;
    LinkMap m_linkMap;
    HeightMap m_heightMap;
    bool m_locationLoadImportance = false;
    bool m_playerLoadImportance = false;
    bool m_npcLoadImportance = false;
    shared_ptr<graphics::DetachedParticleSystemsDrawable> m_detachedParticleSystems;
    SceneManagerBase* m_sceneManager = nullptr;
    math::Matrix44T<float> m_lastCameraView;
    math::Matrix44T<float> m_lastCameraProjection;
    math::Matrix44T<float> m_lastViewProjection;
    math::Frustum m_lastFrustum;
    bool m_hasLastFrustum = false;
    int m_maxRenderLevel = 3;
    std::pair<int32_t, int32_t> m_centreSquare{0, 0};
    bool m_removeRoofSelective = false;

public:
    // Picking. The entities that offered themselves for picking this frame,
    // in the order they offered.
    using PickableEntities = std::vector<shared_ptr<Entity>>;
    const PickableEntities& GetPickableEntities() const { return m_pickableEntities; }
    // Past the list's capacity an entity is dropped, logged.
    static constexpr size_t MAX_PICKABLE_ENTITIES = 2048;
    void AddPickableEntity(const shared_ptr<Entity>& entity);
    void ClearPickableEntities() { m_pickableEntities.clear(); }
    // The coarse test of one entity, run on a picking worker: an entity
    // within reach of the focus is told it is pickable; when its screen
    // bounds hold the point (within `margin`) it counts a hit and goes to
    // the triangle candidates when it asks for triangles, else counts a
    // direct pick and joins `picked`. Full lists drop the entity, logged.
    void TestPickableEntity(PickedEntities& picked, PickedEntities& triangleCandidates, int32_t& hitCount,
                            int32_t& pickedCount, const shared_ptr<Entity>& entity, const math::Vector2T<int>& point,
                            int margin, unsigned tick) const;
    // Beyond their picking shape's radius plus this (fine units) from the
    // focus, entities are not picked.
    static constexpr float PICKING_REACH = 3328.0f;
    // Where the world is centred for picking (the player's position).
    const math::Vector3T<float>& GetFocusPosition() const { return m_focusPosition; }
    void SetFocusPosition(const math::Vector3T<float>& position) { m_focusPosition = position; }
    // What the last picking found: entities whose bounds held the point,
    // and entities picked.
    void DebugSetPickingCounts(int32_t hits, int32_t picked) { m_pickingCounts = {hits, picked}; }
    std::pair<int32_t, int32_t> GetPickingCounts() const { return m_pickingCounts; }
    // The pool picking runs on ("ImmediateTP", the graphics core's) and the
    // engine's triangle test; both installed with the world, not owned.
    ThreadPool* GetImmediateThreadPool() const { return m_immediateThreadPool; }
    void SetImmediateThreadPool(ThreadPool* pool) { m_immediateThreadPool = pool; }
    PickingTriangleTestFactory GetPickingTriangleTestFactory() const { return m_pickingTriangleTestFactory; }
    void SetPickingTriangleTestFactory(PickingTriangleTestFactory factory) { m_pickingTriangleTestFactory = factory; }
    // Each picking phase as one task, with the triangle tests drawn.
    static inline bool m_debugPicking = false;

private:
    PickableEntities m_pickableEntities;
    math::Vector3T<float> m_focusPosition;
    std::pair<int32_t, int32_t> m_pickingCounts{0, 0};
    ThreadPool* m_immediateThreadPool = nullptr;
    PickingTriangleTestFactory m_pickingTriangleTestFactory = nullptr;

public:
    // Selective roof removal. The painting of the current tick, which the
    // terrain, locations and moving entities ask.
    RemoveRoof& GetRemoveRoof() { return m_removeRoof; }
    const RemoveRoof& GetRemoveRoof() const { return m_removeRoof; }
    // In selective mode: the first call of a tick opens a painting (and a
    // fill window 255 tiles a side around the tile); a tile under a
    // removable roof paints that roof's area. Later calls in the tick paint
    // only what earlier ones left.
    void RemoveRoofSelective(unsigned tick, const CoordGrid& coord);
    // Breadth-first over the removable-roof tiles on the start's level (the
    // eight neighbours, a diagonal only where neither tile beside it is a
    // roof), stamping each visited tile on every level above it that is not
    // seen from the ground only: roof tiles as roofs, the ring around them
    // as edges.
    void PaintRemoveRoofArea(const CoordGrid& start);

private:
    RemoveRoof m_removeRoof;
    std::unique_ptr<RemoveRoofPaintingProgress> m_removeRoofProgress;  // of the current tick
};

}  // namespace tvk::game
