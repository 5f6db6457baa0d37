/*
 * Lays out and draws the closed dropdown from sprites it only refers to, so the owner's sprites
 * must outlive it. Draw loads the sprites, paints the header, derives the inner rectangle with
 * Content and places the button in it with Button. The owner should write its text only after Draw
 * has returned true, since the inner rectangle is not set before that.
 */
#include "ui/components/dropdown_header.h"

#include "graphics/marrow7/materials/spriteatlas/sprite_atlas.h"
#include "graphics/marrow7/materials/spriteatlas/sprite_atlas_manager.h"
#include "graphics/marrow7/materials/textures/texture_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "logger/logger.h"

namespace tvk::ui {

namespace {

// Follows the atlas pointer unchecked: Draw tests it for each sprite before calling.
math::Rect<float> UVOf(const graphics::SpriteAtlasReference& r) {
    return r.GetSpriteAtlas()->GetSpriteRenderMapping(r.GetSpriteIndex()).m_uvRect;
}

}  // namespace

math::Rect<int> DropdownHeader::Content(int32_t x, int32_t y, int32_t w, int32_t h) const {
    m_margin.GetValidOr(m_header.GetVisualMargin()).GetValidOr(0).ApplyTo(x, y, w, h);
    return {x, y, w, h};
}

// With x 10, w 100, an offset of 3 and a content 16 high at y 2, size 0 gives a 16 square at (91,
// 2) and size 10 a square at (97, 5).
math::Rect<int> DropdownHeader::Button(int32_t x, int32_t w, const math::Rect<int>& content) const {
    const int32_t s = m_buttonSize != 0 ? m_buttonSize : content.height;
    return {x + w - s - m_buttonOffset, content.y + (content.height - s) / 2, s, s};
}

bool DropdownHeader::Draw(graphics::MW7Core& core, ScrollBar::VisualState state, int32_t x, int32_t y, int32_t w,
                          int32_t h, uint32_t rgba, math::Rect<int>& content) const {
    graphics::SpriteAtlasManager& atlases = core.GetTextureManager().GetSpriteAtlasManager();
    if (&m_header.LoadSpriteAtlasReference(atlases, false) != &DataStatus::READY) return false;
    // Both sprites have to be ready before either is drawn, so a header is not shown while its
    // button still loads. A button without a valid sprite holds nothing up.
    if (m_button.IsSpriteValid() && &m_button.LoadSpriteAtlasReference(atlases, false) != &DataStatus::READY)
        return false;
    const shared_ptr<graphics::SpriteAtlasReference>& header = m_header.GetSpriteAtlasReference();
    if (!header || !header->GetSpriteAtlas()) {
        LOG_ERROR("Invalid header sprite atlas reference!");
        return false;
    }
    m_header.DrawSpriteSlice(core, x, y, w, h, rgba, ScrollBar::GetVisualUV(UVOf(*header), state),
                             header->GetSpriteAtlas()->GetHALTexture().get(), 0.0f);
    const math::Rect<int> inner = Content(x, y, w, h);
    if (const shared_ptr<graphics::SpriteAtlasReference>& button = m_button.GetSpriteAtlasReference()) {
        if (!button->GetSpriteAtlas()) {
            LOG_ERROR("Invalid button sprite atlas reference!");
            return false;
        }
        const math::Rect<int> b = Button(x, w, inner);
        m_button.DrawSpriteSlice(core, b.x, b.y, b.width, b.height, rgba, ScrollBar::GetVisualUV(UVOf(*button), state),
                                 button->GetSpriteAtlas()->GetHALTexture().get(), 0.0f);
    }
    // Assigned last, so each failing return leaves the caller's rectangle alone.
    content = inner;
    return true;
}

}  // namespace tvk::ui
