/*
 * Builds the per-group strategy table by giving each config group slot the same loading strategy.
 */
#include "game/marrow5/config/config_type_list_strategy.h"

namespace tvk::game::configtype {

ConfigTypeListContainerStrategyArray GetConfigTypeListContainerStrategyArray(ConfigTypeListContainerStrategy s) {
    ConfigTypeListContainerStrategyArray out;
    out.fill(s);
    return out;
}

}  // namespace tvk::game::configtype
