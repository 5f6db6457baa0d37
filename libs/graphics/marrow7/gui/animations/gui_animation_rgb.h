#pragma once
// A colour as three signed 16-bit channels, for colour keyframes and the
// changes between them (channels may be negative). Packed colours are
// 0xRRGGBB; every packed result is clamped per channel and never carries
// bits above 23.
#include <cstdint>

namespace tvk::graphics {

struct GUIAnimationRGB {
    int16_t r = 0;
    int16_t g = 0;
    int16_t b = 0;

    GUIAnimationRGB() = default;
    GUIAnimationRGB(int red, int green, int blue) : r(int16_t(red)), g(int16_t(green)), b(int16_t(blue)) {}
    explicit GUIAnimationRGB(uint32_t packed)
        : r(int16_t((packed >> 16) & 0xFF)), g(int16_t((packed >> 8) & 0xFF)), b(int16_t(packed & 0xFF)) {}

    bool operator==(const GUIAnimationRGB& o) const { return r == o.r && g == o.g && b == o.b; }

    uint32_t AsUint() const { return uint32_t(r & 255) << 16 | uint32_t(g & 255) << 8 | uint32_t(b & 255); }
    GUIAnimationRGB Lerp(const GUIAnimationRGB& other, float t) const {
        return {LerpChannel(r, other.r, t), LerpChannel(g, other.g, t), LerpChannel(b, other.b, t)};
    }
    // The same without the -255..255 limit, for factors in thousandths
    // (1000 keeps a channel), which that limit would cut to a quarter.
    GUIAnimationRGB LerpFactors(const GUIAnimationRGB& other, float t) const {
        return {LerpWide(r, other.r, t), LerpWide(g, other.g, t), LerpWide(b, other.b, t)};
    }
    GUIAnimationRGB Delta(const GUIAnimationRGB& other) const { return {r - other.r, g - other.g, b - other.b}; }
    uint32_t EvalAdd(uint32_t packed) const {
        return Pack(Clamp255(Channel(packed, 16) + r), Clamp255(Channel(packed, 8) + g), Clamp255(Channel(packed, 0) + b));
    }
    // Channels in thousandths: 1000 keeps the colour's channel.
    uint32_t EvalMultiply(uint32_t packed) const {
        return Pack(MultiplyChannel(Channel(packed, 16), r), MultiplyChannel(Channel(packed, 8), g),
                    MultiplyChannel(Channel(packed, 0), b));
    }
    // This colour moved by the change from a to b.
    uint32_t EvalDelta(uint32_t a, uint32_t b2) const {
        return Pack(Clamp255(r + Channel(b2, 16) - Channel(a, 16)), Clamp255(g + Channel(b2, 8) - Channel(a, 8)),
                    Clamp255(b + Channel(b2, 0) - Channel(a, 0)));
    }

private:
    static int Channel(uint32_t packed, int shift) { return int((packed >> shift) & 0xFF); }
    static int Clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }
    static uint32_t Pack(int red, int green, int blue) {
        return uint32_t(red) << 16 | uint32_t(green) << 8 | uint32_t(blue);
    }
    static int LerpChannel(int a, int b, float t) {
        float v = float(a) + float(b - a) * t;
        v = v < -255.0f ? -255.0f : (v > 255.0f ? 255.0f : v);
        return int(v);
    }
    static int LerpWide(int a, int b, float t) {
        float v = float(a) + float(b - a) * t;
        v = v < -32768.0f ? -32768.0f : (v > 32767.0f ? 32767.0f : v);
        return int(v);
    }
    static int MultiplyChannel(int colour, int factor) {
        float v = float(colour) * 0.001f * float(factor);
        v = v < 0.0f ? 0.0f : (v > 255.0f ? 255.0f : v);
        return int(v);
    }
};

}  // namespace tvk::graphics
