/*
 * Builds a scene once from the fixture's description and then draws it from one fixed camera. The
 * constructor sorts the description's files into records, models and map squares, hands the
 * records to the static floor and location types, and loads the squares into a world and its
 * collision maps. A caller checks ok, calls PrepareView for its frame size, then calls Draw once a
 * frame. The record types and the builder's ground heights are shared by the whole process, so two
 * scenes alive at once would disturb each other.
 */
#pragma once
// The run fixture's area as the map builder builds it, for the frame
// benchmarks of the run world: the software frame and the classic GPU one
// draw the same scene from the same camera.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cachegen/fixture_source.h"
#include "cachegen/worldmap_fixture_files.h"
#include "quellmark/torvik3/core/bytepacking/packet.h"
#include "quellmark/torvik3/clientbuild/client_build.h"
#include "quellmark/torvik3/dash3d/raster/pix3d.h"
#include "quellmark/torvik3/dash3d/world/world.h"
#include "quellmark/vd2lib/configdecoder/flo_type.h"
#include "quellmark/vd2lib/configdecoder/flu_type.h"
#include "quellmark/vd2lib/configdecoder/loc_type.h"
#include "quellmark/vd2lib/configdecoder/tests/config_archive.h"
#include "quellmark/vd2lib/configdecoder/tests/model_archive.h"
#include "quellmark/vd2lib/movement/collision_map.h"
#include "testworld/world_script.h"

