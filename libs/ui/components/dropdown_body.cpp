/*
 * Opens and paints the unrolled part of a dropdown for an owner that keeps the state itself;
 * nothing here is remembered between calls. The owner advances its share with Unroll, picks the
 * top edge with Place and then calls Draw, whose returned font tells it whether rows can be
 * written this frame.
 */
#include "ui/components/dropdown_body.h"

#include <algorithm>

#include "graphics/marrow7/fontmanager/font_manager.h"
#include "graphics/marrow7/gui/scale_manager.h"
#include "graphics/marrow7/materials/spriteatlas/sprite_atlas.h"
#include "graphics/marrow7/materials/spriteatlas/sprite_atlas_manager.h"
#include "graphics/marrow7/materials/textures/texture_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "logger/logger.h"
#include "math/colour/packed_colour.h"

namespace tvk::ui {

// A frame of 0.03 s with a multiplier of 1 adds 0.2, so 0.5 becomes 0.7, while 0.9 stops at 1.0.
float DropdownBody::Unroll(float progress, float frameStep, float timeMultiplier) {
    if (progress >= 1.0f) return progress;
    return std::min(progress + frameStep * 6.6666665f / timeMultiplier, 1.0f);
}

// A header at 500, 20 high, with an extent of 150 gives 522 below and an end of 672; an interface
// 600 high therefore moves the top to 348. An exact fit stays below, and so does every body when
// there is no scale manager.
int32_t DropdownBody::Place(const ComponentDependencies& dependencies, int32_t y, int32_t h, int32_t extent) {
    const int32_t below = y + h + 2;
    if (dependencies.m_scaleManager != nullptr &&
        dependencies.m_scaleManager->ScreenToInterfaceSize(int(graphics::MW7Core::GetBackBufferHeight()), true) <
            below + extent)
        return y - extent - 2;
    return below;
}

graphics::Font* DropdownBody::Draw(const ComponentDependencies& dependencies, SpriteData& body, int32_t fontID,
                                   int32_t x, int32_t y, int32_t w, int32_t h, uint32_t tint) {
    graphics::MW7Core& core = *dependencies.m_core;
    if (&body.LoadSpriteAtlasReference(core.GetTextureManager().GetSpriteAtlasManager(), false) != &DataStatus::READY)
        return nullptr;
    const shared_ptr<graphics::SpriteAtlasReference>& ref = body.GetSpriteAtlasReference();
    if (!ref) {
        LOG_ERROR("Invalid sprite atlas reference!");
        return nullptr;
    }
    if (!ref->GetSpriteAtlas()) {
        LOG_ERROR("Invalid sprite atlas!");
        return nullptr;
    }
    core.SetClippingRectToViewport();
    // A missing texture skips only the sprite; the rows' font is still returned.
    if (const render::Texture* texture = ref->GetSpriteAtlas()->GetHALTexture().get())
        body.DrawSpriteSlice(core, x, y, w, h, math::Multiply(tint, body.GetSpriteRGBA()),
                             ref->GetSpriteAtlas()->GetSpriteRenderMapping(ref->GetSpriteIndex()).m_uvRect, texture,
                             0.0f);
    if (dependencies.m_fontManager == nullptr || dependencies.m_fontHelpers == nullptr) return nullptr;
    return dependencies.m_fontManager->GetFont(fontID).get();
}

}  // namespace tvk::ui
