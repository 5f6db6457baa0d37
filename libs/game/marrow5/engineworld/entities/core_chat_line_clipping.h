#pragma once
// The chat line's clipping face over the engine core's clipping rectangle:
// a push narrows the core's rectangle to the given one (within what is set
// already) and the pop puts the saved one back.
#include "game/marrow5/scene/entities/entity_chat_line.h"

namespace tvk::graphics {
class MW7Core;
}

namespace tvk {

class CoreChatLineClipping final : public EntityChatLine::Clipping {
public:
    explicit CoreChatLineClipping(graphics::MW7Core& core) : m_core(core) {}

    // One level deep: a chat line clips once a draw.
    void PushClip(int x, int y, int width, int height) override;
    void PopClip() override;

private:
    graphics::MW7Core& m_core;
    int m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
};

}  // namespace tvk
