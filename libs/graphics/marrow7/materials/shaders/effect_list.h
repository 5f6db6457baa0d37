/*
 * Gives each effect a fixed number and stores a set of them as bits in two 64-bit words, so that
 * union, intersection, subset and equality tests are a couple of integer operations. Single
 * effects go in and out through Set, which checks the range; the whole-list operators work on the
 * words directly. The numbers tie together the bits, the name table and stored word pairs, so they
 * cannot be changed in one place alone.
 */
#pragma once
// The engine's effect types and the effect list: a bit set over the 121
// types from which every shader permutation is chosen. Each type's name is
// also the GLSL switch the assembled text defines when the type is on.
#include <cstdint>
#include <initializer_list>
#include <ostream>

namespace tvk::graphics {

// Values must stay unique and without gaps from 0, because each is both a bit position and an
// index into EffectTypeStrings. Renumbering an effect changes the meaning of words already saved
// for FromWords.
enum EffectType : int {
    DEBUG_WIREFRAME = 0,
    DEBUG_ALBEDO = 1,
    DEBUG_NORMALS = 2,
    DEBUG_TANGENTS = 3,
    DEBUG_BITANGENTS = 4,
    DEBUG_FRESNEL = 5,
    DEBUG_SUNLIGHT_SHADOW_CASCADE = 6,
    GAMMA_CORRECT_INPUTS = 7,
    DEBUG_EMISSIVE_MAP = 8,
    DEBUG_EMISSIVE_SCALE = 9,
    DEBUG_SPECULAR_MAP = 10,
    DEBUG_POINTLIGHTS = 11,
    DEBUG_POINTLIGHTS_SPECULAR = 12,
    DEBUG_GEOMETRY_INSTANCE_COLOUR = 13,
    DEBUG_VERTEX_BONE_COLOUR = 14,
    DEBUG_TEXEL_DENSITY = 15,
    DEBUG_MW7_EMISSIVE = 16,
    DEBUG_MW7_ROUGHNESS = 17,
    DEBUG_MW7_METALNESS = 18,
    DEBUG_MATERIAL_HIGHLIGHT = 19,
    LOW_PRECISION = 20,
    IRRADIANCE_LIGHTING = 21,
    AMBIENT_LIGHTING = 22,
    DIFFUSE_LIGHTING = 23,
    SPECULAR_LIGHTING = 24,
    ALBEDO_LIGHTING = 25,
    POINT_LIGHTING = 26,
    TEXTURE_ALBEDO_GLOBAL = 27,
    DEFERRED_SHADOWS = 28,
    SUNLIGHT_DIRECT_LIGHTING = 29,
    SUNLIGHT_SHADOWS = 30,
    SHADOWS_QUALITY_LOW = 31,
    SHADOWS_QUALITY_MED = 32,
    SHADOWS_QUALITY_HIGH = 33,
    SHADOWS_QUALITY_ULTRA = 34,
    POINT_LIGHT_SHADOWS = 35,
    POINT_LIGHT_SHADOWS_PASS = 36,
    TRANSLUCENT_SHADOWS = 37,
    IRRADIANCE = 38,
    DISCRETIZED_LUMINANCE = 39,
    SOFT_DISABLE_IRRADIANCE = 40,
    SUPPRESS_LIGHT_FLICKER = 41,
    GOURAUD_SHADING = 42,
    UNLIT_SHADING = 43,
    CAUSTICS = 44,
    CAUSTICS_COMPUTE = 45,
    CAUSTICS_STENCIL = 46,
    CAUSTICS_OVERWATER = 47,
    LIGHT_SCATTERING = 48,
    SKYBOX_LIGHT_SCATTERING = 49,
    VOLUMETRIC_SCATTERING = 50,
    GLOBAL_ENVIRONMENTMAPPING = 51,
    NORMALIZED_ENVIRONMENTMAPPING = 52,
    SPECULAR_HORIZON_OCCLUSION = 53,
    VIEWPORTMAP = 54,
    POINT_LIGHTING_VERTEX_DATA = 55,
    POINT_LIGHTING_SPECULAR = 56,
    FOG_DISTANCE = 57,
    FOG_DEPTH = 58,
    MW7_MATERIAL = 59,
    DIFFUSE_MAP = 60,
    NORMAL_MAP = 61,
    PER_FRAGMENT_TANGENTS = 62,
    // The last effect in the low word, at bit 63.
    TEXTURE_ATLAS = 63,
    // The high word starts here: 64 / 64 = 1 and 64 % 64 = 0, so this is bit 0 of word 1.
    HDR_SCALE = 64,
    TEXTURE_ALPHA_USAGE = 65,
    ALPHA_ENABLED = 66,
    TEXTURE_FORCED_FLAG = 67,
    COMPRESSED_NORMALS = 68,
    ETC_CHANNEL_SWIZZLE = 69,
    GUI_MIPMAP = 70,
    PREMULTIPLY_ALPHA = 71,
    GUI_MASK = 72,
    GUI_MASK_TRANSITION = 73,
    ANIMATION_VERTEX = 74,
    ANIMATION_SKINNED_VERTEX = 75,
    ANIMATION_BILLBOARD = 76,
    ANIMATION_COLOUR_HSL = 77,
    ANIMATION_COLOUR_RGB = 78,
    VIEW_TRANSFORMS = 79,
    VERTEX_TRANSFORMS2D = 80,
    VERTEX_COLOUR = 81,
    TINT = 82,
    TINT_SHIFT_HSL = 83,
    SKYBOX_TRANSITION = 84,
    SKYBOX_TEXTURE_VISIBLE = 85,
    PUSH_TO_FARPLANE = 86,
    CLIP_PLANE = 87,
    CLIP_PLANE_CLAMP = 88,
    MSAA = 89,
    FORCE_OPAQUE = 90,
    DEPTH_ONLY_GEOMETRY_PASS = 91,
    MODEL_GEOMETRY_DEPTH_BIAS = 92,
    ANISOTROPY_BRDF = 93,
    TRANSITIONS = 94,
    MODEL_LOD = 95,
    PAUSE_MODEL_LOD = 96,
    FORCE_LOW_MODEL_LOD = 97,
    WATER_COMMON = 98,
    WATER_NORMAL_MAPS = 99,
    WATER_FOAM_MAP = 100,
    WATER_EXTINCTION = 101,
    WATER_EMISSIVE = 102,
    SOFT_PARTICLES = 103,
    DISTORTION_PARTICLES = 104,
    LIT_PARTICLES = 105,
    VIEWPORTLOOKUPSCALE = 106,
    REFLECTION = 107,
    REFRACTION = 108,
    TRANSBLURENCY = 109,
    SSAO = 110,
    HBAO = 111,
    HBAO_PLUS = 112,
    DEBUG_SSAO = 113,
    BLUR_VERTICAL = 114,
    FACE_NORMAL = 115,
    STIPPLE_CLIP_PLANE_FADE = 116,
    STIPPLE_TRANSPARENCY_CUTOUT = 117,
    DEBUG_DEFERRED_SHADOWS = 118,
    DEBUG_TERRAIN_SPECULAR_MAX = 119,
    DEBUG_VERTEX_DEPTH_BIAS = 120,
    // Not an effect but the bound for range checks, loops and the name table. It must be one more
    // than the last value, and cannot pass 128 without a third word in EffectList.
    EFFECT_TYPE_COUNT = 121,
};

// The names by effect number.
extern const char* const EffectTypeStrings[EFFECT_TYPE_COUNT];

// A plain value type: copying it copies two words, and it owns nothing else. A default-built list
// is empty.
class EffectList {
public:
    EffectList() = default;
    // Repeated types are harmless, since setting a bit twice leaves it set, and the order given
    // does not matter.
    EffectList(std::initializer_list<EffectType> types) {
        for (EffectType type : types) Add(type);
    }

