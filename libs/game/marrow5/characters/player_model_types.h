#pragma once
// What a player model and its appearance caches both name: the gender, one
// wear position's kit and item, and the per-position item customisations.
#include <cstdint>

#include "tvl/containers/array.h"
#include "tvl/shared_ptr.h"

namespace tvk::game {

class ObjTypeCustomisation;

using PlayerGender = int32_t;

struct PlayerModelWearSlot {
    int32_t idk = -1;  // identity kit shown at this position; -1 = none
    int32_t obj = -1;  // item shown when no kit is set; -1 = none
    bool operator==(const PlayerModelWearSlot&) const = default;
};

using PlayerModelCustomisations = Array<shared_ptr<ObjTypeCustomisation>>;

}  // namespace tvk::game
