#pragma once
// The run fixture's village as the client builds it: the floors and the
// ground of the map squares read from the test world's description
// (cachegen's reader gives the bytes the world serves), loaded and finished
// by the client's map builder into a scene of the build area the client
// has around zone (400, 400). The floor types and the builder's state are
// the process's own; the village puts them back when it goes.
#include <gtest/gtest.h>

#include <json/reader.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cachegen/map_square_encoder.h"
#include "quellmark/torvik3/clientbuild/client_build.h"
#include "quellmark/torvik3/dash3d/world/world.h"
#include "quellmark/vd2lib/configdecoder/flo_type.h"
#include "quellmark/vd2lib/configdecoder/flu_type.h"
#include "quellmark/vd2lib/configdecoder/tests/config_archive.h"
#include "quellmark/vd2lib/movement/collision_map.h"

namespace tvk::quellmark::dash3d::test {

class VillageScene {
public:
    // The build area's south-west tile: squares 49 and 50 each way.
    static constexpr int32_t kOrigin = 400 * 8 - 48;

    ~VillageScene() {
        m_scene.reset();
        configdecoder::FluType::Init(nullptr);
        configdecoder::FloType::Init(nullptr);
        ClientBuild::Init();
    }

    // Fails the calling test when the description does not give the village.
    void Load(const char* descriptionPath) {
        Json::Value description;
        {
            std::ifstream in(descriptionPath);
            Json::CharReaderBuilder reader;
            std::string errors;
            ASSERT_TRUE(Json::parseFromStream(reader, in, &description, &errors)) << errors;
        }
        auto archive = [&](int id) -> const Json::Value& {
            for (const Json::Value& a : description["archives"])
                if (a["id"].asInt() == id) return a;
            ADD_FAILURE() << "no archive " << id;
            return Json::Value::nullRef;
        };
        auto bytesOf = [&](const Json::Value& file, const std::string& where) {
            std::vector<uint8_t> out;
            std::string error;
            EXPECT_TRUE(cachegen::ReadMapFile(file["map"], where, out, error)) << error;
            return out;
        };
        // Floors: the config archive's underlay and overlay groups.
        std::map<int, std::vector<cachegen::Bytes>> floors;
        for (const Json::Value& group : archive(2)["groups"]) {
            const int id = group["id"].asInt();
            if (id != configdecoder::FluType::CONFIG_GROUP && id != configdecoder::FloType::CONFIG_GROUP) continue;
            for (const Json::Value& file : group["files"]) floors[id].push_back(bytesOf(file, "floor"));
        }
        ASSERT_EQ(floors.size(), 2u);
        m_config = std::make_unique<configdecoder::test::ConfigArchive>(floors);
        ASSERT_TRUE(m_config->ok);
        configdecoder::FluType::Init(m_config->archive);
        configdecoder::FloType::Init(m_config->archive);
        ClientBuild::Init();

        movement::CollisionMap* maps[4] = {&m_collision[0], &m_collision[1], &m_collision[2], &m_collision[3]};
        for (const Json::Value& group : archive(5)["groups"]) {
            int sx = 0, sz = 0;
            const std::string name = group.get("name", "").asString();
            if (std::sscanf(name.c_str(), "m%d_%d", &sx, &sz) != 2) continue;
            // Only the squares the build area reaches.
            if (sx * 64 - kOrigin <= -64 || sx * 64 - kOrigin >= 104 || sz * 64 - kOrigin <= -64 ||
                sz * 64 - kOrigin >= 104)
                continue;
            const std::vector<uint8_t> ground = bytesOf(group["files"][0], name);
            GamePacket packet(ground);
            EXPECT_TRUE(ClientBuild::LoadGround(packet, sx * 64 - kOrigin, sz * 64 - kOrigin, kOrigin, kOrigin, maps))
                << sx << "_" << sz;
            m_loaded.insert({sx, sz});
        }
        ASSERT_EQ(m_loaded, (std::set<std::pair<int, int>>{{49, 49}, {49, 50}, {50, 49}, {50, 50}}));
        m_scene = std::make_unique<world>(4, 104, 104, 25, ClientBuild::m_groundh, nullptr);
        ClientBuild::FinishBuild(*m_scene, maps, true);
    }

    world& Scene() { return *m_scene; }
    const std::set<std::pair<int, int>>& Loaded() const { return m_loaded; }

private:
    std::unique_ptr<configdecoder::test::ConfigArchive> m_config;
    movement::CollisionMap m_collision[4] = {{104, 104}, {104, 104}, {104, 104}, {104, 104}};
    std::set<std::pair<int, int>> m_loaded;
    std::unique_ptr<world> m_scene;
};

}  // namespace tvk::quellmark::dash3d::test
