#pragma once
// One sprite of a component: which atlas sprite, how it is tinted, flipped,
// rotated and tiled, and the edges of its nine-slice. It resolves the
// sprite through the atlas manager once per identity (the hash), keeps the
// reference, and draws the sprite sliced, tiled or stretched into a
// rectangle through the GUI manager. Filled from a definition packet or a
// style sheet's group of ten entries.
#include <cstdint>

#include "bytepacking/packet.h"
#include "constants/constants.h"
#include "math/geometry/rect.h"
#include "tvl/memory/shared_ptr.h"
#include "ui/components/margin.h"
#include "ui/stylesheets/style_entries.h"

namespace tvk::render {
class Texture;
}
namespace tvk::graphics {
class GUIManager;
class MW7Core;
class SpriteAtlasManager;
class SpriteAtlasReference;
}  // namespace tvk::graphics

namespace tvk::ui {

class StyleSheet;

class SpriteData {
public:
    static constexpr uint32_t NUM_SPRITEDATA_ENTRIES = STYLE_SPRITE_GROUP;
    // Bits of the sprite hash: each field has its own range, so two
    // different sprites never share a hash.
    static constexpr int32_t HASH_ID_BITS = 17;
    static constexpr int32_t HASH_OBJSPRITE_SHIFT = 17;
    static constexpr int32_t HASH_ALPHA_SHIFT = 18;
    static constexpr int32_t HASH_OUTLINE_SHIFT = 19;  // two bits
    static constexpr int32_t HASH_SHADOW_SHIFT = 21;   // 24 bits
    static inline bool m_enableSpriteSliceDebug = false;

    SpriteData() = default;
    SpriteData(SpriteData&& other) noexcept = default;
    SpriteData& operator=(SpriteData&& other) noexcept = default;
    SpriteData(const SpriteData&) = default;
    SpriteData& operator=(const SpriteData&) = default;
    ~SpriteData();

    // 19 bytes before version 3, a click-mask byte from 3, the four slice
    // edges from 6. False when the packet ran short.
    bool DecodeSpriteData(Packet& packet, int32_t version);
    void LoadStyleSheetSpriteData(StyleEntryID base, const StyleSheet& sheet);

    void SetSpriteID(int32_t id) { SetHashed(m_spriteID, id); }
    void SetSpriteUseAlpha(bool on) { SetHashedFlag(FLAG_USE_ALPHA, on); }
    void SetSpriteOutline(uint8_t outline) { SetHashed(m_spriteOutline, outline); }
    void SetSpriteShadowRGB(uint32_t rgb) { SetHashed(m_spriteShadowRGB, rgb); }
    void SetSpriteTiling(bool on) { SetFlag(FLAG_TILING, on); }
    void SetSpriteVFlip(bool on) { SetFlag(FLAG_VFLIP, on); }
    void SetSpriteHFlip(bool on) { SetFlag(FLAG_HFLIP, on); }
    void SetSpriteUseClickMask(bool on) { SetFlag(FLAG_CLICK_MASK, on); }
    void SetUsePlayerModelRecolours(bool on) { SetFlag(FLAG_RECOLOURS, on); }
    void SetObjSpriteIsHighRes(bool on) { SetFlag(FLAG_HIGH_RES, on); }
    void SetSpriteRGB(uint32_t rgb) { m_spriteRGB = rgb & 0xFFFFFF; }
    void SetSpriteAlpha(uint8_t alpha) { m_spriteAlpha = alpha; }
    void SetVisualMargin(const Margin& margin) { m_visualMargin = margin; }

    int32_t GetSpriteID() const { return m_spriteID; }
    bool GetSpriteTiling() const { return HasFlag(FLAG_TILING); }
    bool GetSpriteVFlip() const { return HasFlag(FLAG_VFLIP); }
    bool GetSpriteHFlip() const { return HasFlag(FLAG_HFLIP); }
    bool GetSpriteUseAlpha() const { return HasFlag(FLAG_USE_ALPHA); }
    bool GetSpriteUseClickMask() const { return HasFlag(FLAG_CLICK_MASK); }
    bool GetUsePlayerModelRecolours() const { return HasFlag(FLAG_RECOLOURS); }
    bool GetObjSpriteIsHighRes() const { return HasFlag(FLAG_HIGH_RES); }
    uint8_t GetSpriteOutline() const { return m_spriteOutline; }
    uint32_t GetSpriteShadowRGB() const { return m_spriteShadowRGB; }
    uint16_t GetSpriteRotate() const { return m_spriteRotate; }
    uint32_t GetSpriteRGB() const { return m_spriteRGB; }
    uint8_t GetSpriteAlpha() const { return m_spriteAlpha; }
    uint32_t GetSpriteRGBA() const { return m_spriteRGB << 8 | m_spriteAlpha; }
    const Margin& GetVisualMargin() const { return m_visualMargin; }
    int64_t GetSpriteHash() const { return m_spriteHash; }
    const shared_ptr<graphics::SpriteAtlasReference>& GetSpriteAtlasReference() const { return m_reference; }
    bool IsSpriteValid() const { return m_spriteID > 0; }

