/*
 * Holds the effect names and the bit operations behind EffectList. An effect number selects a word
 * by division by 64 and a bit by the remainder, and the same number indexes the name table. Set
 * and Contains share that mapping, and the text output goes through Contains, so the three stay in
 * step as long as the mapping changes in both places.
 */
#include "graphics/marrow7/materials/shaders/effect_list.h"

#include "core/assert.h"
#include "tvl/string/hash_combine.h"

namespace tvk::graphics {

// Order matters: each string must sit at the index equal to its EffectType value, or a shader
// would get another effect's define. The compiler rejects too many strings, but with too few the
// last entries are null pointers.
const char* const EffectTypeStrings[EFFECT_TYPE_COUNT] = {
    "DEBUG_WIREFRAME",
    "DEBUG_ALBEDO",
    "DEBUG_NORMALS",
    "DEBUG_TANGENTS",
    "DEBUG_BITANGENTS",
    "DEBUG_FRESNEL",
    "DEBUG_SUNLIGHT_SHADOW_CASCADE",
    "GAMMA_CORRECT_INPUTS",
    "DEBUG_EMISSIVE_MAP",
    "DEBUG_EMISSIVE_SCALE",
    "DEBUG_SPECULAR_MAP",
    "DEBUG_POINTLIGHTS",
    "DEBUG_POINTLIGHTS_SPECULAR",
    "DEBUG_GEOMETRY_INSTANCE_COLOUR",
    "DEBUG_VERTEX_BONE_COLOUR",
    "DEBUG_TEXEL_DENSITY",
    "DEBUG_MW7_EMISSIVE",
    "DEBUG_MW7_ROUGHNESS",
    "DEBUG_MW7_METALNESS",
    "DEBUG_MATERIAL_HIGHLIGHT",
    "LOW_PRECISION",
    "IRRADIANCE_LIGHTING",
    "AMBIENT_LIGHTING",
    "DIFFUSE_LIGHTING",
    "SPECULAR_LIGHTING",
    "ALBEDO_LIGHTING",
    "POINT_LIGHTING",
    "TEXTURE_ALBEDO_GLOBAL",
    "DEFERRED_SHADOWS",
    "SUNLIGHT_DIRECT_LIGHTING",
    "SUNLIGHT_SHADOWS",
    "SHADOWS_QUALITY_LOW",
    "SHADOWS_QUALITY_MED",
    "SHADOWS_QUALITY_HIGH",
    "SHADOWS_QUALITY_ULTRA",
    "POINT_LIGHT_SHADOWS",
    "POINT_LIGHT_SHADOWS_PASS",
    "TRANSLUCENT_SHADOWS",
    "IRRADIANCE",
    "DISCRETIZED_LUMINANCE",
    "SOFT_DISABLE_IRRADIANCE",
    "SUPPRESS_LIGHT_FLICKER",
    "GOURAUD_SHADING",
    "UNLIT_SHADING",
    "CAUSTICS",
    "CAUSTICS_COMPUTE",
    "CAUSTICS_STENCIL",
    "CAUSTICS_OVERWATER",
    "LIGHT_SCATTERING",
    "SKYBOX_LIGHT_SCATTERING",
    "VOLUMETRIC_SCATTERING",
    "GLOBAL_ENVIRONMENTMAPPING",
    "NORMALIZED_ENVIRONMENTMAPPING",
    "SPECULAR_HORIZON_OCCLUSION",
    "VIEWPORTMAP",
    "POINT_LIGHTING_VERTEX_DATA",
    "POINT_LIGHTING_SPECULAR",
    "FOG_DISTANCE",
    "FOG_DEPTH",
    "MW7_MATERIAL",
    "DIFFUSE_MAP",
    "NORMAL_MAP",
    "PER_FRAGMENT_TANGENTS",
    "TEXTURE_ATLAS",
    "HDR_SCALE",
    "TEXTURE_ALPHA_USAGE",
    "ALPHA_ENABLED",
    "TEXTURE_FORCED_FLAG",
    "COMPRESSED_NORMALS",
    "ETC_CHANNEL_SWIZZLE",
    "GUI_MIPMAP",
    "PREMULTIPLY_ALPHA",
    "GUI_MASK",
    "GUI_MASK_TRANSITION",
    "ANIMATION_VERTEX",
    "ANIMATION_SKINNED_VERTEX",
    "ANIMATION_BILLBOARD",
    "ANIMATION_COLOUR_HSL",
    "ANIMATION_COLOUR_RGB",
    "VIEW_TRANSFORMS",
    "VERTEX_TRANSFORMS2D",
    "VERTEX_COLOUR",
    "TINT",
    "TINT_SHIFT_HSL",
    "SKYBOX_TRANSITION",
    "SKYBOX_TEXTURE_VISIBLE",
    "PUSH_TO_FARPLANE",
    "CLIP_PLANE",
    "CLIP_PLANE_CLAMP",
    "MSAA",
    "FORCE_OPAQUE",
    "DEPTH_ONLY_GEOMETRY_PASS",
    "MODEL_GEOMETRY_DEPTH_BIAS",
    "ANISOTROPY_BRDF",
    "TRANSITIONS",
    "MODEL_LOD",
    "PAUSE_MODEL_LOD",
    "FORCE_LOW_MODEL_LOD",
    "WATER_COMMON",
    "WATER_NORMAL_MAPS",
    "WATER_FOAM_MAP",
    "WATER_EXTINCTION",
    "WATER_EMISSIVE",
    "SOFT_PARTICLES",
    "DISTORTION_PARTICLES",
    "LIT_PARTICLES",
    "VIEWPORTLOOKUPSCALE",
    "REFLECTION",
    "REFRACTION",
    "TRANSBLURENCY",
    "SSAO",
    "HBAO",
    "HBAO_PLUS",
    "DEBUG_SSAO",
    "BLUR_VERTICAL",
    "FACE_NORMAL",
    "STIPPLE_CLIP_PLANE_FADE",
    "STIPPLE_TRANSPARENCY_CUTOUT",
    "DEBUG_DEFERRED_SHADOWS",
    "DEBUG_TERRAIN_SPECULAR_MAX",
    "DEBUG_VERTEX_DEPTH_BIAS",
};

void EffectList::Set(EffectType type, bool on) {
    TVK_ASSERT(type >= 0 && type < EFFECT_TYPE_COUNT);
    // Repeats the asserted range so that, if execution gets past the assert, a bad number changes
    // nothing instead of writing outside the two words.
    if (type < 0 || type >= EFFECT_TYPE_COUNT) return;
    // The 1 must be 64 bits wide, as shifting a plain int this far would be undefined.
    // WATER_EMISSIVE, 102, gives bit 38 of word 1, because 102 - 64 = 38.
    const uint64_t bit = uint64_t(1) << (type % 64);
    if (on) {
        m_words[type / 64] |= bit;
    } else {
        m_words[type / 64] &= ~bit;
    }
}

// An out-of-range number simply counts as absent, without an assert, so EFFECT_TYPE_COUNT itself
// returns false.
bool EffectList::Contains(EffectType type) const {
    if (type < 0 || type >= EFFECT_TYPE_COUNT) return false;
    return (m_words[type / 64] >> (type % 64)) & 1;
}

// Equal lists hash equally, since only the two words go in, always low word first. Different lists
// may still collide, so a lookup that must be exact should also compare with operator==.
uint64_t EffectList::GetEffectListHash() const {
    uint64_t seed = 0;
    hash_combine(seed, m_words[0]);
    hash_combine(seed, m_words[1]);
    return seed;
}

void EffectList::AppendAsStringDefines(std::ostream& stream) const {
    stream << "\n/***************************************************/\n"
              "/***************** Effect Defines ******************/\n"
              "/***************************************************/\n";
    // Walking by number rather than by order of insertion makes equal lists produce identical
    // text. A list holding only TINT and MSAA writes TINT, 82, before MSAA, 89.
    for (int type = 0; type < EFFECT_TYPE_COUNT; ++type) {
        if (Contains(EffectType(type))) stream << "#define " << EffectTypeStrings[type] << "\n";
    }
    stream << "\n/*************************************************/\n\n";
}

}  // namespace tvk::graphics
