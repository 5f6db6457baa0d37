#pragma once
// Test helper: the config provider harness as a gtest fixture.
#include <gtest/gtest.h>

#include "config_provider_harness.h"

namespace tvk::test {

class ConfigProviderFixture : public ::testing::Test, public ConfigProviderHarness {};

}  // namespace tvk::test
