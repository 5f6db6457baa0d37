#pragma once
// The storage formats a caller accepts for a texture, as a set of format
// types: normally one base type, optionally with the sRGB modifier. Which
// device format a set becomes is decided where the texture is created.
#include <cstdint>

#include "core/assert.h"

namespace tvk::render {

enum class TextureFormatType : uint32_t { DXT1 = 0, DXT5 = 1, ETC2 = 2, ALPHA8 = 3, RGB8 = 4, RGBA8 = 5, SRGB = 7 };

class TextureFormatBitSet {
public:
    constexpr TextureFormatBitSet() = default;
    constexpr explicit TextureFormatBitSet(uint32_t bits) : m_bits(bits) {}
    constexpr TextureFormatBitSet(TextureFormatType type) : m_bits(Bit(type)) {}
    constexpr TextureFormatBitSet(TextureFormatType type, TextureFormatType modifier)
        : m_bits(Bit(type) | Bit(modifier)) {}

    constexpr void AddFormatType(TextureFormatType type) { m_bits |= Bit(type); }
    constexpr bool HasFormatType(TextureFormatType type) const { return (m_bits & Bit(type)) != 0; }
    constexpr bool IsCompressed() const {
        return (m_bits & (Bit(TextureFormatType::DXT1) | Bit(TextureFormatType::DXT5) | Bit(TextureFormatType::ETC2))) != 0;
    }
    constexpr bool IsUncompressed() const {
        return (m_bits & (Bit(TextureFormatType::RGB8) | Bit(TextureFormatType::RGBA8) |
                          Bit(TextureFormatType::ALPHA8))) != 0;
    }
    constexpr bool IsValid() const { return IsCompressed() || IsUncompressed(); }
    // Of the first base type in the order DXT1, DXT5/ALPHA8/ETC2, RGB8, RGBA8.
    uint32_t GetBitsPerPixel() const {
        if (HasFormatType(TextureFormatType::DXT1)) return 4;
        if (HasFormatType(TextureFormatType::DXT5) || HasFormatType(TextureFormatType::ALPHA8) ||
            HasFormatType(TextureFormatType::ETC2)) {
            return 8;
        }
        if (HasFormatType(TextureFormatType::RGB8)) return 24;
        if (HasFormatType(TextureFormatType::RGBA8)) return 32;
        TVK_ASSERT_ALWAYS(nullptr);
        return 0;
    }
    constexpr uint32_t GetBits() const { return m_bits; }
    constexpr bool operator==(const TextureFormatBitSet& other) const { return m_bits == other.m_bits; }

private:
    static constexpr uint32_t Bit(TextureFormatType type) { return 1u << static_cast<uint32_t>(type); }
    uint32_t m_bits = 0;
};

}  // namespace tvk::render
