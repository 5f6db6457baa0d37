#pragma once
// How an item has its models built: the inventory and ground model (built
// whole, to upload), and the models worn on the body and the chat head
// (built to data and materials, for the character's model to merge), each
// from the item's model files in the engine's model archive with the item's
// (or its customisation's) colours and materials. The inventory and
// uncustomised body models are shared through the item list's model cache;
// the chat head is carried by its request alone. Worn for a player model,
// the player's colours and materials follow the item's own, and an
// uncustomised body model is kept in the player's recoloured cache instead,
// since no other character wears those colours. The builder installs this
// as the items' hook.
#include <cstdint>

#include "constants/constants.h"
#include "game/marrow5/types/obj_type.h"

namespace tvk::game {

const DataStatus* BuildObjModel(const ObjType& item, ObjType::ModelKind kind, graphics::MW7Core* core,
                                AssetBuilder& builder, ModelBuildRequest& request, bool female,
                                const ObjTypeCustomisation* customisation, uint16_t ambient,
                                PlayerModel* player);

}  // namespace tvk::game
