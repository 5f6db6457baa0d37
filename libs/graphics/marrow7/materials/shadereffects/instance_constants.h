#pragma once
// Constants a renderer sets for one drawn instance with explicit values:
// the alpha-test threshold, the tint, the debug instance colour and the
// object highlight. The effect types that switch their shader code on are
// plain switches; the renderer that built a draw's effect list calls these.
#include "math/vector/vector4.h"

namespace tvk::graphics {

class Shader;

struct AlphaTesting {
    // 0 to 255, moved half a step of an 8-bit alpha above itself; -1
    // switches alpha testing off.
    static void SetShaderConstants(Shader& shader, int threshold);
    static float ThresholdValue(int threshold);
};

struct TintingEffect {
    static void SetShaderConstants(Shader& shader, const math::Vector4T<float>& colour);
};

struct InstanceColourEffect {
    static void SetShaderConstants(Shader& shader, const math::Vector4T<float>& colour);
};

struct ObjectHighlight {
    static void SetShaderConstants(Shader& shader, const math::Vector4T<float>& colour, float scale);
};

}  // namespace tvk::graphics
