#pragma once
// Test support: a scene entity drawn through the renderer as the scene would
// draw it, gathering what it shows at the identity transform.
#include "game/marrow5/scene/entity.h"
#include "graphics/marrow7/renderer/drawable.h"
#include "math/matrix/matrix44.h"

namespace tvk::game {

class EntityDrawable final : public graphics::Drawable {
public:
    explicit EntityDrawable(Entity& entity) : m_entity(entity) {}
    void GatherDrawableElements(graphics::DrawableQueue& queue, graphics::MW7Core& core,
                                const graphics::SceneViewData& view, const graphics::EffectManager& effects) override {
        m_entity.GatherDrawableElements(queue, core, math::Matrix44T<float>(), view, effects);
    }

private:
    Entity& m_entity;
};

}  // namespace tvk::game