namespace tvk::bench {

// The run fixture's area as the map builder builds it: the four squares'
// ground and locations from the description, with its floor, location and
// model records.
class FixtureScene {
public:
    FixtureScene() {
        namespace cfg = tvk::quellmark::configdecoder;
        using tvk::cachegen::Bytes;
        tvk::cachegen::AddWorldmapFixtureFileKinds();
        tvk::cachegen::FixtureSource source;
        std::string error;
        // The error text is dropped: a caller learns of a failed read only from ok staying false.
        if (!tvk::cachegen::ReadFixtureSourceFile(TVK_RUN_FIXTURE_DESCRIPTION, source, error)) return;
        std::map<int, std::vector<Bytes>> config;
        std::map<int, Bytes> models;
        std::map<std::string, Bytes> squares;
        for (const auto& archive : source.archives)
            for (const auto& group : archive.groups) {
                // Guards the files[0] reads below.
                if (group.files.empty()) continue;
                // The records go in by their order in the description, since push_back carries
                // only the data.
                if (archive.id == 2 && (group.id == cfg::FluType::CONFIG_GROUP || group.id == cfg::FloType::CONFIG_GROUP ||
                                        group.id == cfg::LocType::CONFIG_GROUP))
                    for (const auto& file : group.files) config[group.id].push_back(file.data);
                if (archive.id == 7 && group.id > 0) models[group.id] = group.files[0].data;
                if (archive.id == 5 && group.name) squares[*group.name] = group.files[0].data;
            }
        m_config = std::make_unique<cfg::test::ConfigArchive>(config);
        m_models = std::make_unique<cfg::test::ModelArchive>(models);
        cfg::FluType::Init(m_config->archive);
        cfg::FloType::Init(m_config->archive);
        cfg::LocType::Init(m_config->archive, m_models->archive, false);
        CB::Init();
        m_world.ResetMap();
        // The ground of all four squares goes in before the first location, so a location at a
        // square's border already has its neighbour's ground. The names run from "m49_49" to
        // "m50_50", then from "l49_49" to "l50_50".
        for (int pass = 0; pass < 2; ++pass)
            for (int sx = 49; sx <= 50; ++sx)
                for (int sz = 49; sz <= 50; ++sz) {
                    const std::string name = std::string(pass == 0 ? "m" : "l") + std::to_string(sx) + "_" +
                                             std::to_string(sz);
                    const auto it = squares.find(name);
                    // One missing square gives up the whole scene: FinishBuild is not reached and
                    // ok stays false, even if other squares are already loaded.
                    if (it == squares.end()) return;
                    tvk::quellmark::GamePacket p(it->second);
                    // The square's corner in tiles from the scene's base; square 49 starts at tile
                    // 3136. Two squares span 128 tiles and the map holds 104, so some of their
                    // tiles lie outside it.
                    const int32_t x = sx * 64 - tvk::testworld::WorldScript::BASE_X, z = sz * 64 - tvk::testworld::WorldScript::BASE_Z;
                    if (pass == 0) CB::LoadGround(p, x, z, tvk::testworld::WorldScript::BASE_X, tvk::testworld::WorldScript::BASE_Z, m_maps);
                    else m_locations += int(CB::LoadLocations(p, x, z, m_world, m_maps, 1).size());
                }
        CB::FinishBuild(m_world, m_maps, true);
        ok = true;
    }
    // Runs after an early return too. The record types are static and were given archives this
    // object owns, so they must let go before m_models and m_config are destroyed.
    ~FixtureScene() {
        namespace cfg = tvk::quellmark::configdecoder;
        cfg::LocType::Init(nullptr, nullptr, false);
        cfg::FloType::Init(nullptr);
        cfg::FluType::Init(nullptr);
    }
    // The visibility tables of a frame of that size, as the follow camera's
    // pitches and distances make them.
    static void PrepareView(int32_t width, int32_t height) {
        constexpr int32_t kViewHeight = 334;
        const auto& sine = tvk::quellmark::dash3d::Pix3D::GetSinTable();
        std::vector<int32_t> baseY(9);
        // Nine pitches from 143 to 399, each with the distance Draw uses, pitch * 3 + 600: 1029
        // for the first, 1797 for the last. Each entry is the camera's height above its focus.
        for (int32_t i = 0; i < 9; ++i) {
            const int32_t angle = 143 + 32 * i;
            baseY[size_t(i)] = int32_t((int64_t(sine[size_t(angle)]) * (angle * 3 + 600)) >> 16);
        }
        // The width is scaled to the fixed view height, keeping the frame's shape: 765 x 503 gives
        // 507 x 334. The height must not be zero.
        tvk::quellmark::dash3d::world::ResetVisCalc(baseY, 500, 800, width * kViewHeight / height, kViewHeight);
    }
    // The frame the follow camera sees of the player's tile from the south.
    void Draw(tvk::quellmark::dash3d::SceneRenderer& renderer) {
        constexpr int32_t kPitch = 300, kYaw = 0, kFocusY = -60;
        const auto& sine = tvk::quellmark::dash3d::Pix3D::GetSinTable();
        const auto& cosine = tvk::quellmark::dash3d::Pix3D::GetCosTable();
        const int32_t distance = kPitch * 3 + 600;
        // A tile is 128 units wide and the 64 puts the focus at its centre: 10 tiles from the base
        // gives 1344.
        const int32_t x = (tvk::testworld::WorldScript::PLAYER_X - tvk::testworld::WorldScript::BASE_X) * 128 + 64;
        // Smaller y is higher, so the camera's rise is subtracted. With yaw 0 the pull back is
        // along z alone, and x stays the player's.
        const int32_t y = kFocusY - int32_t((int64_t(sine[kPitch]) * distance) >> 16);
        const int32_t z = (tvk::testworld::WorldScript::PLAYER_Z - tvk::testworld::WorldScript::BASE_Z) * 128 + 64 -
                          int32_t((int64_t(cosine[kPitch]) * distance) >> 16);
        m_world.PrepRender(x, y, z, kPitch, kYaw, 3);
        // The cycle number goes up before each call, so no two frames of a scene share one; the
        // first is 1.
        m_world.Render(renderer, x, y, z, kPitch, kYaw, 3, ++m_cycle);
    }
    int Locations() const { return m_locations; }
    // Set only as the constructor's last step.
    bool ok = false;

private:
    using CB = tvk::quellmark::ClientBuild;
    std::unique_ptr<tvk::quellmark::configdecoder::test::ConfigArchive> m_config;
    std::unique_ptr<tvk::quellmark::configdecoder::test::ModelArchive> m_models;
    tvk::quellmark::dash3d::world m_world {4, 104, 104, 25, CB::m_groundh, nullptr};
    tvk::quellmark::movement::CollisionMap m_collision[4] = {{104, 104}, {104, 104}, {104, 104}, {104, 104}};
    // These point into this object. The unique_ptr members and the declared destructor leave the
    // class without copy or move, so the pointers stay valid.
    tvk::quellmark::movement::CollisionMap* m_maps[4] = {&m_collision[0], &m_collision[1], &m_collision[2],
                                                         &m_collision[3]};
    int m_locations = 0;
    int32_t m_cycle = 0;
};

}  // namespace tvk::bench
