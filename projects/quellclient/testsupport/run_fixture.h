#pragma once
// The run command's fixture, built once per test program and served by the
// test world from its "served" folder, and a client started loading from it.
#include <gtest/gtest.h>

#include <string>

#include "cachegen/fixture_builder.h"
#include "cachegen/worldmap_fixture_files.h"
#include "file_test_folder.h"
#include "quellclient/client/client.h"
#include "test_world.h"

namespace tvk::test {

inline const std::string& RunFixtureServed() {
    static const std::string served = [] {
        static TempFolder folder;
        std::string error;
        cachegen::AddWorldmapFixtureFileKinds();
        EXPECT_TRUE(cachegen::BuildFixtureFromFile(TVK_RUN_FIXTURE_DESCRIPTION, folder / "fixture", error)) << error;
        return std::string(folder / "fixture/served");
    }();
    return served;
}

// The client's arguments for a members world of the test world, then main
// state 0, the configuration fetch: each MainLoop from here is a step of the
// loading.
inline bool StartLoadingFrom(quellmark::Client& client, const TestWorld& world) {
    if (!client.Main({"1", "local", "live", "highmem", "members", "english", "quellmark", "--configURI",
                      world.GetPorts().configUri}))
        return false;
    client.GetMainStates().SetMainState(quellmark::STATE_FETCH_CONFIG);
    return true;
}

}  // namespace tvk::test
