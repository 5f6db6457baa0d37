#pragma once
// CPU forms of the library's packing functions (PackUtils.inc and
// UnpackUtils.inc), for values the program writes for, or reads back from,
// those shaders. Colours are taken byte by byte from the most significant.
#include <string>

#include "math/vector/vector3.h"
#include "math/vector/vector4.h"

namespace tvk::graphics::PackUtils {

void NormalPackSphereMap(unsigned short (&out)[2], const math::Vector3T<float>& normal);
float PackColourToFloat(unsigned int colour);

}  // namespace tvk::graphics::PackUtils

namespace tvk::UnpackUtils {

// The mod-pack reading of a colour: the first byte finest, the last coarsest.
float UnpackModPack(unsigned int colour);
void NormalUnpackSphereMap(math::Vector3T<float>& normal, const unsigned short (&in)[2]);

}  // namespace tvk::UnpackUtils

namespace tvk::TextureCubeUtils {

// ConversionUtils.inc, then textureCubeSRGB (with and without a level) and
// textureCubeLodSRGB: converted to linear unless the device samples sRGB
// textures natively.
std::string BuildFragment(bool srgbTexturesNative);

}  // namespace tvk::TextureCubeUtils
