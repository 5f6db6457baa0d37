#pragma once
// The type list of a record type that needs nothing beyond its container:
// its archive, config group and cache size come from the record type
// (`GetArchive()`, `GetConfigGroup()`, `LRU_SIZE`).
#include "game/marrow5/config/base_template_config_type_list.h"

namespace tvk::game {

template <class T>
class ConfigTypeList : public BaseTemplateConfigTypeList<T> {
public:
    // The record type's archive must be in the archive table.
    ConfigTypeList(configtype::ConfigTypeListContainerStrategy strategy, const ModeGame* modeGame,
                   const Language* language, CaskResourceProvider& provider)
        : BaseTemplateConfigTypeList<T>(strategy, modeGame, language, provider, *T::GetArchive(), T::GetConfigGroup(),
                                        T::LRU_SIZE) {}
};

}  // namespace tvk::game
