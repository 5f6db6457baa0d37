/*
 * Colours here are packed into 16 bits: 6 of hue, 3 of saturation and 7 of lightness or value.
 * Turning them into RGB is a lookup in one of two tables, which an Init call or else the first
 * lookup builds; g_tablesMutex guards building and freeing, while lookups of a finished table take
 * no lock. RGBToHSL packs a colour the other way by arithmetic, and the two adjust methods work
 * directly on the packed fields. GammaCorrectQMRK uses neither table and keeps its own channel
 * values for each thread.
 */
#include "math/colour/marrow_colour.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "core/assert.h"
#include "math/random/c_random.h"

namespace tvk::math {

// Null means that no table exists. A filled slot owns an array from new[], which the matching
// Destroy method frees.
std::atomic<uint32_t*> MarrowColour::m_HSLToRGB{nullptr};
std::atomic<uint32_t*> MarrowColour::m_HSVToRGB{nullptr};

namespace {

// Held while a table is built or freed.
std::mutex g_tablesMutex;

// Expects t already wrapped into 0..1. p and q are the lowest and highest channel levels, with a
// linear ramp between them over a sixth of a turn on either side.
float HueChannel(float p, float q, float t) {
    if (6.0f * t < 1.0f) return p + (q - p) * 6.0f * t;
    if (2.0f * t < 1.0f) return q;
    if (3.0f * t < 2.0f) return p + (q - p) * (4.0f - 6.0f * t);
    return p;
}

// c must stay below 1, since 1 would give 256 and carry into the next channel when the bytes are
// packed. The tables ensure this by keeping lightness and value at 127/128 or less. With power
// 0.7, 0.5 becomes 157.
int ToByte(float c, float power) { return static_cast<int>(std::floor(std::pow(c, power) * 256.0f)); }

// The table in the slot, built there first when there is none.
const uint32_t* BuiltTable(std::atomic<uint32_t*>& slot, uint32_t* (*build)()) {
    // The acquire load pairs with the release store below, so a thread that sees the pointer also
    // sees the finished entries.
    if (const uint32_t* table = slot.load(std::memory_order_acquire)) return table;
    std::lock_guard<std::mutex> lock(g_tablesMutex);
    // Another thread may have built the table while this one waited for the lock; building again
    // would leak the first.
    if (const uint32_t* table = slot.load(std::memory_order_acquire)) return table;
    // build runs with g_tablesMutex held, so it must not look up a colour through a table that is
    // not built yet: the mutex is not recursive.
    uint32_t* table = build();
    slot.store(table, std::memory_order_release);
    return table;
}

uint32_t* BuildHSLToRGBTable() {
    uint32_t* table = new uint32_t[MarrowColour::TABLE_SIZE];
    // Drawn once for the whole table, so its entries share one curve.
    const float power = 0.685f + 0.03f * frand(1.0f);
    for (uint32_t i = 0; i < MarrowColour::TABLE_SIZE; ++i) {
        const float hue = static_cast<float>((i >> 10) & 63) / 64.0f;
        // The added 0.0625 is half a step, which puts the value at the centre of its range. Field
        // 0 therefore means 0.0625 and not a pure grey.
        const float sat = static_cast<float>((i >> 7) & 7) * 0.125f + 0.0625f;
        const float light = static_cast<float>(i & 127) / 128.0f;
        const float q = light < 0.5f ? light * (1.0f + sat) : light + sat - light * sat;
        const float p = 2.0f * light - q;
        // Channel parameters at the centre of the hue step.
        float tR = hue + 0.3411458f;
        // The offsets are a third of a turn up or down plus half a hue step (1/128). The
        // alternative constant is the same offset moved by a whole turn, which keeps t within
        // 0..1.
        if (tR > 1.0f) tR = hue + -0.6588541f;
        const float tG = hue + 0.0078125f;
        float tB = hue + -0.3255208f;
        if (tB < 0.0f) tB = hue + 0.6744791f;
        const int r = ToByte(HueChannel(p, q, tR), power);
        const int g = ToByte(HueChannel(p, q, tG), power);
        const int b = ToByte(HueChannel(p, q, tB), power);
        table[i] = static_cast<uint32_t>((r << 16) + (g << 8) + b) & 0xFFFFFFu;
    }
    return table;
}

}  // namespace

void MarrowColour::InitHSLToRGBTable() {
    std::lock_guard<std::mutex> lock(g_tablesMutex);
    TVK_ASSERT(!m_HSLToRGB);
    // A lookup may already have built the table. Returning keeps that one, where storing a new
    // pointer would leak it.
    if (m_HSLToRGB) return;
    m_HSLToRGB.store(BuildHSLToRGBTable(), std::memory_order_release);
}

// Lookups read the table without the lock, so none may be running when it is freed. A later lookup
// finds null and builds a new table.
void MarrowColour::DestroyHSLToRGBTable() {
    std::lock_guard<std::mutex> lock(g_tablesMutex);
    TVK_ASSERT(m_HSLToRGB);
    delete[] m_HSLToRGB.exchange(nullptr);
}

uint32_t MarrowColour::HSLToRGB(uint16_t hsl) { return BuiltTable(m_HSLToRGB, BuildHSLToRGBTable)[hsl]; }

namespace {

uint32_t* BuildHSVToRGBTable() {
    uint32_t* table = new uint32_t[MarrowColour::TABLE_SIZE];
    const float power = 0.685f + 0.03f * frand(1.0f);
    // k holds hue and saturation together, hue in the upper six bits and saturation in the lower
    // three, so k * 128 + j is the packed colour itself.
    for (uint32_t k = 0; k < 512; ++k) {
        // Hue in sixths of a turn at the centre of its step: 6/64 a step plus half of that. The
        // largest is 63 * 0.09375 + 0.046875 = 5.953125, so sector stays in 0..5 and f in 0..1.
        const float h6 = static_cast<float>(k >> 3) * 0.09375f + 0.046875f;
        const int sector = static_cast<int>(std::floor(h6)) % 6;
        const float f = h6 - static_cast<float>(sector);
        const float s = static_cast<float>(k & 7) * 0.125f + 0.0625f;
        for (uint32_t j = 0; j < 128; ++j) {
            const float v = static_cast<float>(j) / 128.0f;
            // This is v * (1 - s) with the half step of s already folded into the constant.
            const float p = v * (0.9375f - static_cast<float>(k & 7) * 0.125f);
            const float q = v * (1.0f - f * s);
            const float t = v * (1.0f - (1.0f - f) * s);
            float r, g, b;
            switch (sector) {
                case 0: r = v; g = t; b = p; break;
                case 1: r = q; g = v; b = p; break;
                case 2: r = p; g = v; b = t; break;
                case 3: r = p; g = q; b = v; break;
                case 4: r = t; g = p; b = v; break;
                default: r = v; g = p; b = q; break;
            }
            // Entries carry a full alpha byte, unlike those of the HSL table, whose top byte is
            // zero.
            table[k * 128 + j] = 0xFF000000u + static_cast<uint32_t>((ToByte(r, power) << 16) +
                                                                     (ToByte(g, power) << 8) + ToByte(b, power));
        }
    }
    return table;
}

}  // namespace

void MarrowColour::InitHSVToRGBTable() {
    std::lock_guard<std::mutex> lock(g_tablesMutex);
    TVK_ASSERT(!m_HSVToRGB);
    if (m_HSVToRGB) return;
    m_HSVToRGB.store(BuildHSVToRGBTable(), std::memory_order_release);
}

void MarrowColour::DestroyHSVToRGBTable() {
    std::lock_guard<std::mutex> lock(g_tablesMutex);
    TVK_ASSERT(m_HSVToRGB);
    delete[] m_HSVToRGB.exchange(nullptr);
}

uint32_t MarrowColour::HSVToRGB(uint32_t hsv) {
    const uint32_t* table = BuiltTable(m_HSVToRGB, BuildHSVToRGBTable);
    // The index is the caller's contract; an out-of-range one is reported and
    // not read.
    if (!TVK_VERIFY(hsv < TABLE_SIZE)) return 0u;
    return table[hsv];
}

uint16_t MarrowColour::RGBToHSL(uint32_t rgb) {
    // Dividing by 256 keeps each channel below 1, so sum stays below 2 and the division by 2 - sum
    // has no zero divisor.
    const float r = static_cast<float>((rgb >> 16) & 0xFF) / 256.0f;
    const float g = static_cast<float>((rgb >> 8) & 0xFF) / 256.0f;
    const float b = static_cast<float>(rgb & 0xFF) / 256.0f;
    const float mn = std::min(r, std::min(g, b));
    const float mx = std::max(r, std::max(g, b));
    const float sum = mn + mx;
    const float d = mx - mn;
    float h = 0.0f;
    float s = 0.0f;
    if (mn != mx) {
        s = sum * 0.5f >= 0.5f ? d / (2.0f - sum) : d / sum;
        if (r == mx) h = (g - b) / d;
        else if (g == mx) h = (b - r) / d + 2.0f;
        else h = (r - g) / d + 4.0f;
    }
    // h is in sixths of a turn and negative when red is largest and blue exceeds green. The mask
    // wraps it: h = -1 gives -43, which becomes 213.
    const int hueByte = static_cast<int>(std::floor(h * 42.666668f)) & 0xFF;
    // Full saturation gives 256, which would spill into the hue bits, so it is capped at 255. Pure
    // red 0xFF0000 gets hue 0, saturation 7 and lightness 63, packed as 959.
    const int satByte = std::clamp(static_cast<int>(std::floor(s * 256.0f)), 0, 255);
    const int lum = std::clamp(static_cast<int>(std::floor(sum * 128.0f)), 0, 255);
    // Bright colours lose saturation in steps. At lum 200 the shift is 2, so a satByte of 255
    // becomes 63 and its field 1 instead of 7.
    int shift = 0;
    if (lum > 243) shift = 4;
    else if (lum > 217) shift = 3;
    else if (lum > 192) shift = 2;
    else if (lum >= 180) shift = 1;
    return static_cast<uint16_t>(((hueByte >> 2) << 10) | (((satByte >> shift) >> 5) << 7) | (lum >> 1));
}

uint16_t MarrowColour::HSLAdjustAmbient(uint16_t hsl, uint16_t ambient) {
    // An ambient of 128 leaves the lightness as it is, and 64 turns 100 into 50. Larger values
    // brighten, and the cap stops them from reaching the saturation bits.
    const uint32_t light = std::min<uint32_t>((static_cast<uint32_t>(ambient) * (hsl & 127u)) >> 7, 127u);
    return static_cast<uint16_t>((hsl & 0xFF80u) | light);
}

namespace {

// field + floor((target - field) * amount / 128); a target of -1 keeps it.
int TintField(int field, int target, int amount) {
    if (target == -1) return field;
    const int n = (target - field) * amount;
    int q = n / 128;
    // Integer division rounds towards zero, so a negative remainder needs one step down to get the
    // floor. From 10 towards 5 at amount 64, -320 / 128 gives -2, then -3, and the result is 7.
    if (n % 128 != 0 && n < 0) --q;
    return field + q;
}

}  // namespace

// An amount of 0 keeps the colour and 128 reaches the targets exactly. Each target is on the scale
// of its own field, and -1 leaves that field alone.
uint16_t MarrowColour::HSLAdjustTint(uint16_t hsl, int8_t hue, int8_t saturation, int8_t lightness, uint8_t amount) {
    const int h = TintField((hsl >> 10) & 63, hue, amount);
    const int s = TintField((hsl >> 7) & 7, saturation, amount);
    const int l = TintField(hsl & 127, lightness, amount);
    return static_cast<uint16_t>(((h << 10) | (s << 7) | l) & 0xFFFF);
}

uint32_t MarrowColour::GammaCorrectQMRK(uint32_t argb, double power) {
    // A colour table corrects tens of thousands of colours with one power,
    // three powers a colour: the 256 channel values are worked out once for
    // each power in turn (a thread's own, so no lock), with the same sum.
    struct Channels {
        bool made = false;
        double power = 0.0;
        uint8_t value[256];
    };
    thread_local Channels channels;
    // made is needed because a first call with power 0.0 would otherwise match the initial value
    // and read an unfilled array. Calls that alternate between powers refill it each time.
    if (!channels.made || channels.power != power) {
        for (uint32_t c = 0; c < 256; ++c)
            channels.value[c] = static_cast<uint8_t>(
                static_cast<uint32_t>(static_cast<int>(std::pow(static_cast<double>(c) / 256.0, power) * 256.0)) &
                0xFFu);
        channels.power = power;
        channels.made = true;
    }
    const uint32_t r = channels.value[(argb >> 16) & 0xFF], g = channels.value[(argb >> 8) & 0xFF],
                   b = channels.value[argb & 0xFF];
    // The top byte passes through uncorrected.
    return (argb & 0xFF000000u) | (r << 16) | (g << 8) | b;
}

}  // namespace tvk::math
