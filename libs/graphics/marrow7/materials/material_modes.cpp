/*
 * Holds one table of entries per material mode and finds an entry by its stored id. The named
 * constants are references into these tables and FindByID returns pointers into them, so a mode
 * found by id can be compared with a constant by address.
 */
#include "graphics/marrow7/materials/material_modes.h"

namespace tvk::graphics {
namespace {

// An entry's position must equal its id, in all three tables, because Find indexes by id and does
// not look at the id inside the entry.
const AlphaMode g_alpha[AlphaMode::ENUM_SIZE] = {{0, "ALPHA_OPAQUE"}, {1, "ALPHA_TESTED"}, {2, "ALPHA_BLENDED"}};
const BlendMode g_blend[BlendMode::ENUM_SIZE] = {{0, "REPLACE"},     {1, "NORMAL"},   {2, "MULTIPLY"},
                                                 {3, "SUBTRACTIVE"}, {4, "ADDITIVE"}, {5, "MULTIPLYADDITIVE"}};
const HideFacesMode g_hide[HideFacesMode::ENUM_SIZE] = {{0, "NEVER"}, {1, "TEXTURES_ON"}, {2, "TEXTURES_OFF"}};

template <class T, int32_t N>
const T* Find(const T (&all)[N], int32_t id) {
    // For g_alpha, N is 3: id 2 gives ALPHA_BLENDED, while 3 and -1 give null.
    return id >= 0 && id < N ? &all[id] : nullptr;
}

}  // namespace

const AlphaMode& AlphaMode::ALPHA_OPAQUE = g_alpha[0];
const AlphaMode& AlphaMode::ALPHA_TESTED = g_alpha[1];
const AlphaMode& AlphaMode::ALPHA_BLENDED = g_alpha[2];
const AlphaMode* AlphaMode::FindByID(int32_t id) { return Find(g_alpha, id); }

const BlendMode& BlendMode::REPLACE = g_blend[0];
const BlendMode& BlendMode::NORMAL = g_blend[1];
const BlendMode& BlendMode::MULTIPLY = g_blend[2];
const BlendMode& BlendMode::SUBTRACTIVE = g_blend[3];
const BlendMode& BlendMode::ADDITIVE = g_blend[4];
const BlendMode& BlendMode::MULTIPLYADDITIVE = g_blend[5];
const BlendMode* BlendMode::FindByID(int32_t id) { return Find(g_blend, id); }

const HideFacesMode& HideFacesMode::NEVER = g_hide[0];
const HideFacesMode& HideFacesMode::TEXTURES_ON = g_hide[1];
const HideFacesMode& HideFacesMode::TEXTURES_OFF = g_hide[2];
const HideFacesMode* HideFacesMode::FindByID(int32_t id) { return Find(g_hide, id); }

}  // namespace tvk::graphics
