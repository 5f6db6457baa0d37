#pragma once
// How a texture coordinate outside 0..1 is treated, as stored in material
// records (0 clamp, 1 repeat, 2 mirror, 3 border); compared by identity.
#include <cstdint>

#include "graphics/graphicutils/named_id.h"

namespace tvk::graphicutils {

class TextureWrapMode : public NamedId {
public:
    static constexpr int32_t ENUM_SIZE = 4;
    static const TextureWrapMode& CLAMP;
    static const TextureWrapMode& REPEAT;
    static const TextureWrapMode& MIRROR;
    static const TextureWrapMode& BORDER;

    // Null for an id outside 0..3; GetByID also asserts.
    static const TextureWrapMode* FindByID(int32_t id);
    static const TextureWrapMode* GetByID(int32_t id);

    using NamedId::NamedId;
};

}  // namespace tvk::graphicutils
