#pragma once
// One material's record in an atlas's 128 x 128 settings texture: 3 x 4
// RGBA texels holding where its textures lie in the atlas, how they wrap
// and animate, and its scalar parameters in 8- and 16-bit fixed point. A
// version-7 material and an older one lay the record out differently. The
// record is valid, and may be written, only once its texture slots are in.
#include <array>
#include <cstdint>

namespace tvk::graphics {

class Material;

class TextureAtlasMaterialSettings {
public:
    static constexpr uint32_t TEXELS = 12;
    static constexpr uint32_t SLOT_WIDTH = 3;
    static constexpr uint32_t SLOT_HEIGHT = 4;
    static constexpr uint32_t SLOTS_PER_ROW = 42;
    static constexpr uint32_t SLOT_ROWS = 32;
    static constexpr uint32_t TEXTURE_RESOLUTION = 128;
    static constexpr float MIN_SPECULAR_FACTOR_MW7 = 0.01f;
    static constexpr float MAX_SPECULAR_FACTOR_MW7 = 8192.0f;
    static constexpr float MIN_SPECULAR_FACTOR_MW5 = 5.0f;
    static constexpr float MAX_SPECULAR_FACTOR_MW5 = 32.0f;

    bool Initialise(const Material& material);
    // Slot positions (the region's position plus the gutter) and sizes in slots.
    void SetTextureSlots(const std::array<uint16_t, 3>& slotsX, const std::array<uint16_t, 3>& slotsY,
                         const std::array<uint8_t, 3>& sizes);
    bool IsValid() const { return m_valid; }
    bool IsMW7() const { return m_mw7; }
    // Each word holds its texel with R at the lowest address.
    const std::array<uint32_t, TEXELS>& GetData() const { return m_data; }
    // The texel where record `slot` starts.
    static uint32_t GetSlotTexelX(uint32_t slot) { return (slot % SLOTS_PER_ROW) * SLOT_WIDTH; }
    static uint32_t GetSlotTexelY(uint32_t slot) { return (slot / SLOTS_PER_ROW) * SLOT_HEIGHT; }

    // The fixed-point encodings; every one saturates at its ends.
    static uint32_t Signed16(float v);
    static uint32_t Unit8(float v);
    static uint32_t Ten16(float v);
    static uint32_t Normal16(float v);
    static uint32_t Emissive16(float v);
    static uint32_t Refraction8(float v);

private:
    // Ors channel bytes r, g, b, a (each 0..255) into texel i.
    void Or(uint32_t texel, uint32_t r, uint32_t g, uint32_t b, uint32_t a);

    std::array<uint32_t, TEXELS> m_data{};
    bool m_mw7 = false;
    bool m_valid = false;
};

}  // namespace tvk::graphics
