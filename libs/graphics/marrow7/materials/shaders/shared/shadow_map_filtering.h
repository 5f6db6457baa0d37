#pragma once
// The shadow-map filter function library every shadowed shader carries, and
// the Poisson disks behind its disk filters. Which forms the taps take
// depends on the device: hardware depth comparison, the largest texel offset
// a fetch may take, and one vendor whose offset fetches are not trusted.
#include <string>

#include "graphics/marrow7/materials/shaders/shared/shader_build_facts.h"
#include "math/vector/vector2.h"
#include "tvl/containers/wrap_array.h"

namespace tvk {

// Values 4 to 8 are Poisson disks of 8, 12, 16, 24 and 32 points; the lower
// values are no disks.
enum ShadowMapFilter : int {
    SHADOW_MAP_FILTER_NONE = 0,
    SHADOW_MAP_FILTER_BOX_2X2 = 1,
    SHADOW_MAP_FILTER_BOX_4X4 = 2,
    SHADOW_MAP_FILTER_BOX_8X8 = 3,
    SHADOW_MAP_FILTER_POISSON_8 = 4,
    SHADOW_MAP_FILTER_POISSON_12 = 5,
    SHADOW_MAP_FILTER_POISSON_16 = 6,
    SHADOW_MAP_FILTER_POISSON_24 = 7,
    SHADOW_MAP_FILTER_POISSON_32 = 8,
};

// The disk of a filter; an empty view (after an assertion) for a value
// that is no disk.
WrapArray<const math::Vector2T<float>> GetPoissonDiskData(ShadowMapFilter filter);

}  // namespace tvk

namespace tvk::graphics {

struct ShadowMapFiltering {
    static std::string BuildFragment(ShadowMapFilter filter);
    static std::string BuildFragment(ShadowMapFilter filter, const ShaderBuildFacts& facts);
    static std::string ShadowDepthMapOffsetTap(int x, int y, float fx, float fy, const ShaderBuildFacts& facts);
    static std::string ShadowTranslucencyMapOffsetTap(int x, int y, float fx, float fy);
};

}  // namespace tvk::graphics
