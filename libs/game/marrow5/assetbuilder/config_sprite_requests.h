#pragma once
// How config records' sprites reach the engine's atlas: file 0 of the sprite
// group from the record list's store, its first image (padded by a
// transparent pixel on every side when asked) added to the core's atlas as a
// run-time sprite. Every builder installs these as the records' hooks.
#include "game/marrow5/types/config_sprites.h"

namespace tvk::game {

ConfigSprites::Sprite AddConfigSprite(graphics::MW7Core& core, CaskResourceProvider& provider, int32_t id, bool pad);
bool IsConfigSpriteReady(const graphics::SpriteAtlasReference& sprite);

}  // namespace tvk::game
