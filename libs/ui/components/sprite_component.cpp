/*
 * Turns a sprite component's state into GUI draw calls. DrawSprite picks one source, an object's
 * sprite when a link type is set, else a numbered remote image, else an atlas sprite, and reduces
 * it to a texture, a UV rectangle and four trims. Flips, colour and rotation are worked into those
 * before a rotated, tiled, plain or trimmed draw is issued. SpriteData keeps the sprite's identity
 * and atlas reference between draws, so a source that is not ready is asked for again at the next
 * one. The returned status speaks of the source, not of whether anything was drawn.
 */
#include "ui/components/sprite_component.h"

#include <cmath>
#include <utility>

#include "graphics/fonts/font_helpers.h"
#include "graphics/fonts/text_properties.h"
#include "graphics/marrow7/fontmanager/font_manager.h"
#include "graphics/marrow7/gui/gui_manager.h"
#include "graphics/marrow7/gui/scale_manager.h"
#include "graphics/marrow7/materials/spriteatlas/sprite_atlas.h"
#include "graphics/marrow7/materials/textures/texture_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/textures/texture_2d.h"
#include "logger/logger.h"
#include "ui/components/drag_state.h"

namespace tvk::ui {

using graphics::GUIManager;

Sprite::~Sprite() = default;

// DrawSprite tints with the component's own colour and alpha, so the decoded ones are copied out
// of m_spriteData. A short packet returns before the copy: the component keeps its colour,
// although m_spriteData has already been overwritten.
bool Sprite::DecodeTypedComponentProperties(Packet& packet, int32_t version) {
    if (!m_spriteData.DecodeSpriteData(packet, version)) return false;
    SetRGB(m_spriteData.GetSpriteRGB());
    SetAlpha(m_spriteData.GetSpriteAlpha());
    return true;
}

void Sprite::SetLinkObjType(int32_t type) {
    // The comparison must come before the assignment. Setting an equal value leaves the flag as it
    // was, and a raised flag stays up until SetLinkCountChanged(false).
    if (type != m_linkObjType) m_linkCountChanged = true;
    m_linkObjType = type;
}

void Sprite::SetLinkObjCount(uint64_t count) {
    if (count != m_linkObjCount) m_linkCountChanged = true;
    m_linkObjCount = count;
}

// Draws nothing; it only asks for an object's atlas sprite while no reference is held. High-res
// sprites are left out, since DrawSprite prefers a render target for them.
void Sprite::MainDrawClipped(const ComponentDependencies&) {
    if (m_linkObjType != -1 && !m_spriteData.GetObjSpriteIsHighRes() && !m_spriteData.GetSpriteAtlasReference())
        GetObjSprite();
}

bool Sprite::PlaceTrimmed(int32_t w, int32_t h, const int32_t trims[4], int32_t sw, int32_t sh,
                          math::Rect<int>& out) {
    // Trims are the empty texels cut from each side, in the order left, top, right, bottom; sw and
    // sh are the size of what remains.
    const int32_t left = trims[0], top = trims[1], right = trims[2], bottom = trims[3];
    if (sw <= 0 || sh <= 0) return false;  // nothing to scale by
    const int32_t fw = left + sw + right, fh = top + sh + bottom;
    if (fw == w && fh == h) {
        out = {left, top, w - right - left, h - bottom - top};
        return true;
    }
    if (fw <= 0 || fh <= 0) return false;
    // Multiplying before dividing keeps precision. For a 64 x 64 component, trims {4, 2, 12, 6}
    // and a 16 x 24 picture, the untrimmed size is 32 x 32, so the picture becomes 32 x 48 and
    // lands at (8, 4).
    const int32_t dw = w * sw / fw, dh = h * sh / fh;
    out = {left * dw / sw, top * dh / sh, dw, dh};
    return true;
}

const DataStatus& Sprite::DrawSprite(const ComponentDependencies& deps, int32_t x, int32_t y) {
    if (deps.m_core == nullptr) return DataStatus::MISSING;
    graphics::MW7Core& core = *deps.m_core;
    GUIManager& gui = core.GetGUIManager();
    graphics::SpriteAtlasManager& atlases = core.GetTextureManager().GetSpriteAtlasManager();
    const int32_t w = GetCurrentWidth(), h = GetCurrentHeight();

    // Statuses are told apart by address, so this must point at the shared DataStatus constants
    // and never at a copy.
    const DataStatus* status = &DataStatus::MISSING;
    const render::Texture* texture = nullptr;
    math::Rect<float> uv(0.0f, 0.0f, 1.0f, 1.0f);
    int32_t trims[4] = {0, 0, 0, 0};
    bool vflip = m_spriteData.GetSpriteVFlip();
    bool fromAtlas = false;
    if (m_linkObjType != -1) {
        status = &GetObjSprite();
        if (m_debugObjSpriteShowLoading && status != &DataStatus::READY)
            gui.AddColouredRectangle(x, y, w, h, 0xFF00FFFFu, GUIManager::BLEND_ALPHA);
        if (m_debugObjSpritePrintHashKey && deps.m_mouse.m_x >= float(x) && deps.m_mouse.m_y >= float(y) &&
            int32_t(deps.m_mouse.m_x) < x + w && int32_t(deps.m_mouse.m_y) < y + h) {
            int32_t obj = 0;
            bool recolours = false, highRes = false;
            uint32_t outline = 0, shadow = 0;
            SpriteData::ObjSpriteCacheKeyDetails(m_spriteData.GetSpriteHash(), obj, recolours, highRes, outline, shadow);
            LOG_DEBUG("ObjSprite Hash Key: %lld", static_cast<long long>(m_spriteData.GetSpriteHash()));
            LOG_DEBUG("ObjSprite Details: type %d, useRecolour %s, isHighRes %s, outline %u, shadowRGBA %u", obj,
                      recolours ? "true" : "false", highRes ? "true" : "false", outline, shadow);
        }
        // A loading object stops here. MISSING goes on, and ends at the reference check below
        // unless a held reference or the render target supplies a picture.
        if (status == &DataStatus::NOTLOADED) return *status;
        const shared_ptr<render::RenderTargets>& target = core.GetObjectSpriteRT(2);
        const render::Texture* rt = target && !target->GetColourTargetTextures().empty()
                                        ? target->GetColourTargetTextures()[0]
                                        : nullptr;
        if (m_spriteData.GetObjSpriteIsHighRes() && rt != nullptr) {
            texture = rt;
            const float tw = float(texture->GetDesc().m_Width), th = float(texture->GetDesc().m_Height);
            uv = {1.0f / tw, 1.0f / th, float(w) / tw, float(h) / th};  // (1, 1) to (w + 1, h + 1)
            // Toggled rather than set, so a sprite that asks for a vertical flip itself ends up
            // with none. The atlas branch below does the same.
            vflip = !vflip;
        } else {
            fromAtlas = true;
            vflip = !vflip;
        }
    } else if (m_httpImage != -1) {
        // Created at the first draw that needs it and then kept, so that later draws service the
        // same download.
        if (!m_httpSprite) m_httpSprite = std::make_unique<HTTPSpriteData>(m_httpImage);
        const std::string base =
            deps.m_interfaceManager != nullptr ? deps.m_interfaceManager->GetRemoteImageBaseURL() : std::string();
        status = &m_httpSprite->Service(StringView(base.data(), base.size()));
        if (status == &DataStatus::READY) texture = m_httpSprite->GetTexture().get();
    } else {
        status = &LoadSpriteAtlasReference(atlases);
        fromAtlas = status == &DataStatus::READY;
    }
    if (fromAtlas) {
        const shared_ptr<graphics::SpriteAtlasReference>& reference = m_spriteData.GetSpriteAtlasReference();
        if (!reference || !reference->IsReady() || !reference->GetSpriteAtlas()) return *status;
        const graphics::SpriteAtlasMapping& mapping = reference->GetRenderMapping();
        uv = mapping.m_uvRect;
        for (int i = 0; i < 4; ++i) trims[i] = mapping.m_margins[i];
        texture = reference->GetSpriteAtlas()->GetHALTexture().get();
    }
    if (texture == nullptr) return *status;

    uint32_t a = GetAlpha();
    const DragState* drag = deps.m_interfaceManager != nullptr ? deps.m_interfaceManager->GetDragState() : nullptr;
    // Halving can bring an alpha of 1 down to 0, which the next test then treats as invisible.
    if (drag != nullptr && drag->IsDraggedComponent(this) && GetDragConfig().GetRenderBehaviour() == 0) a = a / 2;
    if (a == 0) return *status;
    // Colours are packed with alpha in the low byte: RGB 0x112233 at alpha 0x80 gives 0x11223380.
    const uint32_t colour = (GetRGB() == 0 ? 0xFFFFFF00u : GetRGB() << 8) | a;

    float u1 = uv.x, v1 = uv.y, u2 = uv.x + uv.width, v2 = uv.y + uv.height;
    // A flip exchanges the UV ends, and the trims must follow, or the picture would sit against
    // the wrong side: left 4 and right 12 become left 12 and right 4.
    if (m_spriteData.GetSpriteHFlip()) {
        std::swap(u1, u2);
        std::swap(trims[0], trims[2]);
    }
    if (vflip) {
        std::swap(v1, v2);
        std::swap(trims[1], trims[3]);
    }
    const int32_t left = trims[0], top = trims[1], right = trims[2], bottom = trims[3];
    int32_t x1 = x + left, y1 = y + top, x2 = x + w - right, y2 = y + h - bottom;

    // Rotation takes precedence over tiling and over the scaled trim placement, and every path in
    // this block returns, so a turned object sprite gets no quantity text.
    if (m_spriteData.GetSpriteRotate() != 0) {
        if (GUIManager::m_skipRotatedElements) return *status;
        const uint16_t rotate = m_spriteData.GetSpriteRotate();
        // 65536 units make a full turn, so 0x4000 is a quarter turn and gives minus half pi.
        const float angle = -float(rotate) * 2.0f * 3.14159265358979f / 65536.0f;
        const int32_t cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
        math::Rect<int> extent(x1, y1, x2 - x1, y2 - y1);
        // Matches 0x4000 and 0xC000, the two quarter turns, where width and height change places
        // about the centre. A half turn keeps the extent as it is.
        if ((rotate & 0x7FFF) == 0x4000) {
            extent = {cx - (y2 - y1) / 2, cy - (x2 - x1) / 2, y2 - y1, x2 - x1};
        } else if (rotate != 0x8000) {
            const float hw = float(x2 - x1) / 2, hh = float(y2 - y1) / 2;
            // Other angles use the square around the circle through the corners: a 30 x 40 picture
            // has a radius of 25 and an extent of 50 x 50.
            const int32_t r = int32_t(std::sqrt(hw * hw + hh * hh));
            extent = {cx - r, cy - r, 2 * r, 2 * r};
        }
        const graphics::ClippingRectangle& clip = core.GetClippingRectangle();
        const bool inside = !clip.IsActive() || (extent.x >= clip.m_left && extent.y >= clip.m_top &&
                                                 extent.Right() <= clip.m_right && extent.y + extent.height <= clip.m_bottom);
        // A picture wholly inside the clip needs no scissor. Without a scale manager or a current
        // state no scissor can be built, so it is drawn directly as well.
        if (inside || deps.m_scaleManager == nullptr || gui.GetCurrentState() == nullptr) {
            gui.AddElementRotated(x1, y1, x2, y2, colour, u1, v1, u2, v2, texture, GUIManager::BLEND_ALPHA, angle);
            return *status;
        }
        // The clip as a scissor of its own draw: a turned picture is not cut by the clip.
        math::Rect<int> screen(clip.m_left, clip.m_top, clip.m_right - clip.m_left, clip.m_bottom - clip.m_top);
        deps.m_scaleManager->InterfaceToScreenRect(screen, true);
        const int32_t bw = int32_t(graphics::MW7Core::GetBackBufferWidth());
        const int32_t bh = int32_t(graphics::MW7Core::GetBackBufferHeight());
        if (screen.Right() < 0 || screen.y + screen.height < 0 || screen.x >= bw || screen.y >= bh) return *status;
        const int32_t sx = std::max(0, screen.x), sy = std::max(0, screen.y);
        const int32_t ex = std::min(bw, screen.Right()), ey = std::min(bh, screen.y + screen.height);
        // Works on a copy, so the scissor applies to this batch and the GUI's current state is not
        // modified.
        render::DrawCallState state = *gui.GetCurrentState();
        // The scissor counts y from the bottom: with a back buffer 1080 high, a span from 100 to
        // 300 starts at 780 and is 200 high.
        const math::Rect<unsigned int> scissor(unsigned(sx), unsigned(bh - ey), unsigned(ex - sx), unsigned(ey - sy));
        state.GetOutputMergerState().SetScissorRects(&scissor, 1);
        gui.Begin(state);
        gui.AddElementRotated(x1, y1, x2, y2, colour, u1, v1, u2, v2, texture, GUIManager::BLEND_ALPHA, angle);
        gui.End();
        return *status;
    }
    if (m_spriteData.GetSpriteTiling()) {
        graphics::ClippingState guard(&core);
        core.SetClippingRectangle(x, y, w, h, false);
        // The trims go in as left, right, bottom, top here, not in the order of the trims array.
        gui.AddElementTiled(x, y, x + w, y + h, colour, u1, v1, u2, v2, texture, GUIManager::BLEND_ALPHA,
                            uint32_t(left), uint32_t(right), uint32_t(bottom), uint32_t(top), 0, 0);
    } else if (left == 0 && top == 0 && right == 0 && bottom == 0) {
        gui.AddElement(x1, y1, x2, y2, colour, u1, v1, u2, v2, texture, GUIManager::BLEND_ALPHA);
    } else {
        // The flips may have left u2 below u1, hence the absolute value. A UV width of 0.25 on a
        // texture 256 wide is 64 texels.
        const int32_t sw = int32_t(std::fabs(u2 - u1) * float(texture->GetDesc().m_Width));
        const int32_t sh = int32_t(std::fabs(v2 - v1) * float(texture->GetDesc().m_Height));
        math::Rect<int> placed;
        // A trimmed picture of no texels has nothing to scale by: skipped.
        if (!PlaceTrimmed(w, h, trims, sw, sh, placed)) return *status;
        gui.AddElement(x + placed.x, y + placed.y, x + placed.Right(), y + placed.y + placed.height, colour, u1, v1,
                       u2, v2, texture, GUIManager::BLEND_ALPHA);
    }
    // The high-res path leaves fromAtlas false and so has no text. With fromAtlas true, the
    // reference and its atlas were checked above, which lets the font lookup use them without
    // testing again.
    if (m_linkObjType != -1 && fromAtlas && deps.m_fontManager != nullptr && deps.m_fontHelpers != nullptr) {
        // Must run before the text is read, to give a derived kind the chance to rebuild it.
        UpdateObjQuantityText();
        const StringView text = GetObjQuantityText();
        if (!text.empty()) {
            const shared_ptr<graphics::Font>& font = deps.m_fontManager->GetFont(
                GetObjQuantityFontID(), m_spriteData.GetSpriteAtlasReference()->GetSpriteAtlas());
            if (font) {
                graphics::TextProperties props(font);
                // The text is white whatever the sprite's tint, but shares its alpha, including
                // the halving during a drag.
                props.SetColours(0xFFFFFF00u | a, 0x000001FFu);
                deps.m_fontHelpers->DrawString(std::string_view(text.data(), text.size()), x, y, 0, props);
            }
        }
    }
    return *status;
}

}  // namespace tvk::ui
