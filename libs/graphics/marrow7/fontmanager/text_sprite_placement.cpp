/*
 * Reads a sprite atlas reference into the texture, uv rectangle, size and left margin that text
 * drawing needs, and installs that reader in the text helpers as a static function pointer.
 */
#include "graphics/marrow7/fontmanager/text_sprite_placement.h"

#include "graphics/fonts/font_helpers.h"
#include "graphics/marrow7/materials/spriteatlas/sprite_atlas.h"

namespace tvk::graphics {

namespace {

bool ReadPlacement(const SpriteAtlasReference& reference, TextSpritePlacement& out) {
    if (!reference.IsReady()) return false;
    const SpriteAtlasMapping& mapping = reference.GetRenderMapping();
    out.texture = reference.GetSpriteAtlas()->GetHALTexture().get();
    out.uv = mapping.m_uvRect;
    out.width = mapping.m_spriteWidth;
    out.height = mapping.m_spriteHeight;
    out.leftMargin = mapping.m_margins[0];
    // Fails without a texture too, though out is filled by then.
    return out.texture != nullptr;
}

}  // namespace

void InstallTextSpritePlacement() { FontHelpers::m_readSpritePlacement = &ReadPlacement; }

}  // namespace tvk::graphics
