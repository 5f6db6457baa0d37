#pragma once
// The names every post-process program is given its uniforms and samplers
// by, in one table: a program and the code that feeds it cannot drift apart
// by a typing slip. `*SV_...` is the entry's hashed name.
#include "hal/render/shaders/shader_program_variable.h"
#include "tvl/string/hashed_string.h"

namespace tvk::postprocess {

// The place of each entry in the table.
enum ShaderVariable : int {
    SV_S_SCENE_HDR_TEX = 0,
    SV_S_AVG_LUM_TEX = 1,
    SV_S_SOURCE_TEX = 2,
    SV_S_SOURCE_DEPTH_TEX = 3,
    SV_S_DEPTH_TEX = 4,
    SV_U_MIN_BLACK_LUM = 5,
    SV_U_MAX_WHITE_LUM = 6,
    SV_U_MAX_LUM = 7,
    SV_U_EXPOSURE_KEY = 8,
    SV_U_MIN_AUTO_EXPOSURE = 9,
    SV_U_MAX_AUTO_EXPOSURE = 10,
    SV_U_ZBUFFER_PARAMS = 11,
    SV_U_VIEWPORT_LOOKUP_SCALE = 12,
    SV_U_SAMPLE_OFFSETS_3X3 = 13,
    SV_U_SAMPLE_OFFSETS_2X2 = 14,
    SV_U_SAMPLE_OFFSETS_4X4 = 15,
    SV_S_LOG_LUM_TEX = 16,
    SV_U_TIME_DELTA = 17,
    SV_U_EXPOSURE_SPEED_MUL = 18,
    SV_S_PREV_ADAPTED_LUM_TEX = 19,
    SV_U_BRIGHTNESS_THRESHOLD = 20,
    SV_U_SAMPLE_OFFSETS_WEIGHTS = 21,
    SV_U_SOURCE_TEX_SLICE = 22,
    SV_U_SAMPLE_PIXEL_SIZE_AND_ITERATION = 23,
    SV_U_SAMPLE_PIXEL_AND_HALF_PIXEL_SIZES = 24,
    SV_U_BLUE_SHIFT_COEF = 25,
    SV_U_BLOOM_SCALE = 26,
    SV_S_BLOOM_TEX = 27,
    SV_U_FXAA_QUALITY_RCP_FRAME = 28,
    SV_U_FXAA_QUALITY_SUBPIX = 29,
    SV_U_FXAA_QUALITY_EDGE_THRESHOLD = 30,
    SV_U_FXAA_QUALITY_EDGE_THRESHOLD_MIN = 31,
    SV_U_COLOUR_REMAP_WEIGHTINGS = 32,
    SV_S_COLOUR_REMAP_TEX1 = 33,
    SV_S_COLOUR_REMAP_TEX2 = 34,
    SV_S_COLOUR_REMAP_TEX3 = 35,
    SV_U_OUTLINE_AND_SHADOW_RCP_FRAME = 36,
    SV_U_OUTLINE_AND_SHADOW_COLOUR = 37,
    SV_U_OUTLINE_AND_SHADOW_SWITCH = 38,
    SV_U_OUTLINE_AND_SHADOW_CLAMP_SWITCH = 39,
    SV_S_CUBE_MAP = 40,
    SV_U_DOF_FOCAL_POINT = 41,
    SV_U_DOF_PARAMS = 42,
    SV_U_BOKEH_PARAMS = 43,
    SV_U_FOCUS_SIZE = 44,
    SV_S_BLUR_NEAR_TEX = 45,
    SV_S_BLUR_FAR_TEX = 46,
    SV_S_FOCUS_TEX = 47,
    SHADER_VARIABLE_COUNT = 48,
};

// The whole entry: name, input format (9 for samplers and switches), not
// normalised, usage 14.
const render::ShaderProgramVariable& GetShaderVariable(ShaderVariable variable);
const HashedString& operator*(ShaderVariable variable);

}  // namespace tvk::postprocess
