#pragma once
// The GLSL declarations that effect modules give the shader sources to
// insert among their own: the stipple cut-out and material-highlight
// uniforms of the model and terrain pixel shaders (the water shaders' come
// from their common water effect).
#include "graphics/marrow7/materials/shadereffects/debug_effects.h"
#include "graphics/marrow7/materials/shadereffects/stipple_cutout_effect.h"
#include "graphics/marrow7/materials/shadereffects/water_common_shader_effect.h"
