/*
 * Defines the numbers that engine options hold and the texts that stand for them. Code that knows
 * only an option's type calls GetEnumValueNames for it and gets the labels, or an empty array when
 * the type has none. Labels are tied to values by position alone, so a labelled enum must run
 * without gaps and its label list must keep the same order and count.
 */
#pragma once
// The value types of the engine options and their display labels: label i
// names the type's first value plus i.
#include <cstdint>

#include "graphics/marrow7/materials/shadereffects/effect.h"
#include "graphics/marrow7/renderer/renderpasses/ssao_pass.h"
#include "hal/render/context/render_context_desc.h"
#include "tvl/containers/wrap_array.h"

namespace tvk {

// How the game window is shown.
enum WindowMode : int32_t { WINDOW_MODE_SMALL = 1, WINDOW_MODE_RESIZABLE = 2, WINDOW_MODE_FULLSCREEN = 3 };

// The languages of the game's texts.
enum LanguageID : int32_t {
    LANGUAGE_ENGLISH = 0,
    LANGUAGE_GERMAN = 1,
    LANGUAGE_FRENCH = 2,
    LANGUAGE_PORTUGUESE_BR = 3,
    LANGUAGE_DUTCH = 4,
    LANGUAGE_SPANISH = 5,
    LANGUAGE_SPANISH_MX = 6,
};

}  // namespace tvk

namespace tvk::game::option {

enum EnumOptionToggle : int32_t { OPTION_OFF = 0, OPTION_ON = 1 };
enum EnumTextureMode : int32_t { TEXTURE_MODE_OFF = 0, TEXTURE_MODE_COMPRESSED = 1, TEXTURE_MODE_UNCOMPRESSED = 2 };
// Without written numbers the values count up from 0, so a name's position is its number; a name
// put in the middle would renumber those after it, and with them what a stored setting means.
enum EnumVolumetricLighting : int32_t { VOLUMETRIC_OFF, VOLUMETRIC_LOW, VOLUMETRIC_MEDIUM, VOLUMETRIC_HIGH, VOLUMETRIC_ULTRA };
enum EnumAutoSetup : int32_t {
    AUTO_SETUP_CUSTOM,
    AUTO_SETUP_MINIMUM,
    AUTO_SETUP_LOW,
    AUTO_SETUP_MEDIUM,
    AUTO_SETUP_HIGH,
    AUTO_SETUP_ULTRA,
    AUTO_SETUP_POWERSAVE
};
enum EnumBrightness : int32_t { BRIGHTNESS_0, BRIGHTNESS_1, BRIGHTNESS_2, BRIGHTNESS_3, BRIGHTNESS_4 };
enum EnumRemoveRoof : int32_t { REMOVE_ROOF_NONE, REMOVE_ROOF_ALWAYS, REMOVE_ROOF_SELECTIVE, REMOVE_ROOF_ALL };
enum EnumParticleQualityLevel : int32_t { PARTICLES_MIN, PARTICLES_LOW, PARTICLES_MEDIUM, PARTICLES_HIGH };
enum EnumBloom : int32_t { BLOOM_OFF, BLOOM_LOW, BLOOM_MEDIUM, BLOOM_HIGH };
enum EnumAntialiasingMode : int32_t { AA_OFF, AA_FXAA, AA_MSAA, AA_MSAA_FXAA };
enum EnumAnisotropicFiltering : int32_t { ANISO_OFF, ANISO_2X, ANISO_4X, ANISO_8X, ANISO_16X };

// The kinds of client an option may exist for; only the first is told apart.
enum OptionClient : int32_t { OPTION_CLIENT_DEFAULT = 0 };

using ValueLabels = WrapArray<char const* const>;

// Numeric types have no labels.
template <class T>
inline ValueLabels GetEnumValueNames() {
    // This general form also answers for an enum that has no label line below, so an empty result
    // means no labels, not an error.
    return ValueLabels();
}


// Each use writes a full specialization, which needs its own inline to be defined in a header that
// several sources include. The array is static, so the labels stay valid after the return, and its
// length is the number of labels passed.
#define TVK_OPTION_LABELS(Type, ...)                                  \
    template <>                                                       \
    inline ValueLabels GetEnumValueNames<Type>() {                    \
        static char const* const s_labels[] = {__VA_ARGS__};          \
        return ValueLabels(s_labels);                                 \
    }

// Types that do not start at 0 follow the same rule: in WindowMode, Small is value 1 at index 0,
// so value 3 finds Fullscreen at 3 - 1 = 2.
TVK_OPTION_LABELS(EnumOptionToggle, "Off", "On")
TVK_OPTION_LABELS(EnumTextureMode, "Off", "Compressed", "Uncompressed")
TVK_OPTION_LABELS(EnumVolumetricLighting, "Off", "Low", "Medium", "High", "Ultra")
TVK_OPTION_LABELS(EnumAutoSetup, "Custom", "Minimum", "Low", "Medium", "High", "Ultra", "Powersave")
TVK_OPTION_LABELS(EnumBrightness, "+0", "+1", "+2", "+3", "+4")
TVK_OPTION_LABELS(EnumRemoveRoof, "None", "Always", "Selective", "All")
TVK_OPTION_LABELS(EnumParticleQualityLevel, "Min", "Low", "Medium", "High")
TVK_OPTION_LABELS(EnumBloom, "Off", "Low", "Medium", "High")
TVK_OPTION_LABELS(EnumAntialiasingMode, "Off", "FXAA", "MSAA", "MSAA + FXAA")
TVK_OPTION_LABELS(EnumAnisotropicFiltering, "Off", "2x", "4x", "8x", "16x")
TVK_OPTION_LABELS(graphics::GraphicsQuality, "Low", "Medium", "High", "Ultra")
TVK_OPTION_LABELS(graphics::SSAOPass::Mode, "Off", "SSAO", "HBAO", "HBAO+")
TVK_OPTION_LABELS(render::VSyncMode, "Adaptive", "Off", "On", "Half", "Quarter")
TVK_OPTION_LABELS(WindowMode, "Small", "Resizable", "Fullscreen")
TVK_OPTION_LABELS(LanguageID, "English", "German", "French", "Portuguese (BR)", "Dutch", "Spanish", "Spanish (MX)")

#undef TVK_OPTION_LABELS

}  // namespace tvk::game::option
