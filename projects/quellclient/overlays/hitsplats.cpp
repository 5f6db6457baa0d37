/*
 * Draws the damage splats over one entity in two stages per slot: first it settles whether the
 * slot shows at this cycle and which type it stands for, then it lays out and paints. Part gathers
 * the sprites, font and measured text of one type, and its width methods feed a row of x offsets
 * counted from the splat's left edge. Those offsets are complete before anything is plotted,
 * because the total width is needed to centre the row. The entity's slots are the shared state: a
 * slot found to have no type may be freed here, so a redraw can change the entity.
 */
#include "quellclient/overlays/hitsplats.h"

#include <algorithm>
#include <string>

#include "quellclient/scene/client_entity.h"
#include "quellmark/torvik3/graphics/canvas/pix2d.h"
#include "quellmark/torvik3/jstring/pixfont_generic.h"
#include "quellmark/vd2lib/configdecoder/hitmark_type.h"

namespace tvk::quellmark {

using configdecoder::HitmarkType;

namespace {

// A type with a multi-hitmark list stands for the variant it selects (empty
// when that is none).
shared_ptr<HitmarkType> Resolved(shared_ptr<HitmarkType> type) {
    // A null type passes through unchanged, so callers can hand in the result of a lookup
    // directly.
    if (type && !type->m_multiHitmarks.empty()) return type->GetMultiHitmark();
    return type;
}

// One type's pieces, with missing sprites as width 0.
struct Part {
    shared_ptr<graphics::Pix32> icon, left, middle, right;
    shared_ptr<jstring::PixfontGeneric> ownFont;
    const jstring::PixfontGeneric* font = nullptr;
    std::string text;
    int32_t textWidth = 0;
    int32_t repeats = 0;

    static int32_t Width(const shared_ptr<graphics::Pix32>& s) { return s ? std::max(s->m_width, 0) : 0; }
    int32_t IconW() const { return Width(icon); }
    int32_t LeftW() const { return Width(left); }
    int32_t MiddleW() const { return Width(middle); }
    int32_t RightW() const { return Width(right); }
    // The width under the text: the middle piece's repeats, or the text.
    int32_t Body() const { return MiddleW() > 0 ? repeats * MiddleW() : textWidth; }
    // Centres the text on the repeated middle piece. With a 10 wide middle, 3 repeats and a 24
    // wide text, the body is 30 and the text starts 3 pixels in.
    int32_t TextX(int32_t start) const { return MiddleW() > 0 ? start + (Body() - textWidth) / 2 : start; }

