#pragma once
// Hands a map square's environment to the render effects: sun and ambient
// light, fog with the simple scattering, volumetric scattering and the
// post-processing's tone mapping, bloom and colour grading. Each change is
// a transition of `timeMs` milliseconds (0: at once) from the frame time;
// effects that are switched off are left alone.
#include <cstdint>

#include "graphics/marrow7/postprocess/post_process_controller.h"

namespace tvk::graphics {
class EffectManager;
}

namespace tvk::game {

class LODSettings;
class MapEnvironmentSettings;

void SetLightingFromEnv(graphics::EffectManager& effects, const MapEnvironmentSettings& settings, int64_t timeMs,
                        float ambientBoost, bool gammaCorrect);
// `nearArg` and `farArg` are the view's fog start and end in tiles; the
// square's fog depth picks the range from the level-of-detail distances.
void SetFogScatteringFromEnv(graphics::EffectManager& effects, const MapEnvironmentSettings& settings, int64_t timeMs,
                             bool gammaCorrect, const LODSettings& lodSettings, float nearArg, float farArg);
void SetVolumetricsFromEnv(graphics::EffectManager& effects, const MapEnvironmentSettings& settings, int64_t timeMs);
// Into the post-processing configuration the controller applies.
void SetPostProcessingFromEnv(graphics::PostProcessController::Config& config, const MapEnvironmentSettings& settings,
                              int64_t timeMs);

}  // namespace tvk::game
