#pragma once
// The run fixture's village in the newer store, served by the test world to
// the real builder's workers, with water type 5 as the map's default water:
// what the world's and its entities' tests build their squares from.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "game/marrow5/assetbuilder/tests/engine_builder_fixture.h"
#include "game/marrow5/engineworld/testsupport/village_store.h"
#include "graphics/marrow7/materials/material_manager.h"

namespace tvk::game {

class VillageFixture : public tvk::test::EngineBuilderFixture {
protected:
    static constexpr int DEFAULT_WATER_TYPE = tvk::test::VILLAGE_DEFAULT_WATER_TYPE;

    // Serves the description's config, maps, location config and models;
    // `adjust` may change the archives before they are served, and the
    // extra config groups are loaded on demand beside the ground's, the
    // packed ones kept whole (they tell a missing record from a default one).
    void StartVillage(bool withholdWater, const std::function<void(tvk::test::EngineArchives&)>& adjust = {},
                      const std::vector<const CaskConfigGroup*>& extraGroups = {},
                      const std::vector<const CaskConfigGroup*>& packedGroups = {}) {
        tvk::test::EngineArchives archives = tvk::test::BaseEngineArchives();
        ASSERT_NO_FATAL_FAILURE(tvk::test::VillageDescriptionArchives(archives));
        if (adjust) adjust(archives);
        tvk::test::VillageDefaultWater(archives);
        configtype::ConfigTypeListContainerStrategyArray strategies = tvk::test::VillageStrategies();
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
