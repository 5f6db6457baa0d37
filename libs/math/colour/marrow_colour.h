#pragma once
// The engine's packed 16-bit HSL colour (hue 6 bits, saturation 3, lightness
// 7) and the two 65,536-entry tables that turn packed HSL and HSV into 24-bit
// RGB, with the packed-HSL adjustments. Tables are process-wide, built once
// (by an explicit Init or by the first lookup). Each build draws its own
// brightness exponent, so lookups that race to build a missing table take a
// lock: every thread then reads the one table with the one exponent.
#include <atomic>
#include <cstdint>

namespace tvk::math {

class MarrowColour {
public:
    static constexpr uint32_t TABLE_SIZE = 65536;

    static void InitHSLToRGBTable();
    static void DestroyHSLToRGBTable();
    // 0x00RRGGBB for a packed HSL colour; builds the table on first use.
    static uint32_t HSLToRGB(uint16_t hsl);

    static void InitHSVToRGBTable();
    static void DestroyHSVToRGBTable();
    // 0xFFRRGGBB; the index must be below 65,536.
    static uint32_t HSVToRGB(uint32_t hsv);

    // 0x00RRGGBB to packed HSL; saturation is reduced at high lightness.
    static uint16_t RGBToHSL(uint32_t rgb);
    static uint16_t HSLAdjustAmbient(uint16_t hsl, uint16_t ambient);
    // A target of -1 leaves its field unchanged; amount 128 replaces the field.
    static uint16_t HSLAdjustTint(uint16_t hsl, int8_t hue, int8_t saturation, int8_t lightness, uint8_t amount);
    // Channels of 0xAARRGGBB through pow(c / 256, power); alpha kept.
    static uint32_t GammaCorrectQMRK(uint32_t argb, double power);

    static bool HasHSLToRGBTable() { return m_HSLToRGB.load(std::memory_order_acquire) != nullptr; }
    static bool HasHSVToRGBTable() { return m_HSVToRGB.load(std::memory_order_acquire) != nullptr; }

private:
    static std::atomic<uint32_t*> m_HSLToRGB;
    static std::atomic<uint32_t*> m_HSVToRGB;
};

}  // namespace tvk::math
