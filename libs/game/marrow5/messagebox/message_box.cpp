/*
 * Sizes, places and draws a framed text box. SetupSprites stores the layout and requests the
 * sprite groups; DownloadSprites then gathers the sprite references and the font over as many
 * calls as that takes. MainDraw repeats that call whenever an enabled box has text, so the box
 * appears by itself once everything is in. It takes the rectangle from GetBoxRect, lets DrawBox
 * lay down the frame and writes the text on top, all within one Begin/End pair; DrawBox opens no
 * pair of its own.
 */
#include "game/marrow5/messagebox/message_box.h"

#include <algorithm>

#include "cask/store/cask_resource_provider.h"
#include "graphics/fonts/font_helpers.h"
#include "graphics/fonts/text_properties.h"
#include "graphics/marrow7/fontmanager/font_manager.h"
#include "graphics/marrow7/gui/gui_manager.h"
#include "graphics/marrow7/materials/spriteatlas/sprite_atlas.h"
#include "graphics/marrow7/materials/spriteatlas/sprite_atlas_manager.h"
#include "graphics/marrow7/mw7_core.h"

namespace tvk::game {
namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr float kPi = 3.14159265f;

// TextureOf dereferences the atlas without a check, so drawing code has to pass this test first.
bool HasAtlas(const shared_ptr<graphics::SpriteAtlasReference>& sprite) {
    return sprite && sprite->IsReady() && sprite->GetSpriteAtlas();
}

const render::Texture* TextureOf(const graphics::SpriteAtlasReference& sprite) {
    return sprite.GetSpriteAtlas()->GetHALTexture().get();
}

}  // namespace

MessageBox::MessageBox(graphics::MW7Core* core, CaskResourceProvider* provider,
                       const CaskArchiveSettings* spriteArchive, graphics::FontHelpers* fontHelpers,
                       graphics::FontManager* fonts)
    : m_core(core), m_provider(provider), m_spriteArchive(spriteArchive), m_fontHelpers(fontHelpers), m_fonts(fonts) {}

bool MessageBox::SetupSprites(int32_t hAlign, int32_t vAlign, int32_t x, int32_t y, int32_t minWidth,
                              int32_t minHeight, int32_t cornerSprite, int32_t edgeSprite, int32_t backgroundSprite,
                              int32_t textColour, int32_t fontId) {
    m_hAlign = hAlign;
    m_vAlign = vAlign;
    m_x = x;
    m_y = y;
    m_minWidth = minWidth;
    m_minHeight = minHeight;
    m_cornerSprite = cornerSprite;
    m_edgeSprite = edgeSprite;
    m_backgroundSprite = backgroundSprite;
    m_textColour = textColour;
    m_fontId = fontId;
    // DownloadSprites fills only empty references, so without these resets the sprites of the
    // previous ids would stay.
    m_corner.reset();
    m_edge.reset();
    m_background.reset();
    if (m_provider != nullptr && m_spriteArchive != nullptr) {
        for (const int32_t sprite : {cornerSprite, edgeSprite, backgroundSprite}) {
            // A negative id is never requested, here or in DownloadSprites. Since all three
            // sprites are needed, such a box never becomes ready.
            if (sprite >= 0) m_provider->GroupReady(*m_spriteArchive, uint32_t(sprite), &Priority::HIGH, false);
        }
    }
    const bool ready = DownloadSprites();
    // Set even when sprites are still missing, because MainDraw goes on asking only for an enabled
    // box.
    m_enabled = true;
    return ready;
}

bool MessageBox::DownloadSprites() {
    if (m_core == nullptr) return false;
    graphics::SpriteAtlasManager& atlases = m_core->GetTextureManager().GetSpriteAtlasManager();
    const std::pair<shared_ptr<graphics::SpriteAtlasReference>*, int32_t> sprites[] = {
        {&m_corner, m_cornerSprite}, {&m_edge, m_edgeSprite}, {&m_background, m_backgroundSprite}};
    for (const auto& [reference, id] : sprites) {
        // A reference already held is kept, which lets this run every frame. Holding one does not
        // mean its sprite has loaded, hence the IsReady tests below.
        if (!*reference && id >= 0) {
            *reference = atlases.GetSpriteReference(int64_t(id), graphics::SpriteAtlasManager::NullSpriteAtlas,
                                                    graphics::SpriteLoadMode::DONT_CARE);
        }
    }
    if (!m_font && m_fonts != nullptr) m_font = m_fonts->GetFont(m_fontId);
    return m_corner && m_corner->IsReady() && m_edge && m_edge->IsReady() && m_background &&
           m_background->IsReady() && m_font;
}

// Dereferences m_edge unchecked; GetBoxRect and MainDraw both test HasAtlas(m_edge) beforehand.
// The layout uses this width, while DrawBox takes the drawn thickness from GetWidth().
int32_t MessageBox::EdgeWidth() const { return m_edge->GetRenderMapping().m_rect.width; }

