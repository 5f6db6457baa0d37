#pragma once
// The run fixture's village in the newer store, served by the test world to
// the real builder's workers, with water type 5 as the map's default water:
// what the world's and its entities' tests build their squares from.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "cachegen/fixture_source.h"
#include "cachegen/worldmap_fixture_files.h"
#include "game/marrow5/assetbuilder/tests/engine_builder_fixture.h"
#include "graphics/marrow7/materials/material_manager.h"
#include "quellmark/torvik3/clientbuild/client_build.h"

namespace tvk::game {

class VillageFixture : public tvk::test::EngineBuilderFixture {
protected:
    static constexpr int DEFAULT_WATER_TYPE = 5;

    // Serves the description's config, maps, location config and models;
    // `adjust` may change the archives before they are served, and the
    // extra config groups are loaded on demand beside the ground's, the
    // packed ones kept whole (they tell a missing record from a default one).
    void StartVillage(bool withholdWater, const std::function<void(tvk::test::EngineArchives&)>& adjust = {},
                      const std::vector<const CaskConfigGroup*>& extraGroups = {},
                      const std::vector<const CaskConfigGroup*>& packedGroups = {}) {
        cachegen::AddWorldmapFixtureFileKinds();
        cachegen::SetGeneratedGroundHeight([](int32_t x, int32_t z) {
            return quellmark::ClientBuild::PerlinNoise(x + 932731, z + 556238);
        });
        cachegen::FixtureSource source;
        std::string error;
        const bool read = cachegen::ReadFixtureSourceFile(TVK_RUN_FIXTURE_DESCRIPTION, source, error);
        cachegen::SetGeneratedGroundHeight(nullptr);
        ASSERT_TRUE(read) << error;
        tvk::test::EngineArchives archives = tvk::test::BaseEngineArchives();
        for (const CaskArchiveSettings* a : {CaskArchive::CASK_CONFIG, CaskArchive::CASK_MAPS,
                                             CaskArchive::CASK_CONFIG_LOC, CaskArchive::CASK_MODELSMW7}) {
            const auto found = std::find_if(source.archives.begin(), source.archives.end(),
                                            [&](const cachegen::SourceArchive& s) { return s.id == int32_t(a->GetArchiveID()); });
            ASSERT_NE(found, source.archives.end()) << a->GetArchiveID();
            cachegen::CaskFixtureArchive& served = archives[uint8_t(a->GetArchiveID())];
            served.groups.clear();
            for (const cachegen::SourceGroup& g : found->groups) {
                cachegen::CaskFixtureGroup group{.id = uint32_t(g.id), .fileIds = {}, .files = {}};
                for (const cachegen::SourceFile& f : g.files) {
                    group.fileIds.push_back(uint32_t(f.id));
                    group.files.push_back(f.data);
                }
                served.groups.push_back(group);
            }
        }
        if (adjust) adjust(archives);
        cachegen::CaskFixtureArchive& config = archives[ConfigArchive()];
        config.groups.push_back({.id = CaskConfigGroup::WATERTYPE->GetGroupID(),
                                 .fileIds = {uint32_t(DEFAULT_WATER_TYPE)},
                                 .files = {{0}}});
        std::sort(config.groups.begin(), config.groups.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
        for (cachegen::CaskFixtureGroup& g : archives[uint8_t(CaskArchive::CASK_DEFAULTS->GetArchiveID())].groups) {
            if (g.id == uint32_t(DefaultsGroup::MAP)) g.files = {{10, 0, uint8_t(DEFAULT_WATER_TYPE), 0}};
        }
        configtype::ConfigTypeListContainerStrategyArray strategies{};
        strategies.fill(configtype::NOT_LOADED);
        for (const CaskConfigGroup* g : {CaskConfigGroup::FLUTYPE, CaskConfigGroup::FLOTYPE, CaskConfigGroup::LOCTYPE,
                                         CaskConfigGroup::WATERTYPE})
            strategies[g->GetGroupID()] = configtype::NO_PRELOAD;
        for (const CaskConfigGroup* g : extraGroups) strategies[g->GetGroupID()] = configtype::NO_PRELOAD;
        for (const CaskConfigGroup* g : packedGroups) strategies[g->GetGroupID()] = configtype::PRELOAD_PACKED;
        ASSERT_NO_FATAL_FAILURE(StartStore(archives, strategies, [&](testworld::World& w) {
            if (withholdWater) w.Store().Withhold(ConfigArchive(), CaskConfigGroup::WATERTYPE->GetGroupID());
        }));
        ASSERT_TRUE(Serve([&] { return m_core->GetMaterialManager().MaterialsReady() && m_config->GetMapDefaults(); }));
    }
    static uint8_t ConfigArchive() { return uint8_t(CaskArchive::CASK_CONFIG->GetArchiveID()); }
};

}  // namespace tvk::game
