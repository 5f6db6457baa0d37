#pragma once
// The build area: the 104 x 104 tiles on four levels the client holds around
// the local player. It keeps the map build of main state 25 (the squares the
// rebuild message named, their files and the wait for them), the zone
// sources of a region build, the ground object stacks, the pending location
// changes, the zone base the zone messages address, and the world scene and
// collision maps the area is built into. The client owns one; logic thread
// only.
#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "quellclient/scene/client_obj.h"
#include "quellclient/scene/loc_change.h"
#include "quellmark/torvik3/cask/cask_types.h"
#include "quellmark/torvik3/shared/rebuild_message.h"
#include "quellmark/torvik3/shared/zone_message.h"
#include "quellmark/vd2lib/shared/coord_grid.h"
#include "quellmark/vd2lib/shared/coord_zone_source.h"

namespace tvk::quellmark {

class Client;
class LocInfo;
namespace dash3d {
class HeptarModelLitRenderer;
class world;
}
namespace movement {
class CollisionMap;
}

class BuildArea {
public:
    static constexpr int32_t SIZE = 104;
    static constexpr int32_t LEVELS = 4;
    static constexpr int32_t ZONES = 13;
    static constexpr int32_t MAP_BUILD_WAIT_LIMIT_TICKS = 3000;
    using MapSquare = shared::RebuildArea::Square;
    using ObjStack = std::list<std::shared_ptr<ClientObj>>;

    explicit BuildArea(Client& client);
    ~BuildArea();
    BuildArea(const BuildArea&) = delete;
    BuildArea& operator=(const BuildArea&) = delete;

    // The level the area is shown and changed on.
    int32_t GetCurrentLevel() const { return m_currentLevel; }
    void SetCurrentLevel(int32_t level) { m_currentLevel = level & 3; }

    static bool InArea(int32_t x, int32_t z) { return x >= 0 && x < SIZE && z >= 0 && z < SIZE; }

    // ---- Map build ----
    // A decoded rebuild: the squares, their group ids and keys and the zone
    // sources taken, then main state 25; a duplicate centre or a missing
    // connection leaves the current area as it was.
    void ApplyRebuild(const shared::RebuildArea& area);
    void StartRebuild(int32_t centreZoneX, int32_t centreZoneZ, bool onlyWhenMoved);
    // One step of the build; main state 30 once it is done.
    void MapBuildLoop();
    void RebuildMap();
    void RequestMapRebuild();
    void SetUsingHeptar(bool use, bool immediate);
    bool IsUsingHeptar() const { return m_usingHeptar; }
    // The engine the next rebuild builds for.
    bool GetRequestedUsingHeptar() const { return m_requestedUsingHeptar; }
    // The version-7 model renderer the scene submits to while that renderer
    // is in use; made at the first switch to it.
    dash3d::HeptarModelLitRenderer* GetHeptarRenderer() const { return m_heptarRenderer.get(); }
    bool IsMapRebuildRequested() const { return m_mapRebuildRequested; }
    bool IsMapBuilt() const { return m_mapBuilt; }
    bool HasNoEnvironmentData() const { return m_noEnvironmentData; }
    int32_t GetMapBuildPhase() const { return m_mapBuildPhase; }
    int32_t GetMapBuildPendingFiles() const { return m_mapBuildPendingFiles; }
    int32_t GetMapBuildPendingLocs() const { return m_mapBuildPendingLocs; }
    int32_t GetCentreZoneX() const { return m_centreZoneX; }
    int32_t GetCentreZoneZ() const { return m_centreZoneZ; }
    // The world tile of build-area tile (0, 0).
    int32_t GetOriginX() const { return m_originX; }
    int32_t GetOriginZ() const { return m_originZ; }
    const std::vector<MapSquare>& GetSquares() const { return m_squares; }
    const std::vector<int32_t>& GetGroundIds() const { return m_groundIds; }
    const std::vector<int32_t>& GetLocationIds() const { return m_locationIds; }
    // The group names the last build hinted to the maps archive, in order.
    const std::vector<std::string>& GetCacheHints() const { return m_cacheHints; }
    static std::string MapBuildBoxText(int32_t percent);
    // The box text of the build so far (the files, then the locations);
    // the plain text outside its phases.
    std::string LoadingText();
    // Main state 25 entered: the build starts counting afresh.
    void ResetProgress();
    // The session ended: the next rebuild builds even at the same centre.
    void ForgetCentre();
    void SetMapBuilt(bool built) { m_mapBuilt = built; }
    // The maps archive's group of a square: kind 'm' ground, 'l' locations,
    // 'e' environment, then "<x>_<z>".
    static std::string MapSquareGroupName(char kind, int32_t x, int32_t z);