math::Rect<int> MessageBox::GetBoxRect(const math::Rect<int>& area) const {
    if (!HasAtlas(m_edge) || !m_font || m_core == nullptr) return {};
    const int32_t e = EdgeWidth();
    const graphics::TextProperties properties(m_font);
    const int32_t textWidth = graphics::FontHelpers::PredictWidthMultiLine(m_text, WRAP_WIDTH,
                                                                           m_font->GetFontMetrics(), properties.GetFlags());
    const int32_t textHeight = graphics::FontHelpers::PredictHeightAndLines(m_text, WRAP_WIDTH, properties).first;
    math::Rect<int> box;
    // Two edges plus 2 pixels of space on either side, matching the e + 2 inset MainDraw gives the
    // text, so the two must change together. With text 40 wide and e = 8 this is 40 + 16 + 4 = 60,
    // unless the minimum is larger.
    box.width = std::max(textWidth + 2 * e + 4, m_minWidth);
    box.height = std::max(textHeight + 2 * e + 4, m_minHeight);
    // Insets of 10 and 30 in an 800 wide interface leave a 200 wide box 560 free: centred it
    // starts at 10 + 280 = 290, far at 10 + 560 = 570. The casts keep the sum signed, so a box too
    // large for the area gets a negative value and starts before the inset.
    const int32_t freeWidth = int32_t(m_core->GetInterfaceWidth()) - area.x - area.width - box.width;
    const int32_t freeHeight = int32_t(m_core->GetInterfaceHeight()) - area.y - area.height - box.height;
    box.x = area.x + (m_hAlign == ALIGN_CENTRE ? freeWidth / 2 : m_hAlign == ALIGN_FAR ? freeWidth : m_x);
    box.y = area.y + (m_vAlign == ALIGN_CENTRE ? freeHeight / 2 : m_vAlign == ALIGN_FAR ? freeHeight : m_y);
    return box;
}

void MessageBox::MainDraw(const render::DrawCallState& state, const math::Rect<int>& area) {
    // The order matters: a disabled box or an empty text stops before anything is requested, and a
    // true DownloadSprites guarantees the m_core and m_font used below.
    if (!m_enabled || m_text.empty() || !DownloadSprites() || !HasAtlas(m_edge) || m_fontHelpers == nullptr) return;
    const math::Rect<int> box = GetBoxRect(area);
    const int32_t e = EdgeWidth();
    graphics::GUIManager& gui = m_core->GetGUIManager();
    gui.Begin(state);
    DrawBox(box.x, box.y, box.width, box.height);
    graphics::TextProperties properties(m_font);
    properties.SetAlignment(graphics::FontAlign::CENTRE, graphics::FontAlign::CENTRE);
    // The colour is stored as RGB, and the shift makes room for full alpha in the low byte:
    // 0xFFFF40 becomes 0xFFFF40FF.
    properties.SetColours((uint32_t(m_textColour) << 8) | 0xFFu, 0xFFu);
    m_fontHelpers->DrawStringMultiline(m_text, box.x + e + 2, box.y + e + 2, box.width - 2 * e - 4,
                                       box.height - 2 * e - 4, nullptr, properties);
    gui.End();
}

void MessageBox::DrawBox(int32_t x, int32_t y, int32_t w, int32_t h) {
    if (!HasAtlas(m_corner) || !HasAtlas(m_edge) || !HasAtlas(m_background)) return;
    using graphics::GUIManager;
    GUIManager& gui = m_core->GetGUIManager();
    const int32_t g = m_edge->GetWidth();
    const int32_t k = m_corner->GetWidth();

    // Drawn first and one pixel larger than the opening on each side, so the edges cover the seam.
    // With g = 8 and w = 200 it spans x + 7 to x + 193, while the right edge starts at x + 192.
    gui.AddSpriteTiled(x + g - 1, y + g - 1, w - 2 * g + 2, h - 2 * g + 2, kWhite, m_background,
                       GUIManager::BLEND_ALPHA);

    // One corner sprite, mirrored into the other three by swapping its coordinates.
    const math::Rect<float>& c = m_corner->GetRenderMapping().m_uvRect;
    const float u0 = c.x, v0 = c.y, u1 = c.x + c.width, v1 = c.y + c.height;
    const render::Texture* corner = TextureOf(*m_corner);
    gui.AddElement(x, y, x + k, y + k, kWhite, u0, v0, u1, v1, corner, GUIManager::BLEND_ALPHA);
    gui.AddElement(x + w - k, y, x + w, y + k, kWhite, u1, v0, u0, v1, corner, GUIManager::BLEND_ALPHA);
    gui.AddElement(x, y + h - k, x + k, y + h, kWhite, u0, v1, u1, v0, corner, GUIManager::BLEND_ALPHA);
    gui.AddElement(x + w - k, y + h - k, x + w, y + h, kWhite, u1, v1, u0, v0, corner, GUIManager::BLEND_ALPHA);

    // The edge sprite is the left edge; the others are it turned.
    const math::Rect<float>& uv = m_edge->GetRenderMapping().m_uvRect;
    const render::Texture* edge = TextureOf(*m_edge);
    gui.AddElementTiled(x, y + k, x + g, y + h - k, kWhite, uv.x, uv.y, uv.x + uv.width, uv.y + uv.height, edge,
                        GUIManager::BLEND_ALPHA);
    struct Turned {
        int32_t x1, y1, x2, y2;
        float angle;
    };
    // Top, right and bottom, with the angles in radians: 4.712389 is three quarters of a turn.
    // Like the left edge, the strips leave k pixels free at both ends for the corners.
    const Turned turned[] = {
        {x + k, y, x + w - k, y + g, 4.712389f},
        {x + w - g, y + k, x + w, y + h - k, kPi},
        {x + k, y + h - g, x + w - k, y + h, kPi / 2},
    };
    for (const Turned& t : turned) {
        gui.AddElementRotatedTiled(t.x1, t.y1, t.x2, t.y2, kWhite, uv.x, uv.y, uv.x + uv.width, uv.y + uv.height,
                                   edge, GUIManager::BLEND_ALPHA, t.angle, GUIManager::CENTRE, GUIManager::CENTRE);
    }
}

}  // namespace tvk::game
