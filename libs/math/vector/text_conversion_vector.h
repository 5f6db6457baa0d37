#pragma once
// Text to a three-component vector: up to three numbers separated by commas or
// blanks; missing components stay 0.
#include "math/vector/vector3.h"
#include "tvl/containers/fixed_vector.h"
#include "tvl/string/string_tools.h"
#include "tvl/string/text_conversion.h"

namespace tvk::stringtools {

// Always succeeds; a component whose token is not a number stays 0.
template <>
inline bool FromText<math::Vector3T<float>>(StringView text, math::Vector3T<float>& out, int) {
    fixed_vector<StringView, 4> tokens;
    tokenize(tokens, text, ", ");
    TVK_ASSERT(tokens.size() <= 3);
    math::Vector3T<float> v(0.0f, 0.0f, 0.0f);
    float* components[3] = {&v.x, &v.y, &v.z};
    for (size_t i = 0; i < tokens.size() && i < 3; ++i) FromText<float>(tokens[i], *components[i]);
    out = v;
    return true;
}

}  // namespace tvk::stringtools
