#pragma once
// What the engine offers applications over its effect manager: the
// standard effect set, the quality of every module with what a minimum core
// profile cannot run switched off, and the debug-effect check box that
// turns post-processing off while its effect is on.
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "hal/render/device/gpu_vendor.h"

namespace tvk::tweak {
struct Event;
}  // namespace tvk::tweak

namespace tvk::graphics {

class MW7Core;

// The standard set, enabled in its fixed order (unsupported types are left
// out with a warning); MODEL_LOD is left out on the vendor whose driver
// mishandles it. The shadow-pass and material-highlight types end disabled.
void EnableStandardEffects(EffectManager& effects, hardware::GPUVendor vendor);
void EnableStandardEffects(MW7Core& core);

void SetEffectsQuality(MW7Core& core, GraphicsQuality quality);

void Tweaky_LambdaToggleEffectDisablePostProcessing(MW7Core& core, const tweak::Event& event, const EffectType& type);

}  // namespace tvk::graphics
