#pragma once
// How the config provider loads each config group's type list.
#include <array>
#include <cstdint>

#include "game/marrow5/config/cask_config_group.h"

namespace tvk::game::configtype {

enum ConfigTypeListContainerStrategy : int32_t {
    NOT_LOADED = 0,
    // Records decoded on demand behind an LRU cache.
    NO_PRELOAD = 1,
    // Raw records kept packed and decoded on first use.
    PRELOAD_PACKED = 2,
    // Every record decoded at load.
    PRELOAD_ALL = 3,
};

using ConfigTypeListContainerStrategyArray = std::array<ConfigTypeListContainerStrategy, CaskConfigGroup::ENUM_SIZE>;

// One strategy for every config group.
ConfigTypeListContainerStrategyArray GetConfigTypeListContainerStrategyArray(ConfigTypeListContainerStrategy s);

}  // namespace tvk::game::configtype
