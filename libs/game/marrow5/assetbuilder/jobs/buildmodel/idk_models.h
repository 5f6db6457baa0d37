#pragma once
// How an identity kit has its body or chat-head model built: its model files
// from the engine's model archive into one model job (to data and
// materials, for the player's model to merge) with the kit's colours and
// materials, then a player model's colour and material choices when built
// for one, carried by the caller's request alone. The builder installs
// this as the kits' hook.
#include <cstdint>
#include <vector>

#include "constants/constants.h"
#include "game/marrow5/types/idk_type.h"

namespace tvk::game {

const DataStatus* BuildKitModel(const IDKType& kit, const std::vector<int32_t>& models, graphics::MW7Core* core,
                                AssetBuilder& builder, ModelBuildRequest& request, uint16_t ambient,
                                PlayerModel* player);

}  // namespace tvk::game
