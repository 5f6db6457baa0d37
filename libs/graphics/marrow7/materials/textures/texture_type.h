#pragma once
// The three kinds of engine texture content, compared by identity: plain
// textures, cube maps and sprites.
#include <cstdint>

#include "graphics/graphicutils/named_id.h"

namespace tvk {

class TextureType : public graphicutils::NamedId {
public:
    static constexpr int32_t ENUM_SIZE = 3;
    static const TextureType& TEXTURE;
    static const TextureType& CUBEMAP;
    static const TextureType& SPRITE;

    // Asserts on an id outside 0..2 (and answers TEXTURE).
    static const TextureType* GetByID(int32_t id);

    using NamedId::NamedId;
};

}  // namespace tvk
