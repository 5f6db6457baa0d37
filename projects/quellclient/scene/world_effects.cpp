/*
 * Keeps and draws the short-lived things in the world, moves the walking destination flag, and
 * gives the highlight manager its view of the client. Each frame DrawDynamicObjects runs the
 * projectile list and then the map animation list through RunDynamicPass, with the loop cycle and
 * tick count of the game session. SetPlayerDestination stores the flag and then runs a script
 * trigger for it. SceneHighlights answers the highlight manager by asking the client's build area,
 * NPC table and player table at each call, so it holds no copy that could go stale.
 */
#include "quellclient/scene/world_effects.h"

#include "quellclient/client/client.h"
#include "quellclient/script/script_runner.h"
#include "quellmark/torvik3/clientbuild/ground/client_build_ground.h"
#include "quellmark/torvik3/dash3d/world/world.h"

namespace tvk::quellmark {

namespace {

// The client's NPCs and players as the projectile pass follows them: n > 0
// the NPC in slot n - 1, n < 0 the player in slot -n - 1.
class ClientSceneEntities final : public SceneEntities {
public:
    explicit ClientSceneEntities(const Client& client) : m_client(client) {}
    bool GetEntityPosition(int32_t entity, int32_t& x, int32_t& z) const override {
        // Declared outside the branch so that the NPC stays held until its position has been
        // copied out.
        shared_ptr<ClientNpc> npc;
        const ClientEntity* found = nullptr;
        if (entity > 0) {
            // Entity 5 is NPC slot 4 and entity -5 is player slot 4. The shift by one leaves 0
            // free to mean no entity.
            npc = m_client.GetNpcTable().GetNpc(entity - 1);
            found = npc.get();
        } else if (entity < 0) {
            found = m_client.GetPlayerTable().GetPlayerEntity(-entity - 1);
        }
        // On failure x and z are left as they were, so a caller must look at the result before
        // using them.
        if (found == nullptr) return false;
        x = found->m_x;
        z = found->m_z;
        return true;
    }
    int32_t GetAvH(int32_t x, int32_t z, int32_t level) const override { return m_client.GetAvH(x, z, level); }

private:
    const Client& m_client;
};

}  // namespace

WorldEffects::WorldEffects(Client& client) : m_client(client), m_sceneHighlights(client) {
    // The manager keeps working through this member's address, so both must stay in place
    // together; the class cannot be copied.
    m_highlightManager.SetScene(&m_sceneHighlights);
    // Console routes are shown on request and so are on from the start. The player's highlighter
    // waits for its own switch.
    m_commandRouteHighlighter.m_enabled = true;
}

void WorldEffects::ClearDynamicObjects() {
    m_projectiles.clear();
    m_mapSpotAnims.clear();
}

void WorldEffects::DrawDynamicObjects(int32_t currentLevel, const SceneEntities& entities, DynamicObjectSink& scene) {
    GdmAddProjectiles(currentLevel, entities, scene);
    GdmAddMapAnim(currentLevel, scene);
}

void WorldEffects::GdmAddProjectiles(int32_t currentLevel, const SceneEntities& entities, DynamicObjectSink& scene) {
    // Read once for the whole pass, so all projectiles move by the same time step.
    const int32_t now = m_client.GetGameSession().GetLoopCycle();
    const int32_t ticks = m_client.GetGameSession().GetTicksSinceDraw();
    RunDynamicPass(m_projectiles,
                   [&](ClientProj& proj) { return proj.DrawPass(currentLevel, now, ticks, entities, scene); });
}

void WorldEffects::GdmAddProjectiles(int32_t currentLevel, DynamicObjectSink& scene) {
    // This view lives only for the call, so nothing in the pass may hold on to it.
    const ClientSceneEntities entities(m_client);
    GdmAddProjectiles(currentLevel, entities, scene);
}

void WorldEffects::GdmAddMapAnim(int32_t currentLevel, DynamicObjectSink& scene) {
    const int32_t now = m_client.GetGameSession().GetLoopCycle();
    const int32_t ticks = m_client.GetGameSession().GetTicksSinceDraw();
    RunDynamicPass(m_mapSpotAnims, [&](MapSpotAnim& anim) { return anim.DrawPass(currentLevel, now, ticks, scene); });
}

void WorldEffects::SetPlayerDestination(int32_t x, int32_t z) {
    // Also covers clearing a flag that is not set, since both coordinates start at 0. The trigger
    // does not run in that case.
    if (x == m_destinationFlagX && z == m_destinationFlagZ) return;
    const int32_t level = m_client.GetBuildArea().GetCurrentLevel();
    if (m_playerRouteHighlighter.m_enabled) {
        BuildArea& area = m_client.GetBuildArea();
        // Without a local player entity only the route is left out; the flag still moves and the
        // trigger still runs. The route starts at the first entry of the player's own route.
        if (const ClientEntity* local = m_client.GetPlayerTable().GetPlayerEntity(m_client.GetPlayerTable().GetLocalPlayerIndex()))
            m_playerRouteHighlighter.HighlightRoute(level, x, z, local->m_routeX[0], local->m_routeZ[0],
                                                    area.GetOriginX(), area.GetOriginZ(), area.GetCollisionMap(level));
    }
    // Stored before the script runs, so the getters already give the new tile during the trigger,
    // and a nested call with the same tile returns at once.
    m_destinationFlagX = x;
    m_destinationFlagZ = z;
    // The active player and tile must be set before ExecuteScript, because the script reads them
    // as its context.
    ScriptRunner::SetActivePlayer(m_client.GetPlayerTable().GetLocalPlayerIndex());
    const vd2lib::CoordGrid tile = m_client.GetBuildArea().WorldCoordFromBuildCoord(level, x, z);
    ScriptRunner::SetActiveTile(tile.GetLevel(), tile.GetX(), tile.GetZ());
    ScriptRunner::ExecuteScript(vd2lib::ClientTriggerType::LOCAL_DESTINATION_SET, -1, -1,
                                ScriptRunner::DEFAULT_MAX_OPS);
}

bool WorldEffects::HighlightRoute(int32_t level, int32_t sourceX, int32_t sourceZ, int32_t destX, int32_t destZ,
                                  int32_t size) {
    // For size 1 the coordinates 1 to 102 pass, for size 2 only 2 to 101.
    for (const int32_t c : {sourceX, sourceZ, destX, destZ})
        if (c < size || c >= 104 - size) return false;
    // Has to come before the level is used to fetch a collision map below.
    if (level < 0 || level > 3) return false;
    BuildArea& area = m_client.GetBuildArea();
    // The highlighter takes the destination before the source, the reverse of this method's own
    // order.
    return m_commandRouteHighlighter.HighlightRoute(level, destX, destZ, sourceX, sourceZ, area.GetOriginX(),
                                                    area.GetOriginZ(), area.GetCollisionMap(level));
}

int32_t WorldEffects::SceneHighlights::GetOriginX() const { return m_client.GetBuildArea().GetOriginX(); }
int32_t WorldEffects::SceneHighlights::GetOriginZ() const { return m_client.GetBuildArea().GetOriginZ(); }
bool WorldEffects::SceneHighlights::IsRegionMode() const { return m_client.GetBuildArea().IsRegionMode(); }

vd2lib::CoordZoneSource WorldEffects::SceneHighlights::GetZoneSource(int32_t level, int32_t zoneX, int32_t zoneZ) const {
    return m_client.GetBuildArea().GetRegionZoneSource(level, zoneX, zoneZ);
}

vd2lib::CoordGrid WorldEffects::SceneHighlights::WorldCoordToSourceCoord(const vd2lib::CoordGrid& coord) const {
    return m_client.GetBuildArea().WorldCoordToSourceCoord(coord);
}

void WorldEffects::SceneHighlights::SetTileHighlight(int32_t level, int32_t x, int32_t z, const dash3d::EntityHighlight& look) {
    // Highlights may be set for tiles beyond the build area; those are dropped here, before the
    // coordinates are used to look up a level.
    if (!BuildArea::InArea(x, z) || level < 0 || level >= BuildArea::LEVELS) return;
    // The scene may keep a tile on another level than the one asked for, so the level goes through
    // GetLinkBelowLevel first.
    m_client.GetBuildArea().GetScene().SetTileHighlight(ClientBuildGround::GetLinkBelowLevel(level, x, z), x, z, look);
}

dash3d::world* WorldEffects::SceneHighlights::GetWorld() { return &m_client.GetBuildArea().GetScene(); }

// Gives the build area's own list and not a copy, so changes made through the pointer change the
// tile. Null means the tile or level is out of range.
highlight::HighlightScene::ObjStack* WorldEffects::SceneHighlights::GetObjectsOnTile(int32_t level, int32_t x, int32_t z) {
    if (!BuildArea::InArea(x, z) || level < 0 || level >= BuildArea::LEVELS) return nullptr;
    return &m_client.GetBuildArea().GetObjStack(level, x, z);
}

void WorldEffects::SceneHighlights::ShowObject(int32_t level, int32_t x, int32_t z) {
    // The scene holds the stacks of the level shown only.
    if (level == m_client.GetBuildArea().GetCurrentLevel()) m_client.GetBuildArea().ShowObject(x, z);
}

// A borrowed pointer: the shared pointer stays with the table, so the result should not be kept
// across NPC updates.
ClientNpc* WorldEffects::SceneHighlights::GetNpc(int32_t slot) { return m_client.GetNpcTable().GetNpc(slot).get(); }
int32_t WorldEffects::SceneHighlights::GetNpcCount() const { return m_client.GetNpcTable().GetCount(); }
// Turns a position in the table's list, below GetNpcCount, into the slot that GetNpc takes.
int32_t WorldEffects::SceneHighlights::GetNpcSlot(int32_t i) const { return m_client.GetNpcTable().GetLastNpcId(i); }

void WorldEffects::SceneHighlights::ForEachPlayer(const std::function<void(ClientPlayer&)>& visit) {
    const PlayerTable& players = m_client.GetPlayerTable();
    // Goes through all slots in index order and skips the empty ones, so visit gets a real player
    // each time.
    for (int32_t index = 0; index < PlayerTable::MAX_PLAYERS; ++index)
        if (ClientPlayer* player = players.GetPlayer(index)) visit(*player);
}

}  // namespace tvk::quellmark
