#pragma once
// Test helper: the village of village_engine.h for tests, each part's
// failure reported to the test (check with ASSERT_NO_FATAL_FAILURE).
#include <gtest/gtest.h>

#include <string>

#include "game/marrow5/config/tests/engine_store.h"
#include "game/marrow5/engineworld/testsupport/village_engine.h"

namespace tvk::test {

// The description's config, maps, location config and models, served in
// place of the base archives' own; with `ownLocations` the village's
// squares keep their location lists.
inline void VillageDescriptionArchives(EngineArchives& archives, bool ownLocations = false) {
    std::string error;
    ASSERT_TRUE(AddVillageDescriptionArchives(archives, error, ownLocations)) << error;
}

// Water type 5 as the map's default water.
inline void VillageDefaultWater(EngineArchives& archives) { AddVillageDefaultWater(archives); }

// The archives, on top of the base archives: the description's, the
// square's locations and the default water.
inline void VillageArchives(EngineArchives& archives) {
    std::string error;
    ASSERT_TRUE(AddVillageArchives(archives, error)) << error;
}

}  // namespace tvk::test