    void Set(EffectType type, bool on);
    void Add(EffectType type) { Set(type, true); }
    void Remove(EffectType type) { Set(type, false); }
    bool Contains(EffectType type) const;
    // Every effect of other is in this list.
    bool Contains(const EffectList& other) const {
        // Masking with other's bits must give back all of them, in both words. An empty list is
        // therefore contained in every list. To ask whether two lists share at least one effect,
        // test that their intersection is not empty instead.
        return (m_words[0] & other.m_words[0]) == other.m_words[0] &&
               (m_words[1] & other.m_words[1]) == other.m_words[1];
    }
    bool IsEmpty() const { return m_words[0] == 0 && m_words[1] == 0; }

    EffectList& operator|=(const EffectList& other) {
        m_words[0] |= other.m_words[0];
        m_words[1] |= other.m_words[1];
        return *this;
    }
    // Keeps only the effects present in both lists, so it can filter a list by a mask of allowed
    // effects.
    EffectList& operator&=(const EffectList& other) {
        m_words[0] &= other.m_words[0];
        m_words[1] &= other.m_words[1];
        return *this;
    }
    // The left operand is taken by value, so the compound operator changes that copy and the
    // caller's lists stay untouched.
    friend EffectList operator&(EffectList a, const EffectList& b) { return a &= b; }
    friend EffectList operator|(EffectList a, const EffectList& b) { return a |= b; }
    bool operator==(const EffectList& other) const {
        return m_words[0] == other.m_words[0] && m_words[1] == other.m_words[1];
    }
    bool operator!=(const EffectList& other) const { return !(*this == other); }

    // The index must be 0 or 1; it is not checked.
    uint64_t GetWord(int index) const { return m_words[index]; }
    // A list from its two words as stored (effects 0-63, then 64-120).
    static EffectList FromWords(uint64_t low, uint64_t high) {
        // The words are taken as they are. Effect 120 is bit 56 of the high word, so bits 57 to 63
        // must be clear: they name no effect, yet would still count in equality, IsEmpty and the
        // hash.
        EffectList list;
        list.m_words[0] = low;
        list.m_words[1] = high;
        return list;
    }
    uint64_t GetEffectListHash() const;
    // The effect-defines block: a banner, "#define NAME" for each set type
    // in increasing number, a closing comment line and a blank line.
    void AppendAsStringDefines(std::ostream& stream) const;

private:
    // Effect n lives in word n / 64 at bit n % 64. Code that handles whole lists names both words
    // explicitly, so a third word would have to be added to each operator, the hash and FromWords.
    uint64_t m_words[2] = {0, 0};
};

}  // namespace tvk::graphics
