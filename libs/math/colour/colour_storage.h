#pragma once
// Four 8-bit channels in a fixed memory order chosen by a layout type. Read
// as a little-endian 32-bit value: RGBA8 is 0xRRGGBBAA, ARGB8 0xAARRGGBB and
// ABGR8 0xAABBGGRR. Converting between layouts moves channels.
#include <algorithm>
#include <cstdint>

#include "math/vector/vector3.h"
#include "math/vector/vector4.h"

namespace tvk::math {

// Byte offset (lowest address first) of each channel.
struct RGBA8StorageLayout {
    static constexpr int RED = 3, GREEN = 2, BLUE = 1, ALPHA = 0;
};
struct ARGB8StorageLayout {
    static constexpr int RED = 2, GREEN = 1, BLUE = 0, ALPHA = 3;
};
struct ABGR8StorageLayout {
    static constexpr int RED = 0, GREEN = 1, BLUE = 2, ALPHA = 3;
};

template <class Layout>
struct ColourStorage8888 {
    uint8_t bytes[4] = {0, 0, 0, 0};

    ColourStorage8888() = default;
    explicit ColourStorage8888(uint32_t packed) { Set(packed); }
    ColourStorage8888(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { Set(r, g, b, a); }
    ColourStorage8888(float r, float g, float b, float a) { Set(r, g, b, a); }
    explicit ColourStorage8888(const Vector3T<float>& c) { Set(c); }
    explicit ColourStorage8888(const Vector4T<float>& c) { Set(c); }
    template <class Other>
    explicit ColourStorage8888(const ColourStorage8888<Other>& o) {
        Set(uint32_t(o.Red()), uint32_t(o.Green()), uint32_t(o.Blue()), uint32_t(o.Alpha()));
    }

    // The packed value in this layout's 32-bit form.
    void Set(uint32_t packed) {
        for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(packed >> (8 * i));
    }
    // Channels above 255 are clamped.
    void Set(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
        bytes[Layout::RED] = static_cast<uint8_t>(std::min(r, 255u));
        bytes[Layout::GREEN] = static_cast<uint8_t>(std::min(g, 255u));
        bytes[Layout::BLUE] = static_cast<uint8_t>(std::min(b, 255u));
        bytes[Layout::ALPHA] = static_cast<uint8_t>(std::min(a, 255u));
    }
    // c * 255 rounded half away from zero, clamped to 0..255.
    void Set(float r, float g, float b, float a) {
        bytes[Layout::RED] = FromFloat(r);
        bytes[Layout::GREEN] = FromFloat(g);
        bytes[Layout::BLUE] = FromFloat(b);
        bytes[Layout::ALPHA] = FromFloat(a);
    }
    void Set(const Vector3T<float>& c) { Set(c.x, c.y, c.z, 1.0f); }
    void Set(const Vector4T<float>& c) { Set(c.x, c.y, c.z, c.w); }

    uint8_t Red() const { return bytes[Layout::RED]; }
    uint8_t Green() const { return bytes[Layout::GREEN]; }
    uint8_t Blue() const { return bytes[Layout::BLUE]; }
    uint8_t Alpha() const { return bytes[Layout::ALPHA]; }
    uint32_t GetValue() const {
        return uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) | (uint32_t(bytes[3]) << 24);
    }

    // Debug ramp: red below low, through yellow to green at high, then
    // towards blue above high. low > high runs the ramp backwards.
    void SetRedGreenGradient(int value, int low, int high) {
        // In 64 bits: a debug figure far outside the ramp (an allocation rate
        // in the millions) must not overflow the steps below.
        int64_t v = value, lo = low, hi = high;
        if (lo >= hi) {
            // Equal ends give no ramp; reversed ends run it backwards.
            if (lo == hi) return;
            v = lo + hi - v;
            std::swap(lo, hi);
        }
        const int64_t d = hi - lo;
        if (v > hi) {
            const int64_t e = std::min<int64_t>((v - hi) * 255 / d, 255);
            Set(uint32_t(std::min<int64_t>(128, e)), uint32_t(std::max<int64_t>(128, 255 - 2 * e)),
                uint32_t(std::min<int64_t>(255, 3 * e + 64)), 255u);
            return;
        }
        const int64_t e = std::max<int64_t>(0, (v - lo) * 255 / d);
        if (e < 128) Set(255u, uint32_t(2 * e), 64u, 255u);
        else Set(uint32_t((510 - 2 * e) & 0xFF), 255u, 64u, 255u);
    }
    static ColourStorage8888 RedGreenGradient(int value, int low, int high) {
        ColourStorage8888 c;
        c.SetRedGreenGradient(value, low, high);
        return c;
    }

    bool operator==(const ColourStorage8888& o) const { return GetValue() == o.GetValue(); }
    bool operator!=(const ColourStorage8888& o) const { return !(*this == o); }

private:
    static uint8_t FromFloat(float c) {
        // Clamped as a float first: a channel far outside [0, 1] (or not a
        // number, which becomes 0) has no int to convert to.
        const float v = c * 255.0f;
        if (!(v > 0.0f)) return 0;
        if (v >= 255.0f) return 255;
        return static_cast<uint8_t>(static_cast<int>(v + 0.5f));
    }
};

}  // namespace tvk::math
