#pragma once
// The developer view of the texture manager's atlases: every texture atlas
// and then every sprite atlas as a thumbnail along the bottom of the GUI's
// viewport, optionally with what each holds overlaid; the atlas under the
// cursor drawn again at full resolution in a window of its own, centred on
// the point under the cursor, with the texture or sprite there described;
// and, step by step on request, the material highlight walking through the
// materials using the texture under the cursor. Off unless a switch is set.
// The description is drawn as marked-up text on a filled background just
// above the hovered thumbnail, wrapped at TOOLTIP_WRAP_WIDTH, clipped only
// to the back buffer.
//
// It draws with the GUI manager, which sits above the texture manager, so
// it lives here and keeps the view's state itself.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "math/geometry/rect.h"

namespace tvk::render {
class DrawCallState;
class Texture;
}  // namespace tvk::render

namespace tvk::graphics {

class FontHelpers;
class GUIManager;
class MW7Core;
class TextProperties;

class TextureAtlasDebugView {
public:
    static inline bool DEBUG_ATLASES = false;
    static inline bool DEBUG_SPRITE_ATLASES = false;
    static inline bool DEBUG_TEXTURE_ATLAS_USAGE = false;
    static inline bool DEBUG_SPRITE_ATLAS_USAGE = false;
    static inline bool DEBUG_TEXTURE_ATLAS_MATERIAL_SETTINGS = false;
    static inline int32_t DEBUG_ATLAS_RESOLUTION = 256;
    static inline uint32_t DEBUG_ATLAS_BACKGROUND_COLOUR = 0x000000FFu;

    static constexpr int32_t MARGIN_LEFT = 32;
    static constexpr int32_t MARGIN_BOTTOM = 64;
    static constexpr int32_t SPACING = 8;
    static constexpr uint32_t LOADED_COLOUR = 0x00FF0066u;
    static constexpr uint32_t LOADING_COLOUR = 0xFF000066u;
    static constexpr uint32_t SPRITE_COLOURS[3] = {0x00FF0066u, 0xFF00FF66u, 0xFF000066u};
    static constexpr uint32_t TOOLTIP_WRAP_WIDTH = 1024;
    static constexpr uint32_t TOOLTIP_BACKGROUND_COLOUR = 0x000000C0u;
    // Around the text, inside its background.
    static constexpr int32_t TOOLTIP_PADDING = 2;

    // A name for a material or sprite id, for the description.
    using NameLookup = std::function<std::string(int32_t id)>;
    // True on the frames the highlight should take its next step.
    using HighlightStep = std::function<bool()>;

    explicit TextureAtlasDebugView(MW7Core& core) : m_core(core) {}

    // Cursor in interface units; the description is drawn with the text
    // properties' font.
    void RenderDebug(const render::DrawCallState& state, int32_t cursorX, int32_t cursorY, const NameLookup& names,
                     const HighlightStep& highlightStep, FontHelpers& fontHelpers, TextProperties& properties);

    // What the cursor is over, "" when nothing.
    const std::string& GetTooltip() const { return m_tooltip; }
    // The hovered thumbnail, whose top left the description stands on.
    math::Rect<int> GetTooltipAnchor() const { return m_tooltipAnchor; }
    int32_t GetSpriteUnderCursor() const { return m_spriteUnderCursor; }
    const std::vector<int32_t>& GetHighlightMaterials() const { return m_previousMaterials; }
    size_t GetHighlightIndex() const { return m_highlightIndex; }

private:
    struct Thumbnail {
        int32_t x = 0;
        int32_t y = 0;
    };
    // The next free thumbnail place.
    Thumbnail Next();
    // Background, picture and frame.
    void DrawThumbnail(const Thumbnail& at, const render::Texture& texture);
    void DrawRectangles(const Thumbnail& at, const std::vector<math::Rect<float>>& rects, uint32_t colour);
    bool Hovered(const Thumbnail& at, int32_t cursorX, int32_t cursorY) const;
    // The texture again at its own size in a thumbnail window, the point
    // (px, py) of it at the window's centre; returns the offset it was drawn at.
    Thumbnail DrawZoomed(const Thumbnail& window, const render::Texture& texture, int32_t px, int32_t py);
    void StepHighlight(const std::vector<int32_t>& materials);
    void DrawTooltip(FontHelpers& fontHelpers, TextProperties& properties);

    MW7Core& m_core;
    GUIManager* m_gui = nullptr;
    Thumbnail m_next;
    int32_t m_size = 0;
    int32_t m_viewportWidth = 0;
    std::string m_tooltip;
    math::Rect<int> m_tooltipAnchor;
    std::vector<int32_t> m_previousMaterials;
    size_t m_highlightIndex = 0;
    int32_t m_spriteUnderCursor = -1;
};

}  // namespace tvk::graphics