    // ---- Zone sources ----
    // The last rebuild was a region rebuild, its zones copied from elsewhere.
    bool IsRegionMode() const { return m_regionMode; }
    // Level 0-3, zone indices 0-12 within the build area; unset outside.
    const vd2lib::CoordZoneSource& GetRegionZoneSource(int32_t level, int32_t zoneX, int32_t zoneZ) const;
    // The same spot in the source map when coord lies in a copied zone of
    // the current region build; otherwise coord. The level stays coord's.
    vd2lib::CoordGrid WorldCoordToSourceCoord(const vd2lib::CoordGrid& coord) const;
    vd2lib::CoordGrid WorldCoordFromBuildCoord(int32_t level, int32_t x, int32_t z) const {
        return vd2lib::CoordGrid(level, m_originX + x, m_originZ + z);
    }

    // ---- Zone messages and ground objects ----
    // The ground objects of one tile in stack order; the tile must lie in
    // the area (asserted).
    ObjStack& GetObjStack(int32_t level, int32_t x, int32_t z);
    // The zone the next zone messages address, in build-area tiles.
    void SetZoneBase(int32_t x, int32_t z);
    int32_t GetZoneBaseX() const { return m_zoneBaseX; }
    int32_t GetZoneBaseZ() const { return m_zoneBaseZ; }
    // A full zone update starts: the zone's stacks on the current level
    // emptied, and what the server changed there restored at the next tick.
    void ClearZone();
    void ApplyZoneMessage(const shared::ZoneMessage& message);
    // The stack of a tile of the current level shown in the scene again, and
    // the scripts told that it changed (trigger 45 on the tile's world
    // coordinate).
    void ShowObject(int32_t x, int32_t z);
    bool RunUpdateObjStackTrigger(int32_t level, int32_t x, int32_t z);

    // ---- Location changes ----
    // Created or updated per tile and layer, run once a tick.
    LocChange& LocChangeCreate(int32_t level, int32_t x, int32_t z, int32_t layer, int32_t id, int32_t shape,
                               int32_t rotation, uint8_t options, int32_t startDelay, int32_t endDelay);
    void LocChangeSetOld(LocChange& change);
    bool LocChangeAnim(int32_t level, int32_t x, int32_t z, int32_t layer, int32_t sequence);
    LocChange FindLocChange(int32_t level, int32_t x, int32_t z, int32_t newId) const;
    void LocChangeUnchecked(int32_t level, int32_t layer, int32_t x, int32_t z, int32_t id, int32_t rotation,
                            int32_t shape, int32_t sequence);
    void LocChangeDoQueue();
    const std::list<LocChange>& GetLocChanges() const { return m_locChanges; }
    // Announces a location just placed: trigger 37 for an interactive type.
    void OnLoadLocation(const LocInfo& info);
    // A placed location's scene object takes its highlight.
    void HighlightPlacedLocation(const LocInfo& info, int32_t typeId);
    // Every location a build placed, in order.
    void OnLoadLocations(const std::vector<LocInfo>& placed);
    // After a build: changes that end are dropped, the rest start again at
    // once with the old location read from the new scene.
    void LocChangePostBuildCorrect();
    // The world scene the area is built into and each level's collision
    // map, made on first use.
    dash3d::world& GetScene();
    // The scene when it has been made, else null.
    dash3d::world* FindScene() const { return m_scene.get(); }
    movement::CollisionMap& GetCollisionMap(int32_t level);

