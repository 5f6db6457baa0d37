#pragma once
// Where the engine's animation adapters find sequence records: the config
// provider in the game, any lookup in tools and tests. The status answers
// NOTLOADED while a record is still on its way.
#include <cstdint>
#include <functional>

#include "constants/constants.h"
#include "game/marrow5/config/config_provider.h"
#include "game/marrow5/types/seq_type.h"

namespace tvk::game {

using SeqSource = std::function<shared_ptr<SeqType>(int32_t id, const DataStatus** status)>;

// The config provider must outlive the lookup.
inline SeqSource SeqSourceFrom(const ConfigProvider& config) {
    return [&config](int32_t id, const DataStatus** status) { return config.GetConfig<SeqType>(id, status); };
}

}  // namespace tvk::game
