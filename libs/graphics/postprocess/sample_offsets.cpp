/*
 * Turns texel steps into texture-coordinate offsets by scaling them with 1/width and 1/height.
 * Both sizes must be non-zero, as nothing here checks them.
 */
#include "graphics/postprocess/sample_offsets.h"

namespace tvk::postprocess {

std::array<math::Vector4, 2> Calc2x2OffsetsNearestNeighbour(int width, int height) {
    const float du = 1.0f / float(width);
    const float dv = 1.0f / float(height);
    return {math::Vector4(-0.5f * du, -0.5f * dv, 0.5f * du, -0.5f * dv),
            math::Vector4(-0.5f * du, 0.5f * dv, 0.5f * du, 0.5f * dv)};
}

std::array<math::Vector4, 5> Calc3x3OffsetsNearestNeighbour(int width, int height) {
    const float du = 1.0f / float(width);
    const float dv = 1.0f / float(height);
    // An odd box has a centre texel, so the steps are whole texels instead of halves.
    return {math::Vector4(-du, dv, 0.0f, dv), math::Vector4(du, dv, -du, 0.0f), math::Vector4(0.0f, 0.0f, du, 0.0f),
            math::Vector4(-du, -dv, 0.0f, -dv), math::Vector4(du, -dv, 0.0f, 0.0f)};
}

std::array<math::Vector4, 8> Calc4x4OffsetsNearestNeighbour(int width, int height) {
    const float du = 1.0f / float(width);
    const float dv = 1.0f / float(height);
    std::array<math::Vector4, 8> out{};
    for (int y = 0; y < 4; ++y) {
        // Rows 0 to 3 give -1.5 to 1.5 steps; with a height of 4, row 0 is at -0.375.
        const float v = (float(y) - 1.5f) * dv;
        const float u0 = -1.5f * du;
        const float u1 = -0.5f * du;
        const float u2 = 0.5f * du;
        const float u3 = 1.5f * du;
        out[size_t(2 * y)] = math::Vector4(u0, v, u1, v);
        out[size_t(2 * y + 1)] = math::Vector4(u2, v, u3, v);
    }
    return out;
}

std::array<math::Vector4, 2> Calc4x4OffsetsBilinear(int width, int height) {
    const float du = 1.0f / float(width);
    const float dv = 1.0f / float(height);
    // Around a corner shared by four texels, each tap lands on another such corner, where bilinear
    // filtering averages four: 4 taps cover 16 texels.
    return {math::Vector4(-du, -dv, du, -dv), math::Vector4(-du, dv, du, dv)};
}

}  // namespace tvk::postprocess