    void Reset();
    // A hash and reference made elsewhere (object sprites); no hash is computed.
    void SetSpriteAtlasReference(int64_t hash, const shared_ptr<graphics::SpriteAtlasReference>& reference);
    // MISSING without a sprite, READY once the held reference is placed.
    const DataStatus& LoadSpriteAtlasReference(graphics::SpriteAtlasManager& manager, bool isObjSprite);
    // The sprite's UV rectangle in its atlas, or the zero rectangle.
    math::Rect<float> GetSpriteMapping(graphics::SpriteAtlasManager& manager, bool isObjSprite);

    // Object-sprite keys: bits 0-16 object, 17 object flag, 18-19 outline,
    // 20 recolours, 21 high-res, 22-45 shadow RGB, 46-60 the object's bits
    // above 16.
    static void ObjSpriteCacheKeyDetails(int64_t key, int32_t& objID, bool& recolours, bool& highRes,
                                         uint32_t& outline, uint32_t& shadowRGB);
    int32_t SetObjSpriteFromHashKey(int64_t key);

    // 0 stretched, 1 sliced top to bottom, 2 left to right, 3 nine pieces.
    uint32_t GetSpriteDrawMode(uint32_t w, uint32_t h) const;
    void ConvertToContentBounds(int32_t& x, int32_t& y, int32_t& w, int32_t& h) const;
    // Draws the sub-rectangle uv of the texture into (x, y, w, h) with the
    // colour times the sprite's tint (applied here only, once). Nothing
    // without a texture of texels.
    void DrawSpriteSlice(graphics::MW7Core& core, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour,
                         const math::Rect<float>& uv, const render::Texture* texture, float angle) const;
    // The loaded atlas texture and the sprite's mapping in it; null while
    // loading or without a sprite. A missing reference or atlas is logged and
    // sets *missing.
    const render::Texture* GetReadyTexture(graphics::MW7Core& core, math::Rect<float>& uv, bool* missing = nullptr);
    // Sliced over r with colour; false when its reference or atlas is
    // missing (logged), true otherwise, drawn or still loading.
    bool DrawStretched(graphics::MW7Core& core, const math::Rect<int>& r, uint32_t colour);
    void DrawSpriteSliceDebug(graphics::GUIManager& gui, int32_t x, int32_t y, int32_t w, int32_t h,
                              uint32_t colour) const;

private:
    enum Flag : uint8_t {
        FLAG_TILING = 1 << 0,
        FLAG_VFLIP = 1 << 1,
        FLAG_HFLIP = 1 << 2,
        FLAG_USE_ALPHA = 1 << 3,
        FLAG_CLICK_MASK = 1 << 4,
        FLAG_RECOLOURS = 1 << 5,
        FLAG_HIGH_RES = 1 << 6,
    };
    bool HasFlag(Flag f) const { return (m_flags & f) != 0; }
    void SetFlag(Flag f, bool on) { m_flags = on ? uint8_t(m_flags | f) : uint8_t(m_flags & ~f); }
    void SetHashedFlag(Flag f, bool on) {
        SetFlag(f, on);
        m_spriteHash = -1;
    }
    template <class T>
    void SetHashed(T& field, T value) {
        field = value;
        m_spriteHash = -1;
    }

    int32_t m_spriteID = -1;
    uint32_t m_spriteShadowRGB = 0;
    uint16_t m_spriteRotate = 0;
    uint8_t m_spriteOutline = 0;
    uint32_t m_spriteRGB = 0xFFFFFF;
    uint8_t m_spriteAlpha = 255;
    Margin m_visualMargin;
    uint8_t m_flags = 0;
    int64_t m_spriteHash = -1;
    shared_ptr<graphics::SpriteAtlasReference> m_reference;
};

}  // namespace tvk::ui
