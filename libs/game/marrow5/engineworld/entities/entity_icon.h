#pragma once
// A small sprite at a screen position (an NPC's map icon) that loads from
// the sprite atlases on first use and answers whether the mouse is on it.
// Main logic thread.
#include <cstdint>

#include "math/geometry/point.h"
#include "tvl/shared_ptr.h"

namespace tvk::graphics {
class MW7Core;
class SpriteAtlasReference;
}  // namespace tvk::graphics

namespace tvk::game {
class Mouse;
}

namespace tvk {

class EntityIcon {
public:
    // The mouse test covers this many interface units right of and below
    // the position, both edges included.
    static constexpr int SIZE = 18;

    EntityIcon(int spriteId, const math::Point<int>& position) : m_position(position), m_spriteId(spriteId) {}

    // Asks the atlases for the sprite once; false until it is ready.
    bool LoadSprite(graphics::MW7Core& core);
    // At the oldest unread click, or where the mouse is when there is none.
    bool IsMouseOver(const game::Mouse& mouse) const;

    const math::Point<int>& GetPosition() const { return m_position; }
    int32_t GetSpriteID() const { return m_spriteId; }
    const shared_ptr<graphics::SpriteAtlasReference>& GetSpriteReference() const { return m_sprite; }

private:
    math::Point<int> m_position;
    int32_t m_spriteId;
    shared_ptr<graphics::SpriteAtlasReference> m_sprite;
};

}  // namespace tvk
