#pragma once
// How an NPC has its body or chat-head model built: found in the NPC list's
// model caches by record and customisation, or its model files (the
// customisation's list, else the record's) fetched from the engine's model
// archive and one model job (priority 4096, built as far as uploaded)
// configured with the record's and the customisation's colours, materials
// and placements, listed under the key until it is done. The builder
// installs this as the NPCs' hook.
#include <cstdint>
#include <vector>

#include "constants/constants.h"
#include "game/marrow5/types/npc_type.h"

namespace tvk::game {

const DataStatus* BuildNPCModel(NPCType& npc, NPCType::ModelType type, graphics::MW7Core* core, AssetBuilder& builder,
                                ModelBuildRequest& request, const std::vector<int32_t>& models,
                                const NPCTypeCustomisation* customisation, const ConfigProvider* provider);

}  // namespace tvk::game
