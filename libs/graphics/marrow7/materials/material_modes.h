#pragma once
// The shading modes a material names, as stored in material records and
// compared by identity: how alpha is used, how the surface blends and when
// its faces are hidden. FindByID answers null for an id outside the range.
#include <cstdint>

namespace tvk::graphics {

class AlphaMode {
public:
    static constexpr int32_t ENUM_SIZE = 3;
    static const AlphaMode& ALPHA_OPAQUE;
    static const AlphaMode& ALPHA_TESTED;
    static const AlphaMode& ALPHA_BLENDED;
    static const AlphaMode* FindByID(int32_t id);

    constexpr AlphaMode(int32_t id, const char* name) : m_id(id), m_name(name) {}
    AlphaMode(const AlphaMode&) = delete;
    AlphaMode& operator=(const AlphaMode&) = delete;
    int32_t GetID() const { return m_id; }
    const char* GetName() const { return m_name; }

private:
    int32_t m_id;
    const char* m_name;
};

class BlendMode {
public:
    static constexpr int32_t ENUM_SIZE = 6;
    static const BlendMode& REPLACE;
    static const BlendMode& NORMAL;
    static const BlendMode& MULTIPLY;
    static const BlendMode& SUBTRACTIVE;
    static const BlendMode& ADDITIVE;
    static const BlendMode& MULTIPLYADDITIVE;
    static const BlendMode* FindByID(int32_t id);

    constexpr BlendMode(int32_t id, const char* name) : m_id(id), m_name(name) {}
    BlendMode(const BlendMode&) = delete;
    BlendMode& operator=(const BlendMode&) = delete;
    int32_t GetID() const { return m_id; }
    const char* GetName() const { return m_name; }

private:
    int32_t m_id;
    const char* m_name;
};

class HideFacesMode {
public:
    static constexpr int32_t ENUM_SIZE = 3;
    static const HideFacesMode& NEVER;
    static const HideFacesMode& TEXTURES_ON;
    static const HideFacesMode& TEXTURES_OFF;
    static const HideFacesMode* FindByID(int32_t id);

    constexpr HideFacesMode(int32_t id, const char* name) : m_id(id), m_name(name) {}
    HideFacesMode(const HideFacesMode&) = delete;
    HideFacesMode& operator=(const HideFacesMode&) = delete;
    int32_t GetID() const { return m_id; }
    const char* GetName() const { return m_name; }

private:
    int32_t m_id;
    const char* m_name;
};

// Whether a draw samples its material's textures: as the material says, or
// forced either way.
enum class TextureInclusionMode : uint8_t { DEFAULT = 0, FORCE_INCLUDE = 1, FORCE_EXCLUDE = 2 };

}  // namespace tvk::graphics
