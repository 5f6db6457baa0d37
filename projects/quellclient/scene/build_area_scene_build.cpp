// The one-call scene build of main state 25, once every map file and
// location model is in: the scene and collision maps cleared, ground and
// locations of whole squares or of copied zones, the environment, the
// finished build, the placed locations announced, the base level filled,
// the ground objects shown again and the pending location changes
// corrected against the new scene.
#include "logger/logger.h"
#include "quellclient/client/client.h"
#include "quellclient/overlays/entity_overlays.h"
#include "quellclient/scene/build_area.h"
#include "quellclient/sound/bgsound.h"
#include "quellmark/torvik3/cask/cask.h"
#include "quellmark/torvik3/clientbuild/client_build.h"
#include "quellmark/torvik3/clientbuild/loc_info.h"
#include "quellmark/torvik3/dash3d/world/world.h"
#include "quellmark/vd2lib/configdecoder/loc_type.h"
#include "quellmark/vd2lib/movement/collision_map.h"

namespace tvk::quellmark {

using torvik3::CaskPacketPtr;

// Tile offset of a square's low corner from the area's origin, with 64 tiles to a square. For
// origin 3168, square 50 starts at 3200 - 3168 = 32, while square 49 gives -32: a square may begin
// before the area and reach into it.
int32_t BuildArea::SquareOffsetX(size_t square) const { return m_squares[square].x * 64 - m_originX; }
int32_t BuildArea::SquareOffsetZ(size_t square) const { return m_squares[square].z * 64 - m_originZ; }

namespace {

// Every use reads a map file from its start and leaves it there.
template <class Use>
void UseFromStart(const CaskPacketPtr& data, const char* what, Use use) {
    TVK_ASSERT_MSG(data->GetPos() == 0, "%s", what);
    use(*data);
    // In region mode one packet is read for many zones, so without this the next use would fail
    // the assertion above.
    data->SetPos(0);
}

}  // namespace

// Clears the old scene, loads ground, locations and environment, finishes the build, and only then
// tells the rest of the client about the result. MapBuildLoop calls it once nothing is pending, so
// an empty packet slot here means that the square has no such file.
void BuildArea::BuildScene() {
    // The last area's ambient sounds go with it; the new area's locations
    // add theirs.
    bgsound::Reset();
    const bool verbose = m_client.GetSettings().IsVerboseLogging();
    auto step = [verbose](const char* line) {
        if (verbose) LOG_INFO("%s", line);
    };
    dash3d::world& scene = GetScene();
    movement::CollisionMap* maps[LEVELS];
    for (int32_t level = 0; level < LEVELS; ++level) maps[level] = &GetCollisionMap(level);

    scene.ResetMap();
    for (movement::CollisionMap* map : maps) map->Reset();
    ClientBuild::ResetMapL();
    m_client.GetEntityOverlays().DestroyAllStaticOverlays();
    step("clientbuild init");
    ClientBuild::Init();
    // Repeated between the long stages, because no tick of MapBuildLoop comes round until this
    // call returns.
    m_client.GetGameSession().PreventTimeout(true);

    // Gathers the locations from all the load calls, so that they can be announced together once
    // the build is finished instead of while it is half done.
    std::vector<LocInfo> placed;
    auto keep = [&placed](std::vector<LocInfo>&& more) {
        placed.insert(placed.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    };
    // Read once, so every location of this build is loaded with the same cycle.
    const int32_t cycle = m_client.GetGameSession().GetLoopCycle();
    if (!m_regionMode) {
        step("loading ground");
        for (size_t n = 0; n < m_squares.size(); ++n) {
            if (!m_groundData[n]) continue;
            UseFromStart(m_groundData[n], "m_mapBuildGroundData[n]->GetPos() == 0", [&](GamePacket& p) {
                ClientBuild::LoadGround(p, SquareOffsetX(n), SquareOffsetZ(n), m_originX, m_originZ, maps);
            });
        }
        // Comes after all ground files are in, and covers whole squares of 64 by 64 tiles that
        // have no ground file. Centres beyond zone 799 in z skip it.
        if (m_centreZoneZ <= 799) {
            for (size_t n = 0; n < m_squares.size(); ++n)
                if (!m_groundData[n]) ClientBuild::FadeAdjacent(SquareOffsetX(n), SquareOffsetZ(n), 64, 64);
        }
        m_client.GetGameSession().PreventTimeout(true);
        step("loading locations");
        for (size_t n = 0; n < m_squares.size(); ++n) {
            if (!m_locationData[n]) continue;
            UseFromStart(m_locationData[n], "m_mapBuildLocationData[n]->GetPos() == 0", [&](GamePacket& p) {
                keep(ClientBuild::LoadLocations(p, SquareOffsetX(n), SquareOffsetZ(n), scene, maps, cycle));
            });
        }
    } else {
        // The first square of the list that is the source's and has data.
        auto sourceData = [this](const std::vector<CaskPacketPtr>& data, const vd2lib::CoordZoneSource& source) {
            // A square is eight zones wide, so shifting a zone by 3 gives its square: zone 403
            // lies in square 50. A null packet comes back when no listed square matches or the
            // match has no file.
            for (size_t n = 0; n < m_squares.size(); ++n)
                if (data[n] && m_squares[n].x == source.GetZoneX() >> 3 && m_squares[n].z == source.GetZoneZ() >> 3)
                    return data[n];
            return CaskPacketPtr();
        };
        step("loading regionmode ground");
        for (int32_t level = 0; level < LEVELS; ++level) {
            for (int32_t x = 0; x < ZONES; ++x) {
                for (int32_t z = 0; z < ZONES; ++z) {
                    const vd2lib::CoordZoneSource& source = GetRegionZoneSource(level, x, z);
                    const CaskPacketPtr data = source.IsSet() ? sourceData(m_groundData, source) : CaskPacketPtr();
                    // Covers two cases alike: a zone with no source, and one whose source square
                    // has no ground file.
                    if (!data) {
                        ClientBuild::AutoGroundRegion(level, x * 8, z * 8);
                        continue;
                    }
                    UseFromStart(data, "packet->GetPos() == 0", [&](GamePacket& p) {
                        // The masked values are the zone's tile offset inside its square: zone 403
                        // gives 3224 & 0x38 = 24, its fourth zone. The later differences lead from
                        // scene tiles to source tiles: with that source at x = 5 the offset is
                        // (403 - 5) * 8 = 3184, and scene tile 40 comes from tile 3224.
                        ClientBuild::LoadGroundRegion(p, level, x * 8, z * 8, source.GetLevel(),
                                                      (source.GetZoneX() * 8) & 0x38, (source.GetZoneZ() * 8) & 0x38,
                                                      source.GetRotation(), (source.GetZoneX() - x) * 8,
                                                      (source.GetZoneZ() - z) * 8, maps);
                    });
                }
            }
        }
        // Level 0 alone decides here, and the patch is one zone of 8 by 8 tiles instead of a whole
        // square.
        for (int32_t x = 0; x < ZONES; ++x)
            for (int32_t z = 0; z < ZONES; ++z)
                if (!GetRegionZoneSource(0, x, z).IsSet()) ClientBuild::FadeAdjacent(x * 8, z * 8, 8, 8);
        m_client.GetGameSession().PreventTimeout(true);
        step("loading regionmode locations");
        for (int32_t level = 0; level < LEVELS; ++level) {
            for (int32_t x = 0; x < ZONES; ++x) {
                for (int32_t z = 0; z < ZONES; ++z) {
                    const vd2lib::CoordZoneSource& source = GetRegionZoneSource(level, x, z);
                    // Unlike ground, locations have no fallback: a zone without a source or a
                    // location file just stays empty of them.
                    if (!source.IsSet()) continue;
                    const CaskPacketPtr data = sourceData(m_locationData, source);
                    if (!data) continue;
                    UseFromStart(data, "packet->GetPos() == 0", [&](GamePacket& p) {
                        keep(ClientBuild::LoadLocationsRegion(
                            p, level, x * 8, z * 8, source.GetLevel(), (source.GetZoneX() * 8) & 0x38,
                            (source.GetZoneZ() * 8) & 0x38, source.GetRotation(), scene, maps, cycle));
                    });
                }
            }
        }
    }

    bool anyEnvironment = false;
    for (size_t n = 0; n < m_squares.size(); ++n) {
        if (!m_environmentData[n]) continue;
        anyEnvironment = true;
        UseFromStart(m_environmentData[n], "m_mapBuildEnvironmentData[n]->GetPos() == 0", [&](GamePacket& p) {
            ClientBuild::LoadEnvironmentSettings(p, SquareOffsetX(n), SquareOffsetZ(n));
        });
    }
    // One environment file anywhere in the area is enough to clear this flag.
    m_noEnvironmentData = !anyEnvironment;

    m_client.GetGameSession().PreventTimeout(true);
    step("finishing map");
    // The last argument is false when the heptar renderer is in use; its terrain is made later, by
    // HandleRebuild in MapBuildLoop.
    ClientBuild::FinishBuild(scene, maps, !m_usingHeptar);
    m_client.GetGameSession().PreventTimeout(true);
    // Must follow FinishBuild, so that whatever reacts to a location meets the finished scene.
    OnLoadLocations(placed);
    // The new scene's tiles take their stored highlights, and an instanced
    // region's copies of stored places theirs.
    highlight::HighlightManager& highlights = m_client.GetWorldEffects().GetHighlightManager();
    for (int32_t level = 0; level < LEVELS; ++level)
        for (int32_t x = 0; x < SIZE; ++x)
            for (int32_t z = 0; z < SIZE; ++z) highlights.OnTileAdded(level, x, z);
    if (m_regionMode) highlights.RebuildRegionHighlights();
    // Low-memory mode starts from the lowest level that ClientBuild reports as used; otherwise the
    // base is level 0.
    scene.FillBaseLevel(m_client.GetSettings().GetLowMem() ? ClientBuild::minusedlevel : 0);

    step("adding objects to map");
    // Goes over every tile of the area, but the object trigger runs for the current level alone.
    for (int32_t x = 0; x < SIZE; ++x) {
        for (int32_t z = 0; z < SIZE; ++z) {
            ShowObject(x, z);
            RunUpdateObjStackTrigger(m_client.GetBuildArea().GetCurrentLevel(), x, z);
        }
    }
    step("correcting location changes");
    LocChangePostBuildCorrect();
    configdecoder::LocType::m_mc1.Reset();
}

// Sounds are added just for set entries whose type has one, while OnLoadLocation gets every entry,
// set or not.
void BuildArea::OnLoadLocations(const std::vector<LocInfo>& placed) {
    for (const LocInfo& info : placed) {
        const shared_ptr<configdecoder::LocType>& type = info.GetLocType();
        if (info.IsSet() && type && type->HasBgSound())
            bgsound::AddSound(info.GetLevel(), info.GetX(), info.GetZ(), type, info.GetRotate());
        OnLoadLocation(info);
    }
}

void BuildArea::LocChangePostBuildCorrect() {
    // A change for a while ends with the build; one laid over a lasting
    // change leaves that one, placed again as every lasting change is.
    for (auto it = m_locChanges.begin(); it != m_locChanges.end();) {
        // An endDelay of -1 marks a lasting change. It is tested again below, so an entry survives
        // only if it was lasting already or BackToLasting made it so; a timed change with nothing
        // beneath it is erased.
        if (it->endDelay != -1 && it->keepsLasting) it->BackToLasting();
        if (it->endDelay != -1) {
            it = m_locChanges.erase(it);
            continue;
        }
        // The delay is dropped and LocChangeSetOld runs again, because the scene these changes
        // were laid over has been replaced.
        it->startDelay = 0;
        LocChangeSetOld(*it);
        ++it;
    }
}

}  // namespace tvk::quellmark
