#pragma once
// The pixel texts of the luminance reduction. The first level takes the
// logarithm of the luminance of the mean colour of a small box of scene
// texels (3 x 3, 2 x 2 or one), the next levels average 4 x 4 of those
// logarithms, and the last one turns the mean back with its exponent: the
// geometric mean luminance. The adaptation pass eases the eye towards it.
// Each text is built for the way its target stores a value.
#include <string>

#include "graphics/postprocess/avg_luminance_filter.h"

namespace tvk::postprocess {

// Nine taps at "uSampleOffsets3x3" (five vec4) of "sSceneHDRTex".
struct RGBLogLuminance3x3 {
    static std::string BuildFSFragment(LuminanceShaderOutputFormat format);
};
// Four taps at "uSampleOffsets2x2" (two vec4).
struct RGBLogLuminance2x2 {
    static std::string BuildFSFragment(LuminanceShaderOutputFormat format);
};
// The one texel under the texture coordinate.
struct RGBLogLuminance {
    static std::string BuildFSFragment(LuminanceShaderOutputFormat format);
};
// Sixteen logarithms of "sLogLumTex" at "uSampleOffsets4x4" (eight vec4),
// their mean out as a logarithm, or with `exponentOutput` as its exponent.
struct LogLuminance4x4 {
    static std::string BuildFSFragment(LuminanceShaderOutputFormat format, bool exponentOutput);
};
// "sAvgLumTex" and "sPrevAdaptedLumTex" to this frame's adapted value.
struct AdaptiveLuminance {
    static std::string BuildFSFragment(LuminanceShaderOutputFormat format);
};

}  // namespace tvk::postprocess
