// The map build of main state 25: the rebuild message names the map squares
// of the new area, StartRebuild enters the state, and MapBuildLoop waits
// tick by tick until every map file is in and every location's models are
// downloaded, then builds the scene in one call and enters main state 30.
// It never blocks; a file or model that cannot arrive ends the wait after a
// bound instead of holding the client in state 25 for ever.
#include <algorithm>
#include <string>

#include "logger/logger.h"
#include "quellclient/client/client.h"
#include "quellclient/scene/build_area.h"
#include "core/assert.h"
#include "quellmark/torvik3/cask/cask.h"
#include "quellmark/torvik3/clientbuild/client_build.h"
#include "quellmark/quellrendercore/quell_render_core.h"
#include "quellmark/torvik3/dash3d/model/model_unlit.h"
#include "quellmark/torvik3/dash3d/render/heptar_model_lit_renderer.h"
#include "quellmark/torvik3/dash3d/terrain/map_rebuild_handler.h"
#include "quellmark/torvik3/dash3d/world/world.h"
#include "quellmark/torvik3/shared/rebuild_message.h"
#include "quellmark/vd2lib/movement/collision_map.h"
#include "quellmark/vd2lib/shared/region_rotate.h"

namespace tvk::quellmark {

using torvik3::Cask;
using torvik3::CaskPacketPtr;
using torvik3::StatusMissing;

namespace {

constexpr int32_t MAPS_ARCHIVE = 5;
constexpr int32_t SPRITES_ARCHIVE = 8;
const char* const LOADING_TEXT = "Loading - please wait.";

}  // namespace

// The kind letter comes first, then the square's x and z: 'm', 50 and 49 give "m50_49".
// ApplyRebuild looks group ids up by this name and MapBuildLoop hints the archive with it, so both
// depend on this exact form.
std::string BuildArea::MapSquareGroupName(char kind, int32_t x, int32_t z) {
    return std::string(1, kind) + std::to_string(x) + "_" + std::to_string(z);
}

std::string BuildArea::MapBuildBoxText(int32_t percent) {
    return std::string(LOADING_TEXT) + "<br>" + " (" + std::to_string(percent) + "%" + ")";
}

// Turns the pending counts into a percentage: files fill 0 to 50, locations 50 to 100. With at
// most 8 files seen and 6 pending, (8 - 6) * 50 / 8 shows 12%; with 40 locations and 10 pending,
// 30 * 50 / 40 + 50 shows 87%. In phase 0 the text carries no percentage.
std::string BuildArea::LoadingText() {
    if (m_mapBuildPhase == 1) {
        // The maximum is the highest pending count seen so far, raised here before the division,
        // so the result can't go below zero when more turns out to be pending.
        m_mapBuildMaxFiles = std::max(m_mapBuildMaxFiles, m_mapBuildPendingFiles);
        return MapBuildBoxText((m_mapBuildMaxFiles - m_mapBuildPendingFiles) * 50 / m_mapBuildMaxFiles);
    }
    if (m_mapBuildPhase == 2) {
        m_mapBuildMaxLocs = std::max(m_mapBuildMaxLocs, m_mapBuildPendingLocs);
        return MapBuildBoxText((m_mapBuildMaxLocs - m_mapBuildPendingLocs) * 50 / m_mapBuildMaxLocs + 50);
    }
    return LOADING_TEXT;
}

void BuildArea::ResetProgress() {
    m_mapBuildPhase = 0;
    m_mapBuildPendingFiles = 0;
    // Both maxima start at 1, not 0, because LoadingText divides by them.
    m_mapBuildMaxFiles = 1;
    m_mapBuildPendingLocs = 0;
    m_mapBuildMaxLocs = 1;
    m_mapBuildWaitTicks = 0;
}

// No rebuild for a real zone matches -1, -1, so the next one can't be dropped as a duplicate. The
// origin is left alone, and EnterRebuild still measures its shift from the old one.
void BuildArea::ForgetCentre() {
    m_centreZoneX = -1;
    m_centreZoneZ = -1;
}

void BuildArea::ApplyRebuild(const shared::RebuildArea& area) {
    // A rebuild that is not taken leaves the area it would replace as it
    // was, its squares, keys and zone sources with it.
    const bool onlyWhenMoved = area.region ? !area.force : true;
    if (!RebuildAccepted(area.zoneX, area.zoneZ, onlyWhenMoved)) return;
    const std::vector<MapSquare>& squares = area.squares;
    // With no archive each id becomes -1, which MapBuildFilesReady reads as nothing to fetch for
    // that square.
    Cask* maps = m_client.GetAssetLoader().GetAssets().GetArchive(MAPS_ARCHIVE);
    auto groupId = [maps](char kind, const MapSquare& s) {
        return maps != nullptr ? int32_t(maps->GetGroupId(MapSquareGroupName(kind, s.x, s.z).c_str())) : -1;
    };
    m_regionMode = area.region;
    // Cleared before the copy, so zones that the message leaves out, and all zones of an ordinary
    // area, are unset instead of keeping a source from the last area.
    for (vd2lib::CoordZoneSource& source : m_regionZoneSources) source.Unset();
    if (area.region) {
        for (size_t i = 0; i < area.zoneSources.size() && i < m_regionZoneSources.size(); ++i)
            m_regionZoneSources[i] = area.zoneSources[i];
    }
    m_squares = squares;
    // MapBuildFilesReady takes the key of square n by index, so the message must bring at least as
    // many keys as squares. The id and data lists below run parallel to m_squares in the same way.
    m_locationKeys = area.keys;
    m_groundIds.assign(squares.size(), -1);
    m_locationIds.assign(squares.size(), -1);
    m_environmentIds.assign(squares.size(), -1);
    for (size_t n = 0; n < squares.size(); ++n) {
        m_groundIds[n] = groupId('m', squares[n]);
        m_locationIds[n] = groupId('l', squares[n]);
        m_environmentIds[n] = groupId('e', squares[n]);
    }
    // MapBuildFilesReady skips a slot that already holds a packet, so the last area's packets must
    // go or they would be taken for the new squares' files.
    m_groundData.assign(squares.size(), nullptr);
    m_locationData.assign(squares.size(), nullptr);
    m_environmentData.assign(squares.size(), nullptr);
    // The acceptance check has already passed above, so this enters the state directly instead of
    // going through StartRebuild.
    EnterRebuild(area.zoneX, area.zoneZ);
}

const vd2lib::CoordZoneSource& BuildArea::GetRegionZoneSource(int32_t level, int32_t zoneX, int32_t zoneZ) const {
    // Callers get a reference, so indices outside the area need an object that outlives the call;
    // this shared unset source serves them, and IsSet tells it apart.
    static const vd2lib::CoordZoneSource unset;
    if (level < 0 || level >= LEVELS || zoneX < 0 || zoneX >= ZONES || zoneZ < 0 || zoneZ >= ZONES)
        return unset;
    return m_regionZoneSources[shared::RebuildArea::ZoneIndex(level, zoneX, zoneZ)];
}

// Maps a tile of a copied zone back to the place it was copied from. The coordinate comes back
// unchanged outside region mode, when it isn't in a region, when it lies beyond the built area, or
// when its zone has no source.
vd2lib::CoordGrid BuildArea::WorldCoordToSourceCoord(const vd2lib::CoordGrid& coord) const {
    vd2lib::CoordGrid result = coord;
    if (!m_regionMode || !coord.InRegion()) return result;
    const int32_t zoneX = coord.GetZoneX() - (m_originX >> 3);
    const int32_t zoneZ = coord.GetZoneZ() - (m_originZ >> 3);
    // The unsigned cast covers both ends with one comparison: a zone index of -1 becomes a huge
    // number and fails just as one past the end does.
    if (uint32_t(zoneX) >= uint32_t(ZONES) || uint32_t(zoneZ) >= uint32_t(ZONES)) return result;
    const vd2lib::CoordZoneSource& source = GetRegionZoneSource(coord.GetLevel(), zoneX, zoneZ);
    if (!source.IsSet()) return result;
    // Both tile offsets are read before the result is changed, since each turned offset depends on
    // the old x and z together.
    const int32_t tileX = coord.GetZoneTileX();
    const int32_t tileZ = coord.GetZoneTileZ();
    result.SetZoneX(source.GetZoneX());
    result.SetZoneZ(source.GetZoneZ());
    // The copy was turned by the source's rotation: turn back.
    const int32_t back = -source.GetRotation() & 3;
    // Quarter turns are undone by completing the circle: a rotation of 1 gives -1 & 3 = 3 further
    // turns, 2 gives 2, and 0 stays 0.
    result.SetZoneTileX(util::RegionRotate::DX(tileX, tileZ, back));
    result.SetZoneTileZ(util::RegionRotate::DZ(tileX, tileZ, back));
    return result;
}

void BuildArea::SetGroupIdsForTesting(size_t square, int32_t ground, int32_t location, int32_t environment) {
    if (square >= m_squares.size()) return;
    m_groundIds[square] = ground;
    m_locationIds[square] = location;
    m_environmentIds[square] = environment;
}

// Sets centre and origin by the same formula as EnterRebuild, but without entering the build state
// or shifting contents. Centre zone 402 puts the origin at 402 * 8 - 48 = 3168.
void BuildArea::SetCentreZoneForTesting(int32_t zoneX, int32_t zoneZ) {
    m_centreZoneX = zoneX;
    m_centreZoneZ = zoneZ;
    m_originX = zoneX * 8 - 48;
    m_originZ = zoneZ * 8 - 48;
}

// Rebuilds from the squares, ids and keys that the last ApplyRebuild stored. A finished build has
// released its packets, so their files are fetched again.
void BuildArea::StartRebuild(int32_t centreZoneX, int32_t centreZoneZ, bool onlyWhenMoved) {
    if (RebuildAccepted(centreZoneX, centreZoneZ, onlyWhenMoved)) EnterRebuild(centreZoneX, centreZoneZ);
}

// Changes no state, so a refused request leaves the current area untouched. The duplicate test
// looks at the centre zone alone and is skipped when onlyWhenMoved is false.
bool BuildArea::RebuildAccepted(int32_t centreZoneX, int32_t centreZoneZ, bool onlyWhenMoved) const {
    if (onlyWhenMoved && centreZoneX == m_centreZoneX && centreZoneZ == m_centreZoneZ) {
        if (m_client.GetSettings().IsVerboseLogging())
            LOG_INFO("Ignoring duplicate build coordinates: %i, %i", centreZoneX, centreZoneZ);
        return false;
    }
    if (!m_client.GetGameSession().IsConnected()) {
        LOG_INFO("Ignoring build request while disconnected");
        return false;
    }
    return true;
}

void BuildArea::EnterRebuild(int32_t centreZoneX, int32_t centreZoneZ) {
    if (m_client.GetSettings().IsVerboseLogging())
        LOG_INFO("Got new build coordinates: %i, %i", centreZoneX, centreZoneZ);
    m_centreZoneX = centreZoneX;
    m_centreZoneZ = centreZoneZ;
    m_client.GetMainStates().SetMainState(STATE_MAP_BUILD);
    m_client.MessageBox(LOADING_TEXT, true);
    // The origin is the area's low corner in tiles, six zones (48 tiles) below the corner of the
    // centre zone.
    const int32_t originX = centreZoneX * 8 - 48;
    const int32_t originZ = centreZoneZ * 8 - 48;
    // The shift must be taken before the old origin is overwritten. Moving from centre zone 400 to
    // 402 gives 16 tiles; a rebuild in place gives 0.
    const int32_t dx = originX - m_originX;
    const int32_t dz = originZ - m_originZ;
    m_originX = originX;
    m_originZ = originZ;
    highlight::HighlightManager& highlights = m_client.GetWorldEffects().GetHighlightManager();
    highlights.SaveToFiles();
    highlights.OnMapRebuild(originX, originZ, SIZE, SIZE);
    ShiftContents(dx, dz);
    MoveClientContents(dx, dz);
    for (const std::shared_ptr<movement::CollisionMap>& map : m_collisionMaps) {
        if (map) map->Reset();
    }
}

// Asks for a rebuild with the renderer now in use: the wanted renderer is set back to the current
// one, so a switch still waiting from SetUsingHeptar is given up.
void BuildArea::RequestMapRebuild() {
    m_mapRebuildRequested = true;
    m_requestedUsingHeptar = m_usingHeptar;
}

// The wanted renderer is stored first because RebuildMap compares it with the current one to
// decide whether to switch. A rebuild follows even when the two are equal.
void BuildArea::SetUsingHeptar(bool use, bool immediate) {
    m_requestedUsingHeptar = use;
    if (immediate) {
        RebuildMap();
    } else {
        m_mapRebuildRequested = true;
    }
}

BuildArea::BuildArea(Client& client) : m_client(client) {}

BuildArea::~BuildArea() {
    // The world and the render core hold plain pointers to the renderer this object owns, so they
    // are cleared before the member is destroyed. The comparisons leave a renderer set by someone
    // else in place.
    if (dash3d::world::m_modelLitRendererMw7 == m_heptarRenderer.get()) dash3d::world::m_modelLitRendererMw7 = nullptr;
    QuellRenderCore_Impl* core = QuellRenderCore_Impl::GetCore();
    if (core != nullptr && m_heptarRenderer && core->GetModelRendererResources() == m_heptarRenderer.get())
        core->SetModelRendererResources(nullptr);
}

void BuildArea::RebuildMap() {
    if (m_requestedUsingHeptar != m_usingHeptar) {
        m_usingHeptar = m_requestedUsingHeptar;
        m_client.ResetCache();  // cached models were built for the other renderer
        // The other engine draws from here: its frame rates are its own.
        m_client.ResetFPSCounter();
        if (m_usingHeptar) {
            // The renderer is made on the first switch and kept when switching away, so a later
            // switch back reuses it; the sprites archive is handed over again each time.
            if (!m_heptarRenderer) {
                // The render state the logic thread writes this frame; with
                // no render core (a run without a window) nobody reads it.
                m_heptarRenderer = std::make_unique<dash3d::HeptarModelLitRenderer>([]() -> RenderState& {
                    static RenderState detached;
                    QuellRenderCore_Impl* core = QuellRenderCore_Impl::GetCore();
                    return core != nullptr ? core->GetLogicRenderState() : detached;
                });
                // Its records go with the render resources at shut-down.
                if (QuellRenderCore_Impl* core = QuellRenderCore_Impl::GetCore())
                    core->SetModelRendererResources(m_heptarRenderer.get());
            }
            m_heptarRenderer->SetSpritesCask(m_client.GetAssetLoader().GetAssets().GetArchive(SPRITES_ARCHIVE));
            dash3d::world::m_modelLitRendererMw7 = m_heptarRenderer.get();
        } else {
            dash3d::world::m_modelLitRendererMw7 = nullptr;
        }
    }
    // Model loading and the model-cache keys follow the renderer from here on.
    dash3d::g_usingHeptar = m_usingHeptar;
    // The centre hasn't moved, so onlyWhenMoved must be false or RebuildAccepted would drop this
    // as a duplicate.
    StartRebuild(m_centreZoneX, m_centreZoneZ, false);
    m_mapRebuildRequested = false;
}

// Tries every outstanding file instead of stopping at the first gap, so one tick asks for all of
// them and the pending count is complete. The flag failed is set here but not cleared; the caller
// must start it at false.
bool BuildArea::MapBuildFilesReady(bool& failed) {
    Cask* maps = m_client.GetAssetLoader().GetAssets().GetArchive(MAPS_ARCHIVE);
    m_mapBuildPendingFiles = 0;
    bool ready = true;
    auto fetch = [&](int32_t group, CaskPacketPtr& data, const torvik3::CaskKeyWords* key) {
        // An id of -1 means the square has no such file, and a packet got on an earlier tick is
        // kept.
        if (group == -1 || data) return;
        const torvik3::CaskStatus status =
            maps != nullptr ? maps->GetFile(data, group, 0, key) : StatusMissing();
        if (data) {
            // Later readers assert that a packet stands at its start.
            data->SetPos(0);
            return;
        }
        // A group the archive cannot give at all will not come by waiting.
        if (status == StatusMissing()) failed = true;
        ++m_mapBuildPendingFiles;
        ready = false;
    };
    for (size_t n = 0; n < m_squares.size(); ++n) {
        fetch(m_groundIds[n], m_groundData[n], nullptr);
        // Location files are the ones read with a key; ground and environment pass none.
        fetch(m_locationIds[n], m_locationData[n], &m_locationKeys[n]);
        fetch(m_environmentIds[n], m_environmentData[n], nullptr);
    }
    return ready;
}

void BuildArea::MapBuildFailed(const char* why) {
    LOG_ERROR("Map build failed at build coordinates %i, %i: %s (%i map files outstanding)", m_centreZoneX,
              m_centreZoneZ, why, m_mapBuildPendingFiles);
    m_mapBuildWaitTicks = 0;
    // As for a lost connection: the session ends and the client reconnects
    // or logs out, instead of showing the box for ever.
    m_client.GetGameSession().DropConnectionAsLost();
}

// Sums what CheckLocations reports over all location files, which feeds the second half of the
// progress text. It runs again on each waiting tick, so the position is put back after every read.
bool BuildArea::MapBuildLocationsReady() {
    m_mapBuildPendingLocs = 0;
    for (size_t n = 0; n < m_squares.size(); ++n) {
        const CaskPacketPtr& data = m_locationData[n];
        if (!data) continue;
        TVK_ASSERT_MSG(data->GetPos() == 0, "m_mapBuildLocationData[n]->GetPos() == 0");
        // In region mode zones are copied from squares that may lie anywhere on the map, so a
        // square's own offset from the origin doesn't say where its locations will stand; a fixed
        // offset is passed instead.
        const int32_t dx = m_regionMode ? 10 : SquareOffsetX(n), dz = m_regionMode ? 10 : SquareOffsetZ(n);
        m_mapBuildPendingLocs += ClientBuild::CheckLocations(*data, dx, dz);
        data->SetPos(0);
    }
    return m_mapBuildPendingLocs == 0;
}

void BuildArea::MapBuildLoop() {
    m_client.GetGameSession().PreventTimeout(false);
    bool failed = false;
    if (!MapBuildFilesReady(failed)) {
        m_mapBuildPhase = 1;
        ++m_mapBuildWaitTicks;
        // A missing group ends the wait on this tick; files that are merely late get the full
        // limit.
        if (failed) {
            MapBuildFailed("a map group is missing from the archive");
        } else if (m_mapBuildWaitTicks >= MAP_BUILD_WAIT_LIMIT_TICKS) {
            MapBuildFailed("map files did not arrive in time");
        }
        return;
    }
    if (!MapBuildLocationsReady()) {
        // Tested before the phase is set to 2, so the count restarts just once and the models get
        // a full limit of their own, whatever the files used up.
        if (m_mapBuildPhase != 2) m_mapBuildWaitTicks = 0;
        m_mapBuildPhase = 2;
        if (++m_mapBuildWaitTicks >= MAP_BUILD_WAIT_LIMIT_TICKS) MapBuildFailed("location models did not arrive in time");
        return;
    }
    m_mapBuildWaitTicks = 0;
    // Phase 0 means that nothing had to be waited for, so no percentage was due. Otherwise 100% is
    // shown before BuildScene, which runs to its end in one call.
    if (m_mapBuildPhase != 0) m_client.MessageBox(MapBuildBoxText(100), true);
    BuildScene();
    SendWindowedAfterBuild();

    // Released only after BuildScene has read them. The group ids stay, so a rebuild in place can
    // fetch the files again.
    for (CaskPacketPtr& data : m_groundData) data.reset();
    for (CaskPacketPtr& data : m_locationData) data.reset();
    for (CaskPacketPtr& data : m_environmentData) data.reset();
    if (m_client.GetSettings().IsVerboseLogging()) LOG_INFO("done build");

    // Names the ring of squares just outside the area. For centre zone 402 the area covers squares
    // 396 / 8 = 49 to 408 / 8 = 51, so the loop runs from 48 to 52 and skips the inner nine,
    // leaving 16 squares with two names apiece. A region's squares needn't be neighbours, so its
    // list stays empty.
    m_cacheHints.clear();
    if (!m_regionMode) {
        Cask* maps = m_client.GetAssetLoader().GetAssets().GetArchive(MAPS_ARCHIVE);
        const int32_t lowX = (m_centreZoneX - 6) / 8;
        const int32_t highX = (m_centreZoneX + 6) / 8;
        const int32_t lowZ = (m_centreZoneZ - 6) / 8;
        const int32_t highZ = (m_centreZoneZ + 6) / 8;
        for (int32_t x = lowX - 1; x <= highX + 1; ++x) {
            for (int32_t z = lowZ - 1; z <= highZ + 1; ++z) {
                if (x >= lowX && x <= highX && z >= lowZ && z <= highZ) continue;
                m_cacheHints.push_back(MapSquareGroupName('m', x, z));
                m_cacheHints.push_back(MapSquareGroupName('l', x, z));
                if (maps != nullptr) {
                    maps->UpdateCacheHint(MapSquareGroupName('m', x, z).c_str());
                    maps->UpdateCacheHint(MapSquareGroupName('l', x, z).c_str());
                }
            }
        }
    }

    // The version-7 engine draws the ground as terrain of its own.
    Cask* sprites = m_client.GetAssetLoader().GetAssets().GetArchive(SPRITES_ARCHIVE);
    if (m_usingHeptar && m_heptarRenderer && sprites != nullptr)
        heptar::MapRebuildHandler_LogicThread::HandleRebuild(GetScene(), vd2lib::CoordGrid(0, m_originX, m_originZ),
                                                            *sprites, m_heptarRenderer->GetRenderState());

    m_client.GetMainStates().SetMainState(STATE_GAME);
    // Counterpart of ClientBuild::Init in BuildScene; it must come after that call, which still
    // reads minusedlevel when filling the base level.
    ClientBuild::Quit();
    SendMapBuilt();
    m_mapBuilt = true;
}

}  // namespace tvk::quellmark
