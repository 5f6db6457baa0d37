#pragma once
// The renderable models config records build: location shapes, sky boxes and
// effect animations. The model class and the asset builder's model job live
// in libraries above this one; the asset builder library installs the hooks
// that build them, and every record method that needs one takes the builder
// or is called once a builder exists.
#include <cstdint>

#include "constants/constants.h"
#include "constants/rotation90.h"
#include "game/marrow5/types/model_build_fwd.h"
#include "tvl/shared_ptr.h"

namespace tvk::game {

class EffectAnimType;
class LocType;
class LocTypeCustomisation;
class SkyBoxType;
enum class LocShape : uint8_t;
using AssetJobPriority = int32_t;

class ConfigModels {
public:
    struct Hooks {
        const DataStatus* (*locModels)(const LocType& loc, graphics::MW7Core* core, AssetBuilder& builder,
                                       ModelBuildRequest& request, LocShape shape, tvk::Rotation90 rotation,
                                       bool mirror, const LocTypeCustomisation* customisation,
                                       AssetJobPriority priority);
        const DataStatus* (*skyModel)(const SkyBoxType& sky, graphics::MW7Core* core, AssetBuilder& builder,
                                      ModelBuildRequest& request);
        const shared_ptr<graphics::Model>& (*effectModel)(const EffectAnimType& effect, const DataStatus*& status,
                                                          graphics::MW7Core* core);
    };
    static void SetHooks(const Hooks& hooks) { s_hooks = hooks; }
    static const Hooks& Get() { return s_hooks; }

private:
    static inline Hooks s_hooks{nullptr, nullptr, nullptr};
};

}  // namespace tvk::game