    void Load(const HitmarkType& type, int32_t value, const jstring::PixfontGeneric* defaultFont) {
        icon = type.GetIconSprite();
        left = type.GetBackgroundLeftSprite();
        middle = type.GetBackgroundSprite();
        right = type.GetBackgroundRightSprite();
        // Held as a member because font may point into it; the raw pointer must not outlive this
        // Part.
        ownFont = type.GetFont();
        font = ownFont ? ownFont.get() : defaultFont;
        text = type.GetString(value);
        textWidth = font ? font->StringWid(text) : 0;
        // Must follow the text measurement. A 24 wide text over a 10 wide middle gives 24 / 10 + 1
        // = 3 repeats, and a text of exactly 20 also gives 3.
        const int32_t m = MiddleW();
        // The middle piece repeats under long texts only when it has ends.
        repeats = m <= 0 ? 0 : (left || right) ? textWidth / m + 1 : 1;
    }
};

void Plot(graphics::Pix2D& canvas, const shared_ptr<graphics::Pix32>& sprite, int32_t x, int32_t y, int32_t alpha) {
    if (!sprite) return;
    // Trimmed sprites are placed by their own left edge.
    const int32_t px = x - sprite->m_offsetX;
    // Alpha is not capped by the caller: early in a splat's life the fade formula yields values
    // well above 255, which count as opaque here.
    if (alpha > 254)
        canvas.PlotSprite(*sprite, px, y);
    else
        canvas.TransPlotSprite(*sprite, px, y, alpha);
}

void Text(graphics::Pix2D& canvas, const Part& part, int32_t x, int32_t y, int32_t colour, int32_t alpha) {
    if (part.font == nullptr) return;
    if (alpha > 254)
        part.font->DrawString(part.text, x, y, int32_t(uint32_t(colour) | 0xff000000u), -1, canvas);
    else
        part.font->DrawStringTrans(part.text, x, y, colour, -1, alpha, canvas);
}

void Middles(graphics::Pix2D& canvas, const Part& part, int32_t x, int32_t y, int32_t alpha) {
    for (int32_t k = 0; k < part.repeats; ++k) Plot(canvas, part.middle, x + k * part.MiddleW(), y, alpha);
}

}  // namespace

void GdmEntityOverlayHitsplats(graphics::Pix2D& canvas, ClientEntity& entity, const OverlayPos& positions, int32_t vx,
                               int32_t vy, int32_t vw, int32_t vh, int32_t cycle,
                               const jstring::PixfontGeneric* defaultFont) {
    // Returning here leaves the canvas clipping as it was.
    if (!entity.HasHitmark(cycle)) return;
    canvas.SetClipping(vx, vy, vx + vw, vy + vh);
    for (int32_t i = 0; i < ClientEntity::HITMARK_SLOTS; ++i) {
        // A copy, so the values read below stay put when FreeHitmark is called on the entity.
        const ClientEntity::Hitmark slot = entity.GetHitmarks()[size_t(i)];
        shared_ptr<HitmarkType> type;
        // Taken from the listed type before a variant replaces it, whereas the drift and fade
        // further down use the variant's display time.
        int32_t shownFor = 0;
        if (slot.m_type >= 0) {
            if (slot.m_endCycle <= cycle) continue;
            type = HitmarkType::List(slot.m_type);
            if (type) shownFor = type->m_displayTime;
            if (type && !type->m_multiHitmarks.empty()) {
                type = type->GetMultiHitmark();
                if (!type) {
                    entity.FreeHitmark(i);
                    continue;
                }
            }
        } else if (slot.m_endCycle < 0) {
            // A negative type with an end cycle of 0 or more goes on without a type, and is freed
            // once that cycle is reached.
            continue;
        }
        const shared_ptr<HitmarkType> type2 = slot.m_type2 >= 0 ? Resolved(HitmarkType::List(slot.m_type2)) : nullptr;
        // With an end cycle of 1000 and a display time of 50, the splat shows from cycle 950 to
        // 999.
        if (slot.m_endCycle - shownFor > cycle) continue;  // not showing yet
        if (!type) {
            entity.FreeHitmark(i);
            continue;
        }
        // Comes after the freeing above, so typeless slots are cleared even without an anchor,
        // while valid ones are kept for a later redraw.
        if (positions.x1 < 0) continue;
        const int32_t sx = positions.x1 + kHitsplatSlotOrigins[i].dx;
        const int32_t sy = positions.y1 + kHitsplatSlotOrigins[i].dy;

        Part a;
        a.Load(*type, slot.m_value, defaultFont);
        Part b;
        if (type2) b.Load(*type2, slot.m_value2, defaultFont);

        // With an icon of 10, a left piece of 4, a body of 30 and a right piece of 4, base is 16,
        // rightX 46 and width1 50. The gap of 2 stays even without an icon.
        const int32_t base = a.IconW() + a.LeftW() + 2;
        const int32_t textX = a.TextX(base);
        const int32_t rightX = base + a.Body();
        const int32_t width1 = rightX + a.RightW();
        int32_t total = width1;
        int32_t icon2X = 0, left2X = 0, l = 0, text2X = 0, right2X = 0;
        if (type2) {
            icon2X = width1 + 2;
            left2X = width1 + b.IconW() + 4;
            l = width1 + b.IconW() + b.LeftW() + 4;
            text2X = b.TextX(l);
            right2X = l + b.Body();
            total = right2X + b.RightW();
        }

        // The drift and the fade over the resolved type's own display time;
        // a time of 0 (or a fade start equal to it) leaves the splat where it
        // starts and opaque instead of dividing by zero.
        const int32_t duration = type->m_displayTime;
        const int32_t left = slot.m_endCycle - cycle;
        const int32_t hx = type->m_scrollX, hy = type->m_scrollY;
        // What is left of the drift shrinks from the full scroll to 0. With a scroll of 30, a
        // duration of 60 and 20 cycles left, ox is 10, so x has moved 20 to the right. The y term
        // has the opposite sign, so a positive scroll moves up.
        const int32_t ox = duration != 0 ? hx * left / duration : hx;
        const int32_t oy = duration != 0 ? hy * left / duration : hy;
        const int32_t x = vx + sx - total / 2 + (hx - ox);
        const int32_t y = vy + sy - 12 + (oy - hy);
        const int32_t textY = y + 15 + type->m_textOffsetY;
        const int32_t fadeStart = type->m_fadeStart;
        int32_t alpha = 255;
        // With a duration of 70 and a fade start of 50 the divisor is 20: 20 cycles left give 256,
        // still opaque, and 10 left give 128.
        if (fadeStart >= 0 && duration - fadeStart != 0) alpha = (left << 8) / (duration - fadeStart);

        Plot(canvas, a.icon, x, y, alpha);
        Plot(canvas, a.left, x + a.IconW() + 2, y, alpha);
        Middles(canvas, a, x + a.IconW() + a.LeftW() + 2, y, alpha);
        Plot(canvas, a.right, x + rightX, y, alpha);
        Text(canvas, a, x + textX, textY, type->m_textColour, alpha);
        // The second part shares the first one's position, drift and alpha; only its pieces, text
        // offset and text colour are its own.
        if (type2) {
            Plot(canvas, b.icon, x + icon2X, y, alpha);
            Plot(canvas, b.left, x + left2X, y, alpha);
            Middles(canvas, b, x + l, y, alpha);
            Plot(canvas, b.right, x + right2X, y, alpha);
            Text(canvas, b, x + text2X, y + 15 + type2->m_textOffsetY, type2->m_textColour, alpha);
        }
    }
}

}  // namespace tvk::quellmark
