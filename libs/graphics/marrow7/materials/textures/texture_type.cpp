/*
 * Keeps the three texture types in one table and binds the public names to its entries, so a type
 * found by id and a named one share an address.
 */
#include "graphics/marrow7/materials/textures/texture_type.h"

#include "core/assert.h"

namespace tvk {
namespace {

// Each id must equal its position, since GetByID uses it as the index.
const TextureType g_types[TextureType::ENUM_SIZE] = {{0, "texture"}, {1, "cubemap"}, {2, "sprite"}};

}  // namespace

const TextureType& TextureType::TEXTURE = g_types[0];
const TextureType& TextureType::CUBEMAP = g_types[1];
const TextureType& TextureType::SPRITE = g_types[2];

const TextureType* TextureType::GetByID(int32_t id) {
    TVK_ASSERT_MSG(id >= 0 && id <TextureType::ENUM_SIZE, "TextureType: Invalid TextureType ID requested");
    if (id < 0 || id >= ENUM_SIZE) return &TEXTURE;
    return &g_types[id];
}

}  // namespace tvk
