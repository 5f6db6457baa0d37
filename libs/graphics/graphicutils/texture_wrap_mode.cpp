/*
 * Keeps the four wrap modes in one constant table and hands out references and pointers into it,
 * so two modes are equal exactly when their addresses are.
 */
#include "graphics/graphicutils/texture_wrap_mode.h"

#include "core/assert.h"

namespace tvk::graphicutils {
namespace {

// Each entry must stand at the index equal to its id, because FindByID uses the id as the index.
const TextureWrapMode g_modes[TextureWrapMode::ENUM_SIZE] = {
    {0, "clamp"}, {1, "repeat"}, {2, "mirror"}, {3, "border"}};

}  // namespace

const TextureWrapMode& TextureWrapMode::CLAMP = g_modes[0];
const TextureWrapMode& TextureWrapMode::REPEAT = g_modes[1];
const TextureWrapMode& TextureWrapMode::MIRROR = g_modes[2];
const TextureWrapMode& TextureWrapMode::BORDER = g_modes[3];

const TextureWrapMode* TextureWrapMode::GetByID(int32_t id) {
    TVK_ASSERT_MSG(id >= 0 && id < TextureWrapMode::ENUM_SIZE, "TextureWrapMode: Invalid TextureWrapMode ID requested");
    return FindByID(id);
}

const TextureWrapMode* TextureWrapMode::FindByID(int32_t id) {
    return id >= 0 && id < ENUM_SIZE ? &g_modes[id] : nullptr;
}

}  // namespace tvk::graphicutils
