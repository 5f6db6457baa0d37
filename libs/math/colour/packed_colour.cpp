/*
 * Works on packed colours by pulling channels out with shifts, changing them as integers or floats
 * and putting the bytes back. Pack does not mask its arguments, so its callers first bring each
 * channel into 0..255, either by clamping or by keeping the low byte. Results are cut down to a
 * byte, not rounded. The functions share no state, so they can be called in any order.
 */
#include "math/colour/packed_colour.h"

#include <algorithm>
#include <cmath>

#include "core/assert.h"

namespace tvk::math {

namespace {

constexpr float BYTE_TO_FLOAT = 0.003921569f;

// Index 0 is the top byte (red in 0xRRGGBBAA) and 3 the lowest, so i must stay within 0..3.
uint32_t Channel(uint32_t c, int i) { return (c >> (24 - 8 * i)) & 0xFFu; }

uint32_t Pack(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return (r << 24) | (g << 16) | (b << 8) | a; }

}  // namespace

uint32_t ApplyOffsetToFaceColour(uint32_t rgb, int grey, uint32_t weight, uint32_t brightness) {
    uint32_t colour = rgb;
    if (weight != 0) {
        // A grey of 0..127 is doubled into all three channels: 64 gives 0x808080 and 127 gives
        // 0xFEFEFE.
        const uint32_t g = grey < 0 ? 0u : (grey < 128 ? static_cast<uint32_t>(grey) * 0x020202u : 0xFFFFFFu);
        if (weight == 256) {
            colour = g;
        } else {
            // The two weights sum to 256, so a channel reaches at most 255 * 256 = 0xFF00 and
            // cannot carry into its neighbour. That lets red and blue share one multiplication; it
            // holds only for weights up to 256.
            const uint32_t rest = 256 - weight;
            colour = (((weight * (g & 0xFF00FFu) + (rgb & 0xFF00FFu) * rest) & 0xFF00FF00u) |
                      (((g & 0xFF00u) * weight + (rgb & 0xFF00u) * rest) & 0xFF0000u)) >>
                     8;
        }
    }
    if (brightness == 0) return colour;
    // The cap comes before the shift: 0x80 at brightness 256 makes 0x10000, which is held at
    // 0xFFFF and gives 0xFF instead of spilling into the next channel.
    auto bright = [brightness](uint32_t c) { return std::min<uint32_t>(c * (256 + brightness), 0xFFFFu) >> 8; };
    return (colour & 0xFF000000u) | (bright((colour >> 16) & 0xFF) << 16) | (bright((colour >> 8) & 0xFF) << 8) |
           bright(colour & 0xFF);
}

uint32_t InterpolateRGBA(uint32_t a, uint32_t b, float t) {
    uint32_t out[4];
    for (int i = 0; i < 4; ++i) {
        const float ca = static_cast<float>(Channel(a, i)), cb = static_cast<float>(Channel(b, i));
        // The mask wraps rather than saturates when t leaves 0..1: from 0 to 255 at t = 2 is 510,
        // kept as 254.
        out[i] = static_cast<uint32_t>(static_cast<int>((cb - ca) * t + ca)) & 0xFFu;
    }
    return Pack(out[0], out[1], out[2], out[3]);
}

uint32_t Add(uint32_t a, uint32_t b) {
    uint32_t out[3];
    for (int i = 0; i < 3; ++i) out[i] = std::min<uint32_t>(Channel(a, i) + Channel(b, i), 255u);
    return Pack(out[0], out[1], out[2], a & 0xFFu);
}

uint32_t Subtract(uint32_t a, uint32_t b) {
    uint32_t out[3];
    for (int i = 0; i < 3; ++i) {
        // Signed on purpose: 0x10 - 0x20 must come out as -16 for the max below to turn it into 0.
        const int d = static_cast<int>(Channel(a, i)) - static_cast<int>(Channel(b, i));
        out[i] = static_cast<uint32_t>(std::max(d, 0));
    }
    return Pack(out[0], out[1], out[2], a & 0xFFu);
}

uint32_t Multiply(uint32_t colour, float f) {
    uint32_t out[3];
    for (int i = 0; i < 3; ++i)
        out[i] = static_cast<uint32_t>(std::clamp(static_cast<int>(static_cast<float>(Channel(colour, i)) * f), 0, 255));
    return Pack(out[0], out[1], out[2], colour & 0xFFu);
}

uint32_t Multiply(uint32_t a, uint32_t b) {
    // A shortcut with the same result as the loop, since 255 * c / 255 is c.
    if (a == 0xFFFFFFFFu) return b;
    if (b == 0xFFFFFFFFu) return a;
    uint32_t out[4];
    for (int i = 0; i < 4; ++i) out[i] = std::min<uint32_t>(Channel(a, i) * Channel(b, i) / 255u, 255u);
    return Pack(out[0], out[1], out[2], out[3]);
}

uint32_t MultiplyAlpha(uint32_t colour, float amount) {
    TVK_ASSERT(amount >= 0.f);
    TVK_ASSERT(amount <= 1.f);
    const float a = static_cast<float>(colour & 0xFFu) * std::clamp(amount, 0.0f, 1.0f);
    return (colour & 0xFFFFFF00u) | (static_cast<uint32_t>(static_cast<int>(a)) & 0xFFu);
}

uint32_t R8G8B8A8FromColour4(const Vector4T<float>& c) {
    // Components are expected in 0..1; 1.5 would give 382 and keep only 126.
    auto byte = [](float v) { return static_cast<uint32_t>(static_cast<int>(v * 255.0f)) & 0xFFu; };
    return Pack(byte(c.x), byte(c.y), byte(c.z), byte(c.w));
}

Vector4T<float> Colour4FromA8R8G8B8(uint32_t argb) {
    return {static_cast<float>((argb >> 16) & 0xFF) * BYTE_TO_FLOAT, static_cast<float>((argb >> 8) & 0xFF) * BYTE_TO_FLOAT,
            static_cast<float>(argb & 0xFF) * BYTE_TO_FLOAT, static_cast<float>(argb >> 24) * BYTE_TO_FLOAT};
}

Vector4T<float> Colour4FromR8G8B8A8(uint32_t rgba) {
    return {static_cast<float>(Channel(rgba, 0)) * BYTE_TO_FLOAT, static_cast<float>(Channel(rgba, 1)) * BYTE_TO_FLOAT,
            static_cast<float>(Channel(rgba, 2)) * BYTE_TO_FLOAT, static_cast<float>(Channel(rgba, 3)) * BYTE_TO_FLOAT};
}

Vector3T<float> Colour3FromR8G8B8A8(uint32_t rgba) { return Colour4FromR8G8B8A8(rgba).GetXYZ(); }

Vector3T<float> SRGBToLinear(const Vector3T<float>& srgb) {
    auto channel = [](float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); };
    return {channel(srgb.x), channel(srgb.y), channel(srgb.z)};
}

}  // namespace tvk::math
