#pragma once
// The shading modes a material names, as stored in material records and
// compared by identity: how alpha is used, how the surface blends and when
// its faces are hidden. FindByID answers null for an id outside the range.
#include <cstdint>

#include "graphics/graphicutils/named_id.h"

namespace tvk::graphics {

class AlphaMode : public graphicutils::NamedId {
public:
    static constexpr int32_t ENUM_SIZE = 3;
    static const AlphaMode& ALPHA_OPAQUE;
    static const AlphaMode& ALPHA_TESTED;
    static const AlphaMode& ALPHA_BLENDED;
    static const AlphaMode* FindByID(int32_t id);

    using NamedId::NamedId;
};

class BlendMode : public graphicutils::NamedId {
public:
    static constexpr int32_t ENUM_SIZE = 6;
    static const BlendMode& REPLACE;
    static const BlendMode& NORMAL;
    static const BlendMode& MULTIPLY;
    static const BlendMode& SUBTRACTIVE;
    static const BlendMode& ADDITIVE;
    static const BlendMode& MULTIPLYADDITIVE;
    static const BlendMode* FindByID(int32_t id);

    using NamedId::NamedId;
};

class HideFacesMode : public graphicutils::NamedId {
public:
    static constexpr int32_t ENUM_SIZE = 3;
    static const HideFacesMode& NEVER;
    static const HideFacesMode& TEXTURES_ON;
    static const HideFacesMode& TEXTURES_OFF;
    static const HideFacesMode* FindByID(int32_t id);

    using NamedId::NamedId;
};

// Whether a draw samples its material's textures: as the material says, or
// forced either way.
enum class TextureInclusionMode : uint8_t { DEFAULT = 0, FORCE_INCLUDE = 1, FORCE_EXCLUDE = 2 };

}  // namespace tvk::graphics
