#pragma once
// The variant of a world's rules on top of its content mode: 0 none, then
// beta, last light, seasonal, alternative seasonal, tournament, PvP arena and
// speed run. There is no error value: an unknown name is no variant.
#include <cstdint>
#include <string_view>

namespace tvk::quellmark::constants {

using ModeVariant = int32_t;

inline constexpr ModeVariant MODE_VARIANT_NONE = 0;
inline constexpr ModeVariant MODE_VARIANT_BETA = 1;
inline constexpr ModeVariant MODE_VARIANT_LASTLIGHT = 2;
inline constexpr ModeVariant MODE_VARIANT_SEASONAL = 3;
inline constexpr ModeVariant MODE_VARIANT_ALTSEASONAL = 4;
inline constexpr ModeVariant MODE_VARIANT_TOURNAMENT = 5;
inline constexpr ModeVariant MODE_VARIANT_PVPARENA = 6;
inline constexpr ModeVariant MODE_VARIANT_SPEEDRUN = 7;

// The whole text, ASCII case ignored; 0 when it names none ("NONE" too).
ModeVariant ModeVariantGetByString(std::string_view text);
// "NONE" to "SPEEDRUN"; "INVALID" outside 0 to 7.
const char* ModeVariantInternalName(ModeVariant variant);

}  // namespace tvk::quellmark::constants
