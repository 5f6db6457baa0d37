#pragma once
// How config records have their models built: a location shape's models go
// to one model job per request (files from the location list's store), a sky
// box's model to one uncompressed job kept in the sky list's cache by id, and
// an effect animation's model is built and uploaded within the call, kept in
// the effect list's cache. Every builder installs these as the records' hooks.
#include "game/marrow5/types/config_models.h"

namespace tvk::game {

const DataStatus* BuildLocModels(const LocType& loc, graphics::MW7Core* core, AssetBuilder& builder,
                                 ModelBuildRequest& request, LocShape shape, tvk::Rotation90 rotation, bool mirror,
                                 const LocTypeCustomisation* customisation, AssetJobPriority priority);
const DataStatus* BuildSkyModel(const SkyBoxType& sky, graphics::MW7Core* core, AssetBuilder& builder,
                                ModelBuildRequest& request);
const shared_ptr<graphics::Model>& BuildEffectModel(const EffectAnimType& effect, const DataStatus*& status,
                                                    graphics::MW7Core* core);

}  // namespace tvk::game