    // Test seams: the group ids of one square of the build (a square the
    // archive cannot serve), and the centre and origin without a rebuild.
    void SetGroupIdsForTesting(size_t square, int32_t ground, int32_t location, int32_t environment);
    void SetCentreZoneForTesting(int32_t zoneX, int32_t zoneZ);
    void SetOriginForTesting(int32_t x, int32_t z) {
        m_originX = x;
        m_originZ = z;
    }

public:
    // What the client holds in build-area tiles moves with the area: the
    // entities, the effects, the queued area sounds, the camera and the
    // menu's ground entries.
    void MoveClientContents(int32_t dx, int32_t dz);

private:
    bool MapBuildFilesReady(bool& failed);
    // Asks for the models of every location placed inside the area; true
    // when none is missing.
    bool MapBuildLocationsReady();
    // The whole build of the area from the fetched map files.
    void BuildScene();
    // A square's south-west tile in the build area.
    int32_t SquareOffsetX(size_t square) const;
    int32_t SquareOffsetZ(size_t square) const;
    void MapBuildFailed(const char* why);
    // The duplicate and connection checks of a rebuild (each logged).
    bool RebuildAccepted(int32_t centreZoneX, int32_t centreZoneZ, bool onlyWhenMoved) const;
    // Main state 25 and the move of everything held in build-area tiles.
    void EnterRebuild(int32_t centreZoneX, int32_t centreZoneZ);
    void ShiftContents(int32_t dx, int32_t dz);
    // The build's end announced (message 17).
    void SendMapBuilt();
    // After a build, a client whose window is not full-screen says so with
    // message 88, holding a fixed mark.
    void SendWindowedAfterBuild();
    void ObjStackChanged(int32_t x, int32_t z);
    void ZoneSoundArea(const shared::ZoneMessage& m, int32_t x, int32_t z);
    void ZoneProjectile(const shared::ZoneMessage& m, int32_t x, int32_t z);
    void ZoneLocAnim(const shared::ZoneMessage& m, int32_t x, int32_t z);
    void ZoneObjects(const shared::ZoneMessage& m, int32_t x, int32_t z);
    void ZoneLocMerge(const shared::ZoneMessage& m, int32_t x, int32_t z);
    void ZoneMapAnim(const shared::ZoneMessage& m, int32_t x, int32_t z);
    void ZoneLocation(const shared::ZoneMessage& m, int32_t x, int32_t z);

    Client& m_client;
    int32_t m_centreZoneX = -1;
    int32_t m_centreZoneZ = -1;
    int32_t m_originX = 0;
    int32_t m_originZ = 0;
    std::vector<MapSquare> m_squares;
    std::vector<int32_t> m_groundIds;
    std::vector<int32_t> m_locationIds;
    std::vector<int32_t> m_environmentIds;
    std::vector<std::array<int32_t, 4>> m_locationKeys;
    std::vector<torvik3::CaskPacketPtr> m_groundData;
    std::vector<torvik3::CaskPacketPtr> m_locationData;
    std::vector<torvik3::CaskPacketPtr> m_environmentData;
    std::vector<std::string> m_cacheHints;
    bool m_regionMode = false;
    int32_t m_mapBuildPendingFiles = 0;
    int32_t m_mapBuildMaxFiles = 1;
    int32_t m_mapBuildPendingLocs = 0;
    int32_t m_mapBuildMaxLocs = 1;
    int32_t m_mapBuildPhase = 0;
    int32_t m_mapBuildWaitTicks = 0;
    bool m_mapBuilt = false;
    bool m_noEnvironmentData = false;
    bool m_usingHeptar = false;
    bool m_requestedUsingHeptar = false;
    std::unique_ptr<dash3d::HeptarModelLitRenderer> m_heptarRenderer;
    bool m_mapRebuildRequested = false;
    std::array<vd2lib::CoordZoneSource, size_t(LEVELS * ZONES * ZONES)> m_regionZoneSources {};
    std::vector<ObjStack> m_objStacks = std::vector<ObjStack>(size_t(LEVELS * SIZE * SIZE));
    std::list<LocChange> m_locChanges;
    int32_t m_zoneBaseX = 0;
    int32_t m_zoneBaseZ = 0;
    int32_t m_currentLevel = 0;
    // Shared so that this header needs neither type whole.
    std::shared_ptr<dash3d::world> m_scene;
    std::array<std::shared_ptr<movement::CollisionMap>, size_t(LEVELS)> m_collisionMaps;
};

}  // namespace tvk::quellmark
