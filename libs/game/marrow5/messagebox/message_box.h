#pragma once
// The engine's message box: a framed box with a centred, wrapped text drawn
// over everything through the GUI manager. The frame is a corner, an edge
// and a background sprite of the sprite archive; the box fits its text
// (wrapped at 250 pixels) within a minimum size and is placed by alignment
// inside an area of the interface. Nothing is drawn until the sprites and
// the font are in.
#include <cstdint>
#include <string>

#include "math/geometry/rect.h"
#include "tvl/shared_ptr.h"

namespace tvk {
class CaskArchiveSettings;
class CaskResourceProvider;
namespace render {
class DrawCallState;
}
namespace graphics {
class Font;
class FontHelpers;
class FontManager;
class MW7Core;
class SpriteAtlasReference;
}  // namespace graphics
}  // namespace tvk

namespace tvk::game {

class MessageBox {
public:
    static constexpr int32_t WRAP_WIDTH = 250;
    enum Align : int32_t { ALIGN_POSITION = 0, ALIGN_CENTRE = 1, ALIGN_FAR = 2 };

    // The sprite archive is the one the sprite ids are groups of.
    MessageBox(graphics::MW7Core* core, CaskResourceProvider* provider, const CaskArchiveSettings* spriteArchive,
               graphics::FontHelpers* fontHelpers, graphics::FontManager* fonts);

    void SetText(std::string text) { m_text = std::move(text); }
    const std::string& GetText() const { return m_text; }

    // Stores the layout, drops the sprites held, asks for the three sprite
    // groups and enables the box; answers DownloadSprites.
    bool SetupSprites(int32_t hAlign, int32_t vAlign, int32_t x, int32_t y, int32_t minWidth, int32_t minHeight,
                      int32_t cornerSprite, int32_t edgeSprite, int32_t backgroundSprite, int32_t textColour,
                      int32_t fontId);
    // Asks for whatever is still missing; true once all three sprites are
    // ready and the font is found.
    bool DownloadSprites();

    // The box's rectangle for the text inside the area (whose four values
    // are the insets left, top, right and bottom from the interface's
    // edges); empty until the edge sprite and the font are in.
    math::Rect<int> GetBoxRect(const math::Rect<int>& area) const;

    void MainDraw(const render::DrawCallState& state, const math::Rect<int>& area);
    // The frame alone; nothing unless all three sprites have their atlases.
    void DrawBox(int32_t x, int32_t y, int32_t width, int32_t height);

    bool IsEnabled() const { return m_enabled; }

private:
    // The edge sprite's frame width: the width of its rectangle in the atlas.
    int32_t EdgeWidth() const;

    graphics::MW7Core* m_core;
    CaskResourceProvider* m_provider;
    const CaskArchiveSettings* m_spriteArchive;
    graphics::FontHelpers* m_fontHelpers;
    graphics::FontManager* m_fonts;
    std::string m_text;
    int32_t m_hAlign = 0;
    int32_t m_vAlign = 0;
    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_minWidth = 0;
    int32_t m_minHeight = 0;
    int32_t m_cornerSprite = -1;
    int32_t m_edgeSprite = -1;
    int32_t m_backgroundSprite = -1;
    int32_t m_fontId = -1;
    shared_ptr<graphics::SpriteAtlasReference> m_corner;
    shared_ptr<graphics::SpriteAtlasReference> m_edge;
    shared_ptr<graphics::SpriteAtlasReference> m_background;
    shared_ptr<graphics::Font> m_font;
    int32_t m_textColour = 0;
    bool m_enabled = false;
};

}  // namespace tvk::game
