/*
 * Keeps a sprite reference fetched on demand and tests the mouse against a fixed square at the
 * icon's position.
 */
#include "game/marrow5/engineworld/entities/entity_icon.h"

#include "game/shared/input/mouse.h"
#include "graphics/marrow7/materials/sprites/sprite_atlas_manager.h"
#include "graphics/marrow7/materials/textures/texture_manager.h"
#include "graphics/marrow7/mw7_core.h"

namespace tvk {

bool EntityIcon::LoadSprite(graphics::MW7Core& core) {
    // The reference is kept even while it is not ready, so later calls just poll it.
    if (!m_sprite) {
        m_sprite = core.GetTextureManager().GetSpriteAtlasManager().GetSpriteReference(
            m_spriteId, graphics::SpriteAtlasManager::NullSpriteAtlas, graphics::SpriteLoadMode::DONT_CARE);
    }
    return m_sprite && m_sprite->IsReady();
}

bool EntityIcon::IsMouseOver(const game::Mouse& mouse) const {
    const game::MouseEvent* click = mouse.GetOldestClick();
    const int x = int(click != nullptr ? click->interfaceX : mouse.GetInterfaceX());
    const int y = int(click != nullptr ? click->interfaceY : mouse.GetInterfaceY());
    // At x = 100 the test accepts 100 to 118, which is 19 positions.
    return x >= m_position.x && x <= m_position.x + SIZE && y >= m_position.y && y <= m_position.y + SIZE;
}

}  // namespace tvk
