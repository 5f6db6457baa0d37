/*
 * Holds what identifies and styles one sprite, and turns it into atlas lookups and sliced GUI
 * draws. Fields arrive from a packet, a style sheet or the setters, and a change of identity is
 * signalled by setting m_spriteHash to -1. LoadSpriteAtlasReference then rebuilds the hash, drops
 * the old reference and asks the manager for a new one; callers repeat the call until it is READY.
 * DrawStretched follows the whole path, from GetReadyTexture to DrawSpriteSlice, where the margins
 * and the target size decide how many pieces are drawn.
 */
#include "ui/components/sprite_data.h"

#include <vector>

#include "graphics/marrow7/gui/gui_manager.h"
#include "graphics/marrow7/materials/spriteatlas/sprite_atlas.h"
#include "graphics/marrow7/materials/spriteatlas/sprite_atlas_manager.h"
#include "graphics/marrow7/materials/textures/texture_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "hal/render/textures/texture.h"
#include "logger/logger.h"
#include "math/colour/packed_colour.h"
#include "ui/stylesheets/style_sheet.h"

namespace tvk::ui {

using graphics::GUIManager;

SpriteData::~SpriteData() = default;

// Fields are read in wire order, so none can be moved. Versions that lack the click mask or margin
// leave the present values alone. The packet is checked only at the end, so after a false return
// the fields have already been overwritten.
bool SpriteData::DecodeSpriteData(Packet& packet, int32_t version) {
    m_spriteID = packet.g4s();
    m_spriteRotate = packet.g2();
    const uint8_t bits = packet.g1();
    SetFlag(FLAG_TILING, (bits & 1) != 0);
    SetFlag(FLAG_USE_ALPHA, (bits & 2) != 0);
    m_spriteAlpha = uint8_t(255 - packet.g1());  // stored as transparency
    m_spriteOutline = packet.g1();
    m_spriteShadowRGB = packet.g4();
    SetFlag(FLAG_VFLIP, packet.g1() == 1);
    SetFlag(FLAG_HFLIP, packet.g1() == 1);
    m_spriteRGB = packet.g4();
    if (version >= 3) SetFlag(FLAG_CLICK_MASK, packet.g1() == 1);
    if (version >= 6) m_visualMargin = Margin(packet);
    // The fields above were written directly, not through the hashing setters, so the hash has to
    // be dropped by hand or the former sprite's reference would stay in use.
    m_spriteHash = -1;
    return packet.Ok();
}

void SpriteData::LoadStyleSheetSpriteData(StyleEntryID base, const StyleSheet& sheet) {
    // Entries are addressed by their offset from base: 0 sprite, from 1 the edges, 7 tiling, 8
    // colour, 9 alpha. The assert keeps the whole group inside the enum.
    const int32_t raw = int32_t(base);
    TVK_ASSERT_MSG(int32_t(STYLE_ENTRY_COUNT) >= raw + int32_t(NUM_SPRITEDATA_ENTRIES),
                   "((int)StyleEntryID::COUNT) >= rawBaseEntryID + NUM_SPRITEDATA_ENTRIES");
    const StyleSheet::PropertyFindResult sprite = sheet.FindProperty(base, true);
    if (sprite.IsValid()) {
        m_spriteID = sprite.m_value->Get<int32_t>();
        m_spriteHash = -1;
        // The edges from the sheet that named the sprite.
        m_visualMargin.LoadFromStylesheet(StyleEntryID(raw + 1), *sprite.m_sheet);
        bool tiling = false;
        // Tiling is read only along with a sprite, whereas colour and alpha below are read in any
        // case, so a style can tint without naming a sprite.
        if (sheet.LoadPropertyValueIfSet(tiling, StyleEntryID(raw + 7), true)) SetFlag(FLAG_TILING, tiling);
    }
    uint32_t rgb = 0;
    if (sheet.LoadPropertyValueIfSet(rgb, StyleEntryID(raw + 8), true)) m_spriteRGB = rgb & 0xFFFFFF;
    sheet.LoadPropertyValueIfSet(m_spriteAlpha, StyleEntryID(raw + 9), true);
}

// Clears the identity only; tint, flags, rotation and margins survive.
void SpriteData::Reset() {
    m_spriteID = -1;
    m_spriteHash = -1;
    m_reference.reset();
}

// Call this after the setters that take part in the hash: each puts the hash back to -1, and the
// next LoadSpriteAtlasReference would then discard the reference given here.
void SpriteData::SetSpriteAtlasReference(int64_t hash, const shared_ptr<graphics::SpriteAtlasReference>& reference) {
    m_spriteHash = hash;
    m_reference = reference;
}

const DataStatus& SpriteData::LoadSpriteAtlasReference(graphics::SpriteAtlasManager& manager, bool isObjSprite) {
    if (m_spriteID == -1) return DataStatus::MISSING;
    // The identity is worked out once, so isObjSprite matters only while no hash is held.
    if (m_spriteHash == -1) {
        m_reference.reset();
        // Sprite 5 with alpha and outline 1 gives 5 + (1 << 18) + (1 << 19) = 786437. The highest
        // bit used is 44, so the result is never negative and cannot be mistaken for the -1 that
        // means unset. Object keys place their fields differently, so this value must not go to
        // ObjSpriteCacheKeyDetails.
        m_spriteHash = int64_t(uint64_t(uint32_t(m_spriteID)) & ((uint64_t(1) << HASH_ID_BITS) - 1)) |
                       int64_t(isObjSprite ? 1 : 0) << HASH_OBJSPRITE_SHIFT |
                       int64_t(GetSpriteUseAlpha() ? 1 : 0) << HASH_ALPHA_SHIFT |
                       int64_t(m_spriteOutline & 3) << HASH_OUTLINE_SHIFT |
                       int64_t(m_spriteShadowRGB & 0xFFFFFF) << HASH_SHADOW_SHIFT;
        TVK_ASSERT_MSG(m_spriteHash != -1, "m_spriteHash != -1");
    }
    // Asked again at each call for as long as the manager has returned no reference.
    if (!m_reference)
        m_reference = manager.GetSpriteReference(m_spriteHash, graphics::SpriteAtlasManager::NullSpriteAtlas,
                                                 graphics::SpriteLoadMode::DONT_CARE);
    return m_reference && m_reference->IsReady() ? DataStatus::READY : DataStatus::NOTLOADED;
}

math::Rect<float> SpriteData::GetSpriteMapping(graphics::SpriteAtlasManager& manager, bool isObjSprite) {
    // The returned status can be ignored, because the reference and its readiness are tested next.
    if (!m_reference) LoadSpriteAtlasReference(manager, isObjSprite);
    if (m_reference && m_reference->IsReady() && m_reference->GetSpriteAtlas())
        return m_reference->GetSpriteAtlas()->GetSpriteRenderMapping(m_reference->GetSpriteIndex()).m_uvRect;
    return {};
}

void SpriteData::ObjSpriteCacheKeyDetails(int64_t key, int32_t& objID, bool& recolours, bool& highRes,
                                          uint32_t& outline, uint32_t& shadowRGB) {
    // The object number is split, as the low range has only 17 bits: low bits of 5 with bit 46 set
    // give 5 + 131072 = 131077.
    objID = int32_t(uint32_t(key & 0x1FFFF) | uint32_t((key >> 46) & 0x7FFF) << 17);
    outline = uint32_t((key >> 18) & 3);
    recolours = ((key >> 20) & 1) != 0;
    highRes = ((key >> 21) & 1) != 0;
    shadowRGB = uint32_t((key >> 22) & 0xFFFFFF);
}

// Restores the styling held in the key and hands back the object number without storing it in
// m_spriteID. The outline and shadow setters clear m_spriteHash, so the key itself has to be set
// again afterwards if it is to be kept.
int32_t SpriteData::SetObjSpriteFromHashKey(int64_t key) {
    int32_t objID = 0;
    bool recolours = false;
    bool highRes = false;
    uint32_t outline = 0;
    uint32_t shadow = 0;
    ObjSpriteCacheKeyDetails(key, objID, recolours, highRes, outline, shadow);
    SetUsePlayerModelRecolours(recolours);
    SetObjSpriteIsHighRes(highRes);
    SetSpriteOutline(uint8_t(outline));
    SetSpriteShadowRGB(shadow);
    return objID;
}

uint32_t SpriteData::GetSpriteDrawMode(uint32_t w, uint32_t h) const {
    const uint32_t mw = uint32_t(m_visualMargin.GetWidth());
    const uint32_t mh = uint32_t(m_visualMargin.GetHeight());
    // An axis is sliced only if its two edges fit. With a margin width of 20 and height of 0, a
    // 100 x 50 target gives mode 2, while a 16 x 50 one gives mode 0. A negative sum becomes huge
    // as unsigned and counts as not fitting.
    const bool horizontal = mw != 0 && mw <= w;
    const bool vertical = mh != 0 && mh <= h;
    return (horizontal ? 2u : 0u) | (vertical ? 1u : 0u);
}

void SpriteData::ConvertToContentBounds(int32_t& x, int32_t& y, int32_t& w, int32_t& h) const {
    // Without a sprite number above 0 the rectangle is returned unchanged, whatever the margins.
    if (IsSpriteValid()) m_visualMargin.GetValidOr(0).ApplyTo(x, y, w, h);
}

// Flips and m_spriteRotate are not read here; any turn comes from angle alone, in the same unit
// that AddElementRotated takes.
void SpriteData::DrawSpriteSlice(graphics::MW7Core& core, int32_t x, int32_t y, int32_t w, int32_t h,
                                 uint32_t colour, const math::Rect<float>& uv, const render::Texture* texture,
                                 float angle) const {
    if (w <= 0 || h <= 0 || (colour & 0xFF) == 0) return;
    GUIManager& gui = core.GetGUIManager();
    const uint32_t c = math::Multiply(colour, GetSpriteRGBA());
    const uint32_t mode = GetSpriteDrawMode(uint32_t(w), uint32_t(h));
    bool tiled = GetSpriteTiling();
    if (tiled && angle != 0.0f) {
        LOG_ERROR("Disabling tiling due to no support for drawing sliced sprites with tiling and rotation.");
        tiled = false;
    }
    const float uMin = uv.x, vMin = uv.y, uMax = uv.x + uv.width, vMax = uv.y + uv.height;
    if (mode == 0) {
        if (tiled) {
            gui.AddElementTiled(x, y, x + w, y + h, c, uMin, vMin, uMax, vMax, texture, GUIManager::BLEND_ALPHA);
        } else {
            gui.AddElementRotated(x, y, x + w, y + h, c, uv, texture, GUIManager::BLEND_ALPHA, angle);
        }
    } else {
        // Edges are as many screen pixels as texels; an unset side is none.
        const uint32_t tw = texture != nullptr ? texture->GetDesc().m_Width : 0;
        const uint32_t th = texture != nullptr ? texture->GetDesc().m_Height : 0;
        if (tw == 0 || th == 0) return;
        const int32_t L = m_visualMargin.Left(), T = m_visualMargin.Top();
        const int32_t R = m_visualMargin.Right(), B = m_visualMargin.Bottom();
        // Edges are converted from texels to UV units: 8 texels of a texture 256 wide are 0.03125.
        // The texture's size is the divisor, hence the zero test above.
        const float uL = float(L) / float(tw), vT = float(T) / float(th);
        const float uR = float(R) / float(tw), vB = float(B) / float(th);
        // All pieces turn about the centre of the whole rectangle, which keeps them joined.
        const float px = angle != 0.0f ? float(x + w / 2) : 0.0f;
        const float py = angle != 0.0f ? float(y + h / 2) : 0.0f;
        // Columns and rows of the slicing: (screen from, to, uv from, to, centre).
        struct Band {
            int32_t a, b;
            float ua, ub;
            bool centre;
        };
        std::vector<Band> cols, rows;
        if ((mode & 2) != 0) {
            // With x 100, w 50 and edges of 8, the columns are 100 to 108, 108 to 142 and 142 to
            // 150. Neighbours share their boundary, so there is no gap.
            cols = {{x, x + L, uMin, uMin + uL, false},
                    {x + L, x + w - R, uMin + uL, uMax - uR, true},
                    {x + w - R, x + w, uMax - uR, uMax, false}};
        } else {
            // An unsliced axis is one band marked as centre, so the tiling test below also finds
            // the middle piece in modes 1 and 2.
            cols = {{x, x + w, uMin, uMax, true}};
        }
        if ((mode & 1) != 0) {
            rows = {{y, y + T, vMin, vMin + vT, false},
                    {y + T, y + h - B, vMin + vT, vMax - vB, true},
                    {y + h - B, y + h, vMax - vB, vMax, false}};
        } else {
            rows = {{y, y + h, vMin, vMax, true}};
        }
        for (const Band& row : rows)
            for (const Band& col : cols) {
                // Only the middle piece is tiled; corners and edges are stretched even when tiling
                // is on.
                if (tiled && row.centre && col.centre) {
                    graphics::ClippingState clip(&core);
                    core.SetClippingRectangle(col.a, row.a, col.b - col.a, row.b - row.a, false);
                    // The axis that is not sliced gets 1 and a sliced one gets 0, so mode 3 passes
                    // 0 for both.
                    const uint32_t maxX = mode == 1 ? 1 : 0;
                    const uint32_t maxY = mode == 2 ? 1 : 0;
                    gui.AddElementTiled(col.a, row.a, col.b, row.b, c, col.ua, row.ua, col.ub, row.ub, texture,
                                        GUIManager::BLEND_ALPHA, 0, 0, 0, 0, maxX, maxY);
                    continue;
                }
                gui.AddElementRotated(col.a, row.a, col.b, row.b, c, col.ua, row.ua, col.ub, row.ub, texture,
                                      GUIManager::BLEND_ALPHA, angle, px, py);
            }
    }
    // The outlines are drawn last, over the sprite, and stay upright because angle is not passed
    // on.
    if (m_enableSpriteSliceDebug) DrawSpriteSliceDebug(gui, x, y, w, h, 0xFF0000FF);
}

void SpriteData::DrawSpriteSliceDebug(GUIManager& gui, int32_t x, int32_t y, int32_t w, int32_t h,
                                      uint32_t colour) const {
    if (w <= 0 || h <= 0 || (colour & 0xFF) == 0) return;
    // Uses the same mode as the drawing, so the outlines match the pieces. Spans hold a start and
    // a size, unlike the start and end of the bands there.
    const uint32_t mode = GetSpriteDrawMode(uint32_t(w), uint32_t(h));
    const int32_t L = m_visualMargin.Left(), T = m_visualMargin.Top();
    const int32_t R = m_visualMargin.Right(), B = m_visualMargin.Bottom();
    const int32_t cw = w - m_visualMargin.GetWidth(), ch = h - m_visualMargin.GetHeight();
    struct Span {
        int32_t at, size;
    };
    std::vector<Span> cols = {{x, w}}, rows = {{y, h}};
    if ((mode & 2) != 0) cols = {{x, L}, {x + L, cw}, {x + w - R, R}};
    if ((mode & 1) != 0) rows = {{y, T}, {y + T, ch}, {y + h - B, B}};
    for (const Span& row : rows)
        for (const Span& col : cols) gui.AddOutline(col.at, row.at, col.size, row.size, 1, colour, GUIManager::BLEND_ALPHA);
}

// A null result alone does not tell loading from missing. *missing is only ever set to true, so
// the caller must start it at false, and uv is written only once the atlas is known.
const render::Texture* SpriteData::GetReadyTexture(graphics::MW7Core& core, math::Rect<float>& uv, bool* missing) {
    if (&LoadSpriteAtlasReference(core.GetTextureManager().GetSpriteAtlasManager(), false) != &DataStatus::READY)
        return nullptr;
    if (!m_reference || !m_reference->GetSpriteAtlas()) {
        LOG_ERROR("Invalid sprite atlas reference!");
        if (missing != nullptr) *missing = true;
        return nullptr;
    }
    uv = m_reference->GetSpriteAtlas()->GetSpriteRenderMapping(m_reference->GetSpriteIndex()).m_uvRect;
    return m_reference->GetSpriteAtlas()->GetHALTexture().get();
}

bool SpriteData::DrawStretched(graphics::MW7Core& core, const math::Rect<int>& r, uint32_t colour) {
    math::Rect<float> uv;
    bool missing = false;
    const render::Texture* texture = GetReadyTexture(core, uv, &missing);
    // A sprite still loading draws nothing and yet returns true, so a caller can take false as a
    // lasting failure and not as a wait.
    if (texture != nullptr) DrawSpriteSlice(core, r.x, r.y, r.width, r.height, colour, uv, texture, 0.0f);
    return !missing;
}

}  // namespace tvk::ui
