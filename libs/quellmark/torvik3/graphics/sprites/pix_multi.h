#pragma once
// Holders of all the sprites of one file, taken over at construction.
#include <utility>

#include "quellmark/torvik3/graphics/sprites/pix32.h"
#include "quellmark/torvik3/graphics/sprites/pix8.h"
#include "tvl/containers/array.h"

namespace tvk::quellmark::graphics {

template <class Sprite>
class SpriteMulti {
public:
    explicit SpriteMulti(Array<Sprite>&& sprites) : m_sprites(std::move(sprites)) {}
    Array<Sprite>& GetSprites() { return m_sprites; }
    uint64_t Count() const { return m_sprites.size(); }

private:
    Array<Sprite> m_sprites;
};

using pix8multi = SpriteMulti<Pix8>;
using pix32multi = SpriteMulti<Pix32>;

}  // namespace tvk::quellmark::graphics
