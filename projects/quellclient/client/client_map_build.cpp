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

namespace tvk::quellmark {

using torvik3::Cask;
using torvik3::CaskPacketPtr;
using torvik3::StatusMissing;

namespace {

constexpr int32_t MAPS_ARCHIVE = 5;
const char* const LOADING_TEXT = "Loading - please wait.";

std::string SquareName(char kind, int32_t x, int32_t z) {
    return std::string(1, kind) + std::to_string(x) + "_" + std::to_string(z);
}

}  // namespace

std::string Client::MapBuildBoxText(int32_t percent) {
    return std::string(LOADING_TEXT) + "<br>" + " (" + std::to_string(percent) + "%" + ")";
}

bool Client::RebuildPacket(bool regionMode, core::SuperPacket& packet) {
    if (regionMode) {
        // Zone-by-zone areas need the zone sources, which are not decoded yet.
        LOG_WARN("Ignoring region rebuild: region mode is not supported");
        return false;
    }
    shared::RebuildArea area;
    if (!shared::DecodeRebuildMessage(packet, area)) {
        // Keys for the wrong squares, or none, would decipher nothing.
        LOG_WARN("Ignoring rebuild message: it ends early or its keys do not match its %d map squares",
                 int(area.squares.size()));
        return false;
    }
    const int32_t zoneX = area.zoneX;
    const int32_t zoneZ = area.zoneZ;
    const std::vector<MapSquare>& squares = area.squares;
    const std::vector<std::array<int32_t, 4>>& keys = area.keys;
    Cask* maps = GetArchive(MAPS_ARCHIVE);
    auto groupId = [maps](char kind, const MapSquare& s) {
        return maps != nullptr ? int32_t(maps->GetGroupId(SquareName(kind, s.x, s.z).c_str())) : -1;
    };
    m_mapBuildRegionMode = false;
    m_mapBuildSquares = squares;
    m_mapBuildLocationKeys = keys;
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
    StartRebuild(zoneX, zoneZ, true);
    return true;
}

void Client::SetMapBuildGroupIdsForTesting(size_t square, int32_t ground, int32_t location, int32_t environment) {
    if (square >= m_mapBuildSquares.size()) return;
    m_mapBuildGroundIds[square] = ground;
    m_mapBuildLocationIds[square] = location;
    m_mapBuildEnvironmentIds[square] = environment;
}

void Client::StartRebuild(int32_t centreZoneX, int32_t centreZoneZ, bool onlyWhenMoved) {
    if (!IsGameConnected()) {
        LOG_INFO("Ignoring build request while disconnected");
        return;
    }
    if (onlyWhenMoved && centreZoneX == m_mapBuildCentreZoneX && centreZoneZ == m_mapBuildCentreZoneZ) {
        if (m_verboseLogging) LOG_INFO("Ignoring duplicate build coordinates: %i, %i", centreZoneX, centreZoneZ);
        return;
    }
    if (m_verboseLogging) LOG_INFO("Got new build coordinates: %i, %i", centreZoneX, centreZoneZ);
    m_mapBuildCentreZoneX = centreZoneX;
    m_mapBuildCentreZoneZ = centreZoneZ;
    SetMainState(STATE_MAP_BUILD);
    MessageBox(LOADING_TEXT, true);
    m_mapBuildOriginX = centreZoneX * 8 - 48;
    m_mapBuildOriginZ = centreZoneZ * 8 - 48;
    // Projectiles and map animations are placed in the old area's
    // coordinates: they end with it.
    m_projectiles.clear();
    m_mapSpotAnims.clear();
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
    Cask* maps = GetArchive(MAPS_ARCHIVE);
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
        Cask* maps = GetArchive(MAPS_ARCHIVE);
        const int32_t lowX = (m_mapBuildCentreZoneX - 6) / 8;
        const int32_t highX = (m_mapBuildCentreZoneX + 6) / 8;
        const int32_t lowZ = (m_mapBuildCentreZoneZ - 6) / 8;
        const int32_t highZ = (m_mapBuildCentreZoneZ + 6) / 8;
        for (int32_t x = lowX - 1; x <= highX + 1; ++x) {
            for (int32_t z = lowZ - 1; z <= highZ + 1; ++z) {
                if (x >= lowX && x <= highX && z >= lowZ && z <= highZ) continue;
                m_mapBuildCacheHints.push_back(SquareName('m', x, z));
                m_mapBuildCacheHints.push_back(SquareName('l', x, z));
                if (maps != nullptr) {
                    maps->UpdateCacheHint(SquareName('m', x, z).c_str());
                    maps->UpdateCacheHint(SquareName('l', x, z).c_str());
                }
            }
        }
    }

    SetMainState(STATE_GAME);
    Send(MakeMessage(17));
    DoneSlowUpdate();
    m_mapBuilt = true;
}

}  // namespace tvk::quellmark
