#pragma once
// The run command's fixture, built once per test program and served by the
// test world from its "served" folder.
#include <gtest/gtest.h>

#include <string>

#include "cachegen/fixture_builder.h"
#include "file_test_folder.h"

namespace tvk::test {

inline const std::string& RunFixtureServed() {
    static const std::string served = [] {
        static TempFolder folder;
        std::string error;
        EXPECT_TRUE(cachegen::BuildFixtureFromFile(TVK_RUN_FIXTURE_DESCRIPTION, folder / "fixture", error)) << error;
        return std::string(folder / "fixture/served");
    }();
    return served;
}

}  // namespace tvk::test
