// The client's side of the world effects: the walking destination flag and
// the tile highlights handed to the scene.
#include "quellclient/client/client.h"

#include "quellclient/script/script_runner.h"
#include "quellmark/torvik3/clientbuild/ground/client_build_ground.h"
#include "quellmark/torvik3/dash3d/world/world.h"

namespace tvk::quellmark {

void Client::SetPlayerDestination(int32_t x, int32_t z) {
    // A repeat of the current flag tile ends here, so the route highlight and the
    // LOCAL_DESTINATION_SET script only run when the destination changes.
    if (x == m_destinationFlagX && z == m_destinationFlagZ) return;
    const int32_t level = m_currentLevel;
    if (m_playerRouteHighlighter->m_enabled) {
        // Without a local player entity there is no start tile for the route; the flag is still
        // moved and the script still runs.
        if (const ClientEntity* local = m_playerTable.GetPlayerEntity(GetLocalPlayerIndex()))
            m_playerRouteHighlighter->HighlightRoute(level, x, z, local->m_routeX[0], local->m_routeZ[0],
                                                     m_buildArea.GetOriginX(), m_buildArea.GetOriginZ(), m_buildArea.GetCollisionMap(level));
    }
    m_destinationFlagX = x;
    m_destinationFlagZ = z;
    ScriptRunner::SetActivePlayer(GetLocalPlayerIndex());
    // The flag stays in build area tiles, while the script is given the converted tile.
    const vd2lib::CoordGrid tile = WorldCoordFromBuildCoord(level, x, z);
    ScriptRunner::SetActiveTile(tile.GetLevel(), tile.GetX(), tile.GetZ());
    ScriptRunner::ExecuteScript(vd2lib::ClientTriggerType::LOCAL_DESTINATION_SET, -1, -1,
                                ScriptRunner::DEFAULT_MAX_OPS);
}

void Client::SceneTileHighlights::SetTileHighlight(const vd2lib::CoordGrid& tile, const dash3d::EntityHighlight& look) {
    // The highlight arrives as a world tile and the scene is indexed by local tiles: with the
    // origin at 3200, world x 3220 becomes 20. A tile outside the area or its levels is dropped
    // below.
    const int32_t x = tile.GetX() - m_client.m_buildArea.GetOriginX();
    const int32_t z = tile.GetZ() - m_client.m_buildArea.GetOriginZ();
    if (!BuildArea::InArea(x, z) || tile.GetLevel() < 0 || tile.GetLevel() >= BUILD_LEVELS) return;
    m_client.m_buildArea.GetScene().SetTileHighlight(ClientBuildGround::GetLinkBelowLevel(tile.GetLevel(), x, z), x, z, look);
}

}  // namespace tvk::quellmark
