// The map build of main state 25: the rebuild message names the map squares
// of the new area, StartRebuild enters the state, and MapBuildLoop waits
// tick by tick until every map file is in, then finishes the build and
// enters main state 30. It never blocks; a file that cannot arrive ends the
// wait after a bound instead of holding the client in state 25 for ever.
#include <string>

#include "logger/logger.h"
#include "quellclient/client/client.h"
#include "quellclient/connection/server_connection.h"
#include "quellmark/torvik3/cask/cask.h"
#include "quellmark/torvik3/shared/rebuild_message.h"
#include "quellmark/vd2lib/movement/collision_map.h"
#include "quellmark/vd2lib/shared/region_rotate.h"
#include "quellmark/torvik3/shared/client_prot.h"

namespace tvk::quellmark {

using torvik3::Cask;
using torvik3::CaskPacketPtr;
using torvik3::StatusMissing;

namespace {

constexpr int32_t MAPS_ARCHIVE = 5;
const char* const LOADING_TEXT = "Loading - please wait.";

}  // namespace

std::string Client::MapSquareGroupName(char kind, int32_t x, int32_t z) {
    return std::string(1, kind) + std::to_string(x) + "_" + std::to_string(z);
}

std::string Client::MapBuildBoxText(int32_t percent) {
    return std::string(LOADING_TEXT) + "<br>" + " (" + std::to_string(percent) + "%" + ")";
}

bool Client::RebuildPacket(bool regionMode, core::SuperPacket& packet) {
    shared::RebuildArea area;
    const shared::RebuildDecode result =
        regionMode ? shared::DecodeRegionRebuildMessage(packet, area) : shared::DecodeRebuildMessage(packet, area);
    if (result == shared::RebuildDecode::CUT_SHORT) {
        LOG_WARN("Ignoring rebuild message: it ends inside its fields");
        return false;
    }
    if (result == shared::RebuildDecode::TOO_FEW_KEYS) {
        // A square without its key cannot be deciphered, and what the server
        // sends next assumes the area it meant: the session cannot go on.
        LOG_ERROR("Rebuild message names %d map squares but carries fewer keys: dropping the connection",
                  int(area.squares.size()));
        if (m_gameCon) m_gameCon->Close();
        LostCon();
        return true;
    }
    return ApplyRebuild(area);
}

bool Client::ApplyRebuild(const shared::RebuildArea& area) {
    // A rebuild that is not taken leaves the area it would replace as it
    // was, its squares, keys and zone sources with it.
    const bool onlyWhenMoved = area.region ? !area.force : true;
    if (!RebuildAccepted(area.zoneX, area.zoneZ, onlyWhenMoved)) return true;
    const std::vector<MapSquare>& squares = area.squares;
    Cask* maps = m_assets.GetArchive(MAPS_ARCHIVE);
    auto groupId = [maps](char kind, const MapSquare& s) {
        return maps != nullptr ? int32_t(maps->GetGroupId(MapSquareGroupName(kind, s.x, s.z).c_str())) : -1;
    };
    m_mapBuildRegionMode = area.region;
    for (vd2lib::CoordZoneSource& source : m_mapBuildRegionZoneSources) source.Unset();
    if (area.region) {
        for (size_t i = 0; i < area.zoneSources.size() && i < m_mapBuildRegionZoneSources.size(); ++i)
            m_mapBuildRegionZoneSources[i] = area.zoneSources[i];
    }
    m_mapBuildSquares = squares;
    m_mapBuildLocationKeys = area.keys;
    m_mapBuildGroundIds.assign(squares.size(), -1);
    m_mapBuildLocationIds.assign(squares.size(), -1);
    m_mapBuildEnvironmentIds.assign(squares.size(), -1);
    for (size_t n = 0; n < squares.size(); ++n) {
        m_mapBuildGroundIds[n] = groupId('m', squares[n]);
        m_mapBuildLocationIds[n] = groupId('l', squares[n]);
        m_mapBuildEnvironmentIds[n] = groupId('e', squares[n]);
    }
    m_mapBuildGroundData.assign(squares.size(), nullptr);
    m_mapBuildLocationData.assign(squares.size(), nullptr);
    m_mapBuildEnvironmentData.assign(squares.size(), nullptr);
    EnterRebuild(area.zoneX, area.zoneZ);
    return true;
}

const vd2lib::CoordZoneSource& Client::GetMapBuildRegionZoneSource(int32_t level, int32_t zoneX, int32_t zoneZ) const {
    static const vd2lib::CoordZoneSource unset;
    if (level < 0 || level >= BUILD_LEVELS || zoneX < 0 || zoneX >= BUILD_ZONES || zoneZ < 0 || zoneZ >= BUILD_ZONES)
        return unset;
    return m_mapBuildRegionZoneSources[shared::RebuildArea::ZoneIndex(level, zoneX, zoneZ)];
}

vd2lib::CoordGrid Client::WorldCoordToSourceCoord(const vd2lib::CoordGrid& coord) const {
    vd2lib::CoordGrid result = coord;
    if (!m_mapBuildRegionMode || !coord.InRegion()) return result;
    const int32_t zoneX = coord.GetZoneX() - (m_mapBuildOriginX >> 3);
    const int32_t zoneZ = coord.GetZoneZ() - (m_mapBuildOriginZ >> 3);
    if (uint32_t(zoneX) >= uint32_t(BUILD_ZONES) || uint32_t(zoneZ) >= uint32_t(BUILD_ZONES)) return result;
    const vd2lib::CoordZoneSource& source = GetMapBuildRegionZoneSource(coord.GetLevel(), zoneX, zoneZ);
    if (!source.IsSet()) return result;
    const int32_t tileX = coord.GetZoneTileX();
    const int32_t tileZ = coord.GetZoneTileZ();
    result.SetZoneX(source.GetZoneX());
    result.SetZoneZ(source.GetZoneZ());
    // The copy was turned by the source's rotation: turn back.
    const int32_t back = -source.GetRotation() & 3;
    result.SetZoneTileX(util::RegionRotate::DX(tileX, tileZ, back));
    result.SetZoneTileZ(util::RegionRotate::DZ(tileX, tileZ, back));
    return result;
}

void Client::SetMapBuildGroupIdsForTesting(size_t square, int32_t ground, int32_t location, int32_t environment) {
    if (square >= m_mapBuildSquares.size()) return;
    m_mapBuildGroundIds[square] = ground;
    m_mapBuildLocationIds[square] = location;
    m_mapBuildEnvironmentIds[square] = environment;
}

void Client::StartRebuild(int32_t centreZoneX, int32_t centreZoneZ, bool onlyWhenMoved) {
    if (RebuildAccepted(centreZoneX, centreZoneZ, onlyWhenMoved)) EnterRebuild(centreZoneX, centreZoneZ);
}

bool Client::RebuildAccepted(int32_t centreZoneX, int32_t centreZoneZ, bool onlyWhenMoved) const {
    if (onlyWhenMoved && centreZoneX == m_mapBuildCentreZoneX && centreZoneZ == m_mapBuildCentreZoneZ) {
        if (m_verboseLogging) LOG_INFO("Ignoring duplicate build coordinates: %i, %i", centreZoneX, centreZoneZ);
        return false;
    }
    if (!IsGameConnected()) {
        LOG_INFO("Ignoring build request while disconnected");
        return false;
    }
    return true;
}

void Client::EnterRebuild(int32_t centreZoneX, int32_t centreZoneZ) {
    if (m_verboseLogging) LOG_INFO("Got new build coordinates: %i, %i", centreZoneX, centreZoneZ);
    m_mapBuildCentreZoneX = centreZoneX;
    m_mapBuildCentreZoneZ = centreZoneZ;
    SetMainState(STATE_MAP_BUILD);
    MessageBox(LOADING_TEXT, true);
    const int32_t originX = centreZoneX * 8 - 48;
    const int32_t originZ = centreZoneZ * 8 - 48;
    const int32_t dx = originX - m_mapBuildOriginX;
    const int32_t dz = originZ - m_mapBuildOriginZ;
    m_mapBuildOriginX = originX;
    m_mapBuildOriginZ = originZ;
    ShiftBuildArea(dx, dz);
    // Projectiles and map animations are placed in the old area's
    // coordinates: they end with it. So do the queued area sounds.
    m_projectiles.clear();
    m_mapSpotAnims.clear();
    m_soundSystem.m_soundQueueCount = 0;
    m_soundSystem.m_soundQueue = {};
    for (shared_ptr<sound::TvkFX>& effect : *m_soundSystem.m_pTvkFx) effect.reset();
    m_cinemaCamera = false;
    m_camera.x -= dx * 128;
    m_camera.z -= dz * 128;
    m_focusX -= dx * 128;
    m_focusZ -= dz * 128;
    for (const std::shared_ptr<movement::CollisionMap>& map : m_collisionMaps) {
        if (map) map->Reset();
    }
}

void Client::RequestMapRebuild() {
    m_mapRebuildRequested = true;
    m_requestedUsingHeptar = m_usingHeptar;
}

void Client::SetUsingHeptar(bool use, bool immediate) {
    m_requestedUsingHeptar = use;
    if (immediate) {
        RebuildMap();
    } else {
        m_mapRebuildRequested = true;
    }
}

void Client::RebuildMap() {
    if (m_requestedUsingHeptar != m_usingHeptar) {
        m_usingHeptar = m_requestedUsingHeptar;
        ResetCache();  // cached models were built for the other renderer
    }
    StartRebuild(m_mapBuildCentreZoneX, m_mapBuildCentreZoneZ, false);
    m_mapRebuildRequested = false;
}

bool Client::MapBuildFilesReady(bool& failed) {
    Cask* maps = m_assets.GetArchive(MAPS_ARCHIVE);
    m_mapBuildPendingFiles = 0;
    bool ready = true;
    auto fetch = [&](int32_t group, CaskPacketPtr& data, const torvik3::CaskKeyWords* key) {
        if (group == -1 || data) return;
        const torvik3::CaskStatus status =
            maps != nullptr ? maps->GetFile(data, group, 0, key) : StatusMissing();
        if (data) {
            data->SetPos(0);
            return;
        }
        // A group the archive cannot give at all will not come by waiting.
        if (status == StatusMissing()) failed = true;
        ++m_mapBuildPendingFiles;
        ready = false;
    };
    for (size_t n = 0; n < m_mapBuildSquares.size(); ++n) {
        fetch(m_mapBuildGroundIds[n], m_mapBuildGroundData[n], nullptr);
        fetch(m_mapBuildLocationIds[n], m_mapBuildLocationData[n], &m_mapBuildLocationKeys[n]);
        fetch(m_mapBuildEnvironmentIds[n], m_mapBuildEnvironmentData[n], nullptr);
    }
    return ready;
}

void Client::MapBuildFailed(const char* why) {
    LOG_ERROR("Map build failed at build coordinates %i, %i: %s (%i map files outstanding)", m_mapBuildCentreZoneX,
              m_mapBuildCentreZoneZ, why, m_mapBuildPendingFiles);
    m_mapBuildWaitTicks = 0;
    // As for a lost connection: the session ends and the client reconnects
    // or logs out, instead of showing the box for ever.
    if (m_gameCon) m_gameCon->Close();
    LostCon();
}

void Client::MapBuildLoop() {
    PreventTimeout(false);
    bool failed = false;
    if (!MapBuildFilesReady(failed)) {
        m_mapBuildPhase = 1;
        ++m_mapBuildWaitTicks;
        if (failed) {
            MapBuildFailed("a map group is missing from the archive");
        } else if (m_mapBuildWaitTicks >= MAP_BUILD_WAIT_LIMIT_TICKS) {
            MapBuildFailed("map files did not arrive in time");
        }
        return;
    }
    m_mapBuildWaitTicks = 0;
    // The location model check and the scene build need the world scene and
    // the location types, which are not part of the client yet: the build
    // ends once the map files are in.
    m_mapBuildPendingLocs = 0;
    if (m_mapBuildPhase != 0) MessageBox(MapBuildBoxText(100), true);
    // Static overlays belong to the scene that is replaced.
    m_entityOverlays.DestroyAllStaticOverlays();

    bool anyEnvironment = false;
    for (const CaskPacketPtr& data : m_mapBuildEnvironmentData) anyEnvironment = anyEnvironment || data != nullptr;
    m_noEnvironmentData = !anyEnvironment;
    PreventTimeout(true);

    for (CaskPacketPtr& data : m_mapBuildGroundData) data.reset();
    for (CaskPacketPtr& data : m_mapBuildLocationData) data.reset();
    for (CaskPacketPtr& data : m_mapBuildEnvironmentData) data.reset();
    if (m_verboseLogging) LOG_INFO("done build");

    m_mapBuildCacheHints.clear();
    if (!m_mapBuildRegionMode) {
        Cask* maps = m_assets.GetArchive(MAPS_ARCHIVE);
        const int32_t lowX = (m_mapBuildCentreZoneX - 6) / 8;
        const int32_t highX = (m_mapBuildCentreZoneX + 6) / 8;
        const int32_t lowZ = (m_mapBuildCentreZoneZ - 6) / 8;
        const int32_t highZ = (m_mapBuildCentreZoneZ + 6) / 8;
        for (int32_t x = lowX - 1; x <= highX + 1; ++x) {
            for (int32_t z = lowZ - 1; z <= highZ + 1; ++z) {
                if (x >= lowX && x <= highX && z >= lowZ && z <= highZ) continue;
                m_mapBuildCacheHints.push_back(MapSquareGroupName('m', x, z));
                m_mapBuildCacheHints.push_back(MapSquareGroupName('l', x, z));
                if (maps != nullptr) {
                    maps->UpdateCacheHint(MapSquareGroupName('m', x, z).c_str());
                    maps->UpdateCacheHint(MapSquareGroupName('l', x, z).c_str());
                }
            }
        }
    }

    SetMainState(STATE_GAME);
    Send(MakeMessage(shared::ClientProt::MAP_BUILD_COMPLETE));
    DoneSlowUpdate();
    m_mapBuilt = true;
}

}  // namespace tvk::quellmark
