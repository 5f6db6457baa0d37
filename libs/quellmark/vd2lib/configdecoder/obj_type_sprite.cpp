// Inventory pictures of objects: the lit model rendered in software into a
// sprite, with outlines, shadow, a linked object's picture and a count.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/assert.h"
#include "quellmark/torvik3/dash3d/model/model_unlit.h"
#include "quellmark/torvik3/graphics/canvas/blend.h"
#include "quellmark/torvik3/jstring/pixfont_generic.h"
#include "quellmark/vd2lib/configdecoder/obj_type.h"
#include "quellmark/vd2lib/constants/text.h"

namespace tvk::quellmark::configdecoder {

namespace {

// Draws the model with the
// object's sprite camera at the given zoom.
void RenderModel(graphics::OffscreenSoftwarePixToolkit& toolkit, dash3d::ModelLit& model, const ObjType& obj, int zoom,
                 int origin) {
    dash3d::SoftwarePix3D& pix3D = *toolkit.GetPix3D();
    pix3D.SetRenderClipping();
    pix3D.SetOrigin(origin, origin);
    pix3D.SetLowDetail(false);
    // The mask wraps the angle into the table's range, negative ones too: -1 becomes 2047. The
    // products carry 16 fraction bits, dropped below: a sine entry of 32768 at zoom 2000 gives
    // 65536000, and >> 16 leaves 1000.
    const size_t angle = size_t(obj.m_spriteAngleX) & 2047;
    const int s = dash3d::Pix3D::GetSinTable()[angle] * zoom;
    const int c = dash3d::Pix3D::GetCosTable()[angle] * zoom;
    // m_height is read next, so the bounds must be computed first; half the height goes into the
    // vertical shift.
    model.CalcBoundingCylinder();
    const int h = model.m_height;
    toolkit.GetWorldRenderer().GetModelLitRenderer()->ObjRender(
        model, 0, obj.m_spriteAngleY, obj.m_spriteAngleZ, obj.m_spriteAngleX, obj.m_spriteOffsetX,
        (s >> 16) + h / 2 + obj.m_spriteOffsetY, (c >> 16) + obj.m_spriteOffsetY);
}

}  // namespace

// Integer division cuts and does not round up: 1999999 shows as 1999K and 10000000 as 10M.
// Negative counts take the first branch and print in full.
std::string ObjType::InvNumber(int count) {
    if (count <= 99999) return "<col=ffff00>" + std::to_string(count) + "</col>";
    if (count <= 9999999)
        return "<col=ffffff>" + std::to_string(count / 1000) + constants::text::thousand_short + "</col>";
    return "<col=00ff80>" + std::to_string(count / 1000000) + constants::text::million_short + "</col>";
}

shared_ptr<ObjSprite> ObjType::GetSprite(int id, int count, int outline, int shadow, SpriteTextType textKind,
                                         bool inner, const std::string& text) {
    TVK_ASSERT_MSG(dash3d::g_usingHeptar == false, "object sprites are drawn by the software renderer only");
    const ObjSpriteCacheKey key(id, outline, textKind, count, shadow, text);
    // An inner picture skips the lookup here and the store at the end: the key does not hold
    // `inner`, so its 1.5 times zoom would otherwise be served to ordinary callers.
    if (!inner) {
        if (const shared_ptr<ObjSprite>& hit = g_objStatics.m_spriteCache.Find(key)) return hit;
    }
    shared_ptr<ObjType> obj = List(id);
    if (count >= 2) obj = GetStackSizeAlt(obj, count);
    // The variant for `count` is already chosen, so its model is asked for as a single item.
    const shared_ptr<dash3d::ModelLit> model = obj->GetModelLit(1);
    if (!model) return {};

    // The linked picture is made before this sprite becomes the destination, because the nested
    // call may point the same shared toolkit at its own sprite. If it is missing, nothing is
    // cached and a later call tries again.
    shared_ptr<ObjSprite> link;
    if (obj->m_certTemplate != -1) {
        link = GetSprite(obj->m_certLink, 10, 1, 0, SpriteTextType::NONE, true, "");
        if (!link) return {};
    } else if (obj->m_boughtTemplate != -1) {
        link = GetSprite(obj->m_boughtLink, count, outline, shadow, SpriteTextType::NONE, false, "");
        if (!link) return {};
    } else if (obj->m_placeholderTemplate != -1) {
        link = GetSprite(obj->m_placeholderLink, count, 0, 0, SpriteTextType::NONE, false, "");
        if (!link) return {};
    }

    const shared_ptr<ObjSprite> sprite = make_shared<ObjSprite>(SPRITE_WIDTH, SPRITE_HEIGHT);
    GetObjSpriteToolkit().SetDestination(*sprite);
    graphics::VYRPix2D& pix2D = GetObjSpriteToolkit().GetPix2D();
    if (obj->m_placeholderTemplate != -1) pix2D.PlotSprite(*link, 0, 0);  // under the model

    // A larger zoom draws the model smaller: 2000 becomes 3000 for an inner picture, or 2080 with
    // two outlines, which need room at the edges.
    int zoom = obj->m_spriteZoom;
    if (inner)
        zoom = int(double(zoom) * 1.5);
    else if (outline == 2)
        zoom = int(double(zoom) * 1.04);
    RenderModel(GetObjSpriteToolkit(), *model, *obj, zoom, 16);

    if (obj->m_boughtTemplate != -1) pix2D.PlotSprite(*link, 0, 0);  // over the model
    // The order matters: the white outline goes around the black one, and the shadow comes last.
    if (outline >= 1) sprite->AddOutline(0xFF000000u);
    if (outline >= 2) sprite->AddOutline(0xFFFFFFFFu);
    if (shadow != 0) sprite->AddShadow(uint32_t(shadow) | 0xFF000000u);

    // The outlines gave the sprite a new pixel array.
    GetObjSpriteToolkit().SetDestination(*sprite);
    if (obj->m_certTemplate != -1) pix2D.PlotSprite(*link, 0, 0);  // over the outlined note

    std::string label;
    if (textKind == SpriteTextType::COUNT)
        label = InvNumber(count);
    else if (textKind == SpriteTextType::TEXT)
        label = text;
    if (!label.empty() && m_countFont != nullptr)
        m_countFont->DrawStringMultiline(label, 0, -1, SPRITE_WIDTH, SPRITE_HEIGHT, 0xFFFF00, 1, 0, 0, 0, pix2D);

    // Blended edges become opaque colours scaled by their alpha.
    const size_t pixels = size_t(sprite->m_width) * size_t(sprite->m_height);
    // A pixel of 0 stays empty. 0x80FF0000 has its red scaled by 128 and then gets alpha 255.
    for (size_t i = 0; i < pixels; ++i) {
        const uint32_t p = sprite->m_pixels[i];
        if (p != 0) sprite->m_pixels[i] = graphics::ComputeCompositeRGB(p, p >> 24) | 0xFF000000u;
    }

    if (!inner) g_objStatics.m_spriteCache.Put(sprite, 1, key);
    return sprite;
}

shared_ptr<ObjSprite> ObjType::GetBaseSprite(const ObjType& obj, int width, int height, int outline, int repeat,
                                             int shadow) {
    const shared_ptr<dash3d::ModelLit> model = obj.GetModelLit(1);
    if (!model || width <= 0 || height <= 0) return {};
    const shared_ptr<ObjSprite> sprite = make_shared<ObjSprite>(width, height);
    GetObjSpriteToolkit().SetDestination(*sprite);

    int zoom = outline == 2 ? int(double(obj.m_spriteZoom) * 1.04) : obj.m_spriteZoom;
    if (width != SPRITE_WIDTH || height != SPRITE_HEIGHT) {
        // The greater ratio is used, so the tighter side decides. At 72 by 64 both are 0.5 and
        // zoom 2000 becomes 1049; at 72 by 32 the ratio is 1 and the zoom stays 2000.
        const float scale = std::max(float(SPRITE_WIDTH) / float(width), float(SPRITE_HEIGHT) / float(height));
        zoom = int(float(zoom) * powf(scale, 0.93f));
    }
    RenderModel(GetObjSpriteToolkit(), *model, obj, zoom, height / 2);

    // All black passes come before the white ones, so the white lies outside them; a repeat of 0
    // or less adds nothing.
    for (int i = 0; outline >= 1 && i < repeat; ++i) sprite->AddOutline(0xFF000000u);
    for (int i = 0; outline >= 2 && i < repeat; ++i) sprite->AddOutline(0xFFFFFFFFu);
    for (int i = 0; shadow != 0 && i < repeat; ++i) sprite->AddShadow(uint32_t(shadow));
    return sprite;
}

}  // namespace tvk::quellmark::configdecoder
