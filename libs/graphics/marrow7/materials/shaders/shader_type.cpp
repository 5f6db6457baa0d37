/*
 * Defines the table that turns a shader type into its printable name.
 */
#include "graphics/marrow7/materials/shaders/shader_type.h"

namespace tvk::graphics {

// Indexed by the enum's value, so the order must follow ShaderType: entry 10 is "WATER" because
// SHADER_TYPE_WATER is 10. Leaving a string out would shift the later names and put a null pointer
// at the end.
const char* const ShaderTypeStrings[SHADER_TYPE_COUNT] = {
    "MODEL_GEOMETRY",      "MODEL_GEOMETRY_HIGHLIGHT", "MODEL_GEOMETRY_NORMAL", "MODEL_GEOMETRY_SHADOW",
    "MODEL_GEOMETRY_POINT_SHADOW", "MODEL_BILLBOARDS", "TERRAIN",          "TERRAIN_NORMAL",
    "TERRAIN_SIMPLE",      "TERRAIN_SHADOW",           "WATER",                 "PARTICLE",
    "PARTICLE_SHADOW",     "PARTICLE_DISTORTION",      "PARTICLE_OVERDRAW",     "GUI",
    "LINE",                "SKYBOX",                   "TEXTURE_TO_QUAD",       "GEOMETRY_AWARE_BLUR",
    "HBAO",                "SSAO",                     "LIGHTPROBE",            "CUBEMAP_BLEND",
    "SHADOW_CASCADE_SELECTION", "DEFERRED_SHADOWS",    "DEPTH_DOWNSAMPLE",      "DEPTH_DOWNSAMPLE_PACKED",
};

}  // namespace tvk::graphics
