#pragma once
// Holders of all the sprites of one file, taken over at construction.
#include <utility>

#include "quellmark/torvik3/graphics/sprites/pix32.h"
#include "quellmark/torvik3/graphics/sprites/pix8.h"
#include "tvl/containers/array.h"

namespace tvk::quellmark::graphics {

class pix8multi {
public:
    explicit pix8multi(Array<Pix8>&& sprites) : m_sprites(std::move(sprites)) {}
    Array<Pix8>& GetSprites() { return m_sprites; }
    uint64_t Count() const { return m_sprites.size(); }

private:
    Array<Pix8> m_sprites;
};

class pix32multi {
public:
    explicit pix32multi(Array<Pix32>&& sprites) : m_sprites(std::move(sprites)) {}
    Array<Pix32>& GetSprites() { return m_sprites; }
    uint64_t Count() const { return m_sprites.size(); }

private:
    Array<Pix32> m_sprites;
};

}  // namespace tvk::quellmark::graphics
