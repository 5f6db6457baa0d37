/*
 * Draws the layers of a loading-screen animation from their current data, which key frames change
 * between draws. Positions are relative to the animation's origin, and a nested animation adds its
 * own offset before drawing its layers, so offsets add up on the way down.
 */
#include "quellmark/torvik3/loadingscreen/anim_layers.h"

#include "quellmark/torvik3/graphics/canvas/pix2d.h"
#include "quellmark/torvik3/graphics/canvas/sprite_flip.h"
#include "quellmark/torvik3/jstring/pixfont_generic.h"
#include "quellmark/torvik3/loadingscreen/loading_screen_animation.h"
#include "quellmark/torvik3/loadingscreen/loading_screen_script.h"

namespace tvk {

using quellmark::graphics::Pix2D;

void SpriteLayer::Render(Pix2D& canvas, const LoadingScreenAnimation& animation, int x, int y) const {
    const SpriteData& d = m_data;
    if (!d.visible || d.alpha == 0) return;
    const auto& sprites = animation.GetSprites();
    // Key frames can set any number here, and a picture that failed to decode leaves an empty
    // slot, so both range and slot are checked.
    if (d.sprite < 0 || size_t(d.sprite) >= sprites.size() || !sprites[size_t(d.sprite)]) return;
    canvas.XPlotSpriteARGB(*sprites[size_t(d.sprite)], x + d.x, y + d.y, d.sourceX, d.sourceY, d.width, d.height,
                           d.alpha, quellmark::graphics::SpriteFlip(d.flip & 3));
}

void RectLayer::Render(Pix2D& canvas, const LoadingScreenAnimation&, int x, int y) const {
    const RectData& d = m_data;
    if (d.enable == 0 || d.visible == 0) return;
    int fillX = x + d.x;
    int fillY = y + d.y;
    const uint32_t border = uint32_t(d.borderColour);
    const uint32_t fill = uint32_t(d.fillColour);
    // The border lies outside the fill: for width 10 at x 5 it is 12 wide from 5, and the fill
    // moves to 6. Without a border the fill stays at 5.
    if ((border >> 24) != 0) {
        canvas.DrawRectTrans(fillX, fillY, d.width + 2, d.height + 2, border & 0xFFFFFFu, int(border >> 24));
        ++fillX;
        ++fillY;
    }
    if ((fill >> 24) != 0) canvas.FillRectTrans(fillX, fillY, d.width, d.height, fill & 0xFFFFFFu, int(fill >> 24));
}

void TextLayer::Render(Pix2D& canvas, const LoadingScreenAnimation& animation, int x, int y) const {
    const TextData& d = m_data;
    const LoadingScreenScript& script = animation.GetScript();
    const auto& font = script.GetFont();
    if (!d.visible || !font) return;
    font->DrawStringMultiline(script.GetLoadingText(), x + d.x, y + d.y, d.width, d.height, d.colour, d.shadowColour,
                              d.horizontalAlignment, d.verticalAlignment, font->m_baseline + script.GetLineSpacing(),
                              canvas);
}

void ChildAnimLayer::Render(Pix2D& canvas, const LoadingScreenAnimation&, int x, int y) const {
    const ChildAnimData& d = m_data;
    if (!d.visible || d.animation == nullptr) return;
    for (const auto& layer : d.animation->GetLayers()) layer->Render(canvas, *d.animation, x + d.x, y + d.y);
}

void ChildAnimLayer::Reset() {
    // The base reset comes first because it restores the child pointer, so the initial child is
    // the one reset next.
    AnimLayerWithData::Reset();
    if (m_data.animation != nullptr) m_data.animation->Reset();
}

}  // namespace tvk
