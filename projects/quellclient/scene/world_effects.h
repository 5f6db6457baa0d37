#pragma once
// What the world shows for a while over the build area: the projectiles and
// map animations the zone messages start (a new build area empties them),
// the hint arrow, the walking destination flag, and the tile highlights
// scripts and the developer tools set with the route highlighters over
// them. The client owns one; logic thread only.
#include <cstdint>
#include <list>
#include <memory>

#include "quellclient/debug/route_highlighter.h"
#include "quellclient/highlighting/highlight_manager.h"
#include "quellclient/messages/world_effect_messages.h"
#include "quellclient/scene/client_proj.h"
#include "quellclient/scene/dynamic_object_sink.h"
#include "quellclient/scene/map_spot_anim.h"

namespace tvk::quellmark {

class Client;

class WorldEffects {
public:
    explicit WorldEffects(Client& client);
    WorldEffects(const WorldEffects&) = delete;
    WorldEffects& operator=(const WorldEffects&) = delete;

    std::list<std::shared_ptr<ClientProj>>& GetProjectiles() { return m_projectiles; }
    std::list<std::shared_ptr<MapSpotAnim>>& GetMapSpotAnims() { return m_mapSpotAnims; }
    // A new build area: projectiles and map animations were placed in the
    // old area's coordinates and end with it.
    void ClearDynamicObjects();
    // The frame's projectile and map-animation passes (the scene pass's
    // call): each entry that should be seen goes to the scene, and entries
    // of another level or at their end leave their list.
    void DrawDynamicObjects(int32_t currentLevel, const SceneEntities& entities, DynamicObjectSink& scene);
    // The two passes: a projectile keeps to its source entity until it
    // leaves, follows its target entity while that exists, moves by the
    // ticks since the last frame and leaves after its end cycle.
    void GdmAddProjectiles(int32_t currentLevel, const SceneEntities& entities, DynamicObjectSink& scene);
    // The same following the client's own NPCs and players.
    void GdmAddProjectiles(int32_t currentLevel, DynamicObjectSink& scene);
    void GdmAddMapAnim(int32_t currentLevel, DynamicObjectSink& scene);

    // The arrow the entity overlays draw (kind 0 none).
    const messages::HintArrow& GetHintArrow() const { return m_hintArrow; }
    void SetHintArrow(const messages::HintArrow& arrow) { m_hintArrow = arrow; }
    // The walking destination flag shown on the minimap and in the scene,
    // in build-area tiles (x 0: none).
    int32_t GetDestinationFlagX() const { return m_destinationFlagX; }
    int32_t GetDestinationFlagZ() const { return m_destinationFlagZ; }
    // Moves the flag (unchanged: nothing happens), shows the route to it when
    // the player's route highlighter is on, and runs the destination trigger
    // with the local player and the flag's world tile active.
    void SetPlayerDestination(int32_t x, int32_t z);
    // The highlights scripts and the developer tools set.
    highlight::HighlightManager& GetHighlightManager() { return m_highlightManager; }
    // Shows the route to each new walking destination while switched on
    // (its m_enabled, off by default).
    RouteHighlighter& GetPlayerRouteHighlighter() { return m_playerRouteHighlighter; }
    // The developer console's own route highlighter.
    RouteHighlighter& GetCommandRouteHighlighter() { return m_commandRouteHighlighter; }
    // The console's route from the source to the destination tile (build
    // area tiles) on a level; refused, false, when a coordinate lies outside
    // size ... 103 - size, where an entity of that size has no room.
    bool HighlightRoute(int32_t level, int32_t sourceX, int32_t sourceZ, int32_t destX, int32_t destZ, int32_t size);

private:
    // The highlight manager's view of the build area, its NPCs, players and
    // ground objects.
    class SceneHighlights : public highlight::HighlightScene {
    public:
        explicit SceneHighlights(Client& client) : m_client(client) {}
        int32_t GetOriginX() const override;
        int32_t GetOriginZ() const override;
        bool IsRegionMode() const override;
        vd2lib::CoordZoneSource GetZoneSource(int32_t level, int32_t zoneX, int32_t zoneZ) const override;
        vd2lib::CoordGrid WorldCoordToSourceCoord(const vd2lib::CoordGrid& coord) const override;
        void SetTileHighlight(int32_t level, int32_t x, int32_t z, const dash3d::EntityHighlight& look) override;
        dash3d::world* GetWorld() override;
        ObjStack* GetObjectsOnTile(int32_t level, int32_t x, int32_t z) override;
        void ShowObject(int32_t level, int32_t x, int32_t z) override;
        ClientNpc* GetNpc(int32_t slot) override;
        int32_t GetNpcCount() const override;
        int32_t GetNpcSlot(int32_t i) const override;
        void ForEachPlayer(const std::function<void(ClientPlayer&)>& visit) override;

    private:
        Client& m_client;
    };

    Client& m_client;
    std::list<std::shared_ptr<ClientProj>> m_projectiles;
    std::list<std::shared_ptr<MapSpotAnim>> m_mapSpotAnims;
    messages::HintArrow m_hintArrow;
    int32_t m_destinationFlagX = 0;
    int32_t m_destinationFlagZ = 0;
    highlight::HighlightManager m_highlightManager;
    SceneHighlights m_sceneHighlights;
    RouteHighlighter m_playerRouteHighlighter {m_highlightManager};
    RouteHighlighter m_commandRouteHighlighter {m_highlightManager};
};

}  // namespace tvk::quellmark
