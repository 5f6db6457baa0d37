/*
 * Draws the atlas thumbnails and everything that depends on which one the cursor is over.
 * RenderDebug resets the per-frame members and then walks the texture atlases followed by the
 * sprite atlases. Next hands each picture its place, DrawThumbnail and DrawRectangles fill it, and
 * Hovered decides whether its details are gathered. The hovered texture, its tooltip text and its
 * material ids are only recorded during the walk; the enlarged view, the tooltip and the highlight
 * step use them afterwards. The helpers read m_gui, m_size, m_viewportWidth and m_next, so they
 * work only after RenderDebug has set those for the frame.
 */
#include "graphics/marrow7/atlasview/texture_atlas_debug_view.h"

#include <algorithm>
#include <cstdio>

#include "graphics/fonts/font_helpers.h"
#include "graphics/fonts/text_properties.h"
#include "graphics/marrow7/gui/gui_manager.h"
#include "graphics/marrow7/materials/shaders/effect_shader_texts.h"
#include "graphics/marrow7/mw7_core.h"
#include "hal/render/textures/texture.h"

namespace tvk::graphics {

namespace {

// Indexed directly by a material use's m_textureIndex, so the entries must stay in the order of
// those indices.
constexpr const char* kTextureUses[3] = {"Albedo", "Normal/HDR", "Metalness/Roughness"};

// Output is cut to 511 characters plus the terminator. Arguments go straight to snprintf, so
// strings must be passed as C strings and each type must match its conversion.
template <class... Args>
std::string Format(const char* format, Args... args) {
    char text[512];
    std::snprintf(text, sizeof(text), format, args...);
    return text;
}

// Texture coordinates covering a complete texture, from corner (0, 0) with width and height 1.
const math::Rect<float> kWhole(0.0f, 0.0f, 1.0f, 1.0f);

}  // namespace

// Returns the current place and moves m_next on to the following one, filling rows from left to
// right and stacking new rows upwards. With a size of 256 and a viewport 1000 wide, x runs 32,
// 296, 560; the next would be 824, and 824 + 256 passes 1000, so x returns to 32 and y drops by
// 264. The first place of a row is given out without a width check, so a narrow viewport still
// gets one thumbnail per row.
TextureAtlasDebugView::Thumbnail TextureAtlasDebugView::Next() {
    const Thumbnail at = m_next;
    m_next.x += m_size + SPACING;
    if (m_next.x + m_size > m_viewportWidth) {
        m_next.x = MARGIN_LEFT;
        m_next.y -= m_size + SPACING;
    }
    return at;
}

void TextureAtlasDebugView::DrawThumbnail(const Thumbnail& at, const render::Texture& texture) {
    m_gui->AddColouredRectangle(at.x, at.y, m_size, m_size, DEBUG_ATLAS_BACKGROUND_COLOUR, GUIManager::BLEND_NONE);
    m_gui->AddTexturedRectangle(at.x, at.y, m_size, m_size, 0xFFFFFFFF, kWhole, &texture, GUIManager::BLEND_ALPHA);
    // The 2-unit frame lies wholly outside the picture, hence the offset of 2 and the extra 4 in
    // size. Neighbours are SPACING = 8 apart, which leaves 4 units between their frames.
    m_gui->AddOutline(at.x - 2, at.y - 2, m_size + 4, m_size + 4, 2, 0xFFFFFFFF, GUIManager::BLEND_NONE);
}

// The rectangles are fractions of the atlas side, scaled here to the thumbnail and truncated to
// whole units. At size 256, an x of 0.25 lands 64 units from the left edge.
void TextureAtlasDebugView::DrawRectangles(const Thumbnail& at, const std::vector<math::Rect<float>>& rects,
                                           uint32_t colour) {
    const float size = float(m_size);
    for (const math::Rect<float>& r : rects) {
        m_gui->AddColouredRectangle(at.x + int32_t(r.x * size), at.y + int32_t(r.y * size), int32_t(r.width * size),
                                    int32_t(r.height * size), colour, GUIManager::BLEND_ALPHA);
    }
}

// The right and bottom edges are excluded, so a hovered offset runs from 0 to m_size - 1 and
// scales to a pixel inside the texture. With a size of 0 nothing is ever hovered, which keeps the
// divisions by m_size in RenderDebug from being reached.
bool TextureAtlasDebugView::Hovered(const Thumbnail& at, int32_t cursorX, int32_t cursorY) const {
    return cursorX >= at.x && cursorX < at.x + m_size && cursorY >= at.y && cursorY < at.y + m_size;
}

TextureAtlasDebugView::Thumbnail TextureAtlasDebugView::DrawZoomed(const Thumbnail& window,
                                                                   const render::Texture& texture, int32_t px,
                                                                   int32_t py) {
    // Solves for the top left that puts texel (px, py) on the window's centre. With the window at
    // x 560, size 256 and px 1000, the origin is 560 + 128 - 1000 = -312, and texel 1000 falls on
    // 688, the centre. The origin is therefore often outside the window, which is why the drawing
    // is clipped.
    const Thumbnail origin{window.x + m_size / 2 - px, window.y + m_size / 2 - py};
    ClippingState restore(&m_core);
    m_core.SetClippingRectangle(window.x, window.y, m_size, m_size, false);
    m_gui->AddColouredRectangle(window.x, window.y, m_size, m_size, DEBUG_ATLAS_BACKGROUND_COLOUR,
                                GUIManager::BLEND_NONE);
    m_gui->AddTexturedRectangle(origin.x, origin.y, int32_t(texture.GetDesc().m_Width),
                                int32_t(texture.GetDesc().m_Height), 0xFFFFFFFF, kWhole, &texture,
                                GUIManager::BLEND_ALPHA);
    return origin;
}

// Shows one material of the list per call. An unchanged list moves to the next entry and wraps
// round; a different one, in content or merely in order, starts again at 0, which also keeps the
// index within the new list. For {7, 9}, successive calls highlight 7, 9, 7.
void TextureAtlasDebugView::StepHighlight(const std::vector<int32_t>& materials) {
    if (materials == m_previousMaterials) {
        if (!materials.empty()) m_highlightIndex = (m_highlightIndex + 1) % materials.size();
    } else {
        m_previousMaterials = materials;
        m_highlightIndex = 0;
    }
    EffectManager& effects = m_core.GetEffectManager();
    // An empty list switches the effect off and resets the id, so stepping with no material under
    // the cursor is how the highlight is cleared.
    if (m_previousMaterials.empty()) {
        effects.DisableEffect(DEBUG_MATERIAL_HIGHLIGHT);
        DebugMaterialHighlightEffect::m_materialHighlightID = -1;
    } else {
        effects.EnableEffect(DEBUG_MATERIAL_HIGHLIGHT, true);
        DebugMaterialHighlightEffect::m_materialHighlightID = m_previousMaterials[m_highlightIndex];
    }
}

void TextureAtlasDebugView::DrawTooltip(FontHelpers& fontHelpers, TextProperties& properties) {
    const int wrap = int(TOOLTIP_WRAP_WIDTH);
    // Height and width are measured with the same wrap width the text is later drawn with;
    // otherwise the background would not fit it.
    const int height = FontHelpers::PredictHeightAndLines(m_tooltip, wrap, properties).first;
    const int width =
        FontHelpers::PredictWidthMultiLine(m_tooltip, wrap, properties.GetFontMetrics(), properties.GetFlags());
    const int x = m_tooltipAnchor.x;
    // Places the background so that its bottom edge meets the anchor's top. With a text height of
    // 40 and an anchor at 680, y is 680 - 40 - 4 = 636, and the 44-high background ends at 680.
    const int y = m_tooltipAnchor.y - height - 2 * TOOLTIP_PADDING;
    // The description may reach past the thumbnails' clip.
    m_core.SetClippingRectToViewport();
    m_gui->AddColouredRectangle(x, y, width + 2 * TOOLTIP_PADDING, height + 2 * TOOLTIP_PADDING,
                                TOOLTIP_BACKGROUND_COLOUR, GUIManager::BLEND_ALPHA);
    const int noLineLimit = 0;
    fontHelpers.DrawStringMultiline(m_tooltip, x + TOOLTIP_PADDING, y + TOOLTIP_PADDING, wrap, height, &noLineLimit,
                                    properties);
}

void TextureAtlasDebugView::RenderDebug(const render::DrawCallState& state, int32_t cursorX, int32_t cursorY,
                                        const NameLookup& names, const HighlightStep& highlightStep,
                                        FontHelpers& fontHelpers, TextProperties& properties) {
    // Cleared before the early return, so the getters do not report last frame's hover once the
    // view is switched off.
    m_tooltip.clear();
    m_spriteUnderCursor = -1;
    if (!DEBUG_ATLASES && !DEBUG_SPRITE_ATLASES) return;
    // Refreshed every frame because the resolution switch and the viewport can change between
    // calls. The first row starts at the viewport's bottom: height 1080 and size 256 give y = 1080
    // - 256 - 64 = 760.
    m_gui = &m_core.GetGUIManager();
    m_size = DEBUG_ATLAS_RESOLUTION;
    m_viewportWidth = m_gui->GetLastViewportWidth();
    m_next = {MARGIN_LEFT, m_gui->GetLastViewportHeight() - m_size - MARGIN_BOTTOM};
    ClippingState restore(&m_core);
    m_gui->Begin(state);

    // What is under the cursor, drawn after every thumbnail.
    const render::Texture* hoveredTexture = nullptr;
    int32_t hoveredX = 0;
    int32_t hoveredY = 0;
    math::Rect<int> hoveredSprite;
    bool spriteHovered = false;
    std::vector<int32_t> hoveredMaterials;

    if (DEBUG_ATLASES) {
        m_core.GetTextureManager().GetTextureAtlasManager().IterateAtlases([&](shared_ptr<TextureAtlas>& atlas) {
            const render::Texture* texture = atlas->GetTexture().get();
            if (texture == nullptr) return true;
            // Kept in a local because the settings texture below takes a place of its own through
            // Next. Hover is tested against the atlas picture only, not against its settings
            // picture.
            const Thumbnail at = Next();
            DrawThumbnail(at, *texture);
            if (DEBUG_TEXTURE_ATLAS_USAGE) {
                TextureAtlasUsageMap usage;
                atlas->GetUsageMap(usage);
                DrawRectangles(at, usage.m_loaded, LOADED_COLOUR);
                DrawRectangles(at, usage.m_loading, LOADING_COLOUR);
            }
            if (DEBUG_TEXTURE_ATLAS_MATERIAL_SETTINGS && atlas->GetSettingsTexture()) {
                DrawThumbnail(Next(), *atlas->GetSettingsTexture());
            }
            if (!Hovered(at, cursorX, cursorY)) return true;
            // Cursor to the atlas's full-resolution pixels, and to its texture's.
            const graphicutils::TextureAtlasQuality& quality = atlas->GetAtlasQuality();
            // The slot lookup works in the atlas's nominal pixels, which may differ from the size
            // of the texture. With 8 slots of 512 pixels the side is 4096, so a cursor 64 units
            // into a 256 thumbnail asks for 64 * 4096 / 256 = 1024. Multiplying before dividing
            // keeps the integer result from collapsing to 0.
            const int32_t resolution = quality.m_slotsPerSide * quality.m_slotPixels;
            const int32_t dx = cursorX - at.x;
            const int32_t dy = cursorY - at.y;
            // Recorded before the slot lookup, so an empty slot still gets the enlarged view.
            hoveredTexture = texture;
            hoveredX = dx * int32_t(texture->GetDesc().m_Width) / m_size;
            hoveredY = dy * int32_t(texture->GetDesc().m_Height) / m_size;
            m_tooltipAnchor = math::Rect<int>(at.x, at.y, m_size, m_size);
            uint32_t slotX = 0, slotY = 0, sizePixels = 0;
            int32_t textureID = 0;
            std::vector<TextureAtlasMaterialUse> uses;
            if (!atlas->GetDetailsAtPosition(slotX, slotY, textureID, sizePixels, uses, dx * resolution / m_size,
                                             dy * resolution / m_size)) {
                m_tooltip = "Slot: Empty";
                return true;
            }
            m_tooltip = Format("Slot: %d,%d<br>Texture ID: %d (Resolution: %ux%u)<br>Materials:", int(slotX),
                               int(slotY), int(textureID), sizePixels, sizePixels);
            for (const TextureAtlasMaterialUse& use : uses) {
                m_tooltip += Format("<br>\t%s<br>\t\tID: %d<br>\t\tUsage: ",
                                    names ? names(use.m_materialID).c_str() : "", int(use.m_materialID));
                m_tooltip += kTextureUses[use.m_textureIndex];
                // One material may use the texture in several roles. The tooltip lists each use,
                // but the id is kept once, or the highlight would spend several steps on the same
                // material. Order of first appearance is preserved because StepHighlight compares
                // lists in order.
                if (std::find(hoveredMaterials.begin(), hoveredMaterials.end(), use.m_materialID) ==
                    hoveredMaterials.end()) {
                    hoveredMaterials.push_back(use.m_materialID);
                }
            }
            return true;
        });
    }
    if (DEBUG_SPRITE_ATLASES) {
        for (const shared_ptr<SpriteAtlas>& atlas : m_core.GetTextureManager().GetSpriteAtlasManager().GetAtlases()) {
            const render::Texture* texture = atlas ? atlas->GetHALTexture().get() : nullptr;
            if (texture == nullptr) continue;
            const Thumbnail at = Next();
            DrawThumbnail(at, *texture);
            if (DEBUG_SPRITE_ATLAS_USAGE) {
                SpriteAtlasUsageMap usage;
                atlas->GetUsageMap(usage);
                DrawRectangles(at, usage.m_filled, SPRITE_COLOURS[0]);
                DrawRectangles(at, usage.m_pending, SPRITE_COLOURS[1]);
                DrawRectangles(at, usage.m_permanent, SPRITE_COLOURS[2]);
            }
            if (!Hovered(at, cursorX, cursorY)) continue;
            // Both axes are scaled by the atlas's width, so the lookup treats a sprite atlas as
            // square.
            const int32_t side = int32_t(atlas->GetPixelWidth());
            hoveredTexture = texture;
            hoveredX = (cursorX - at.x) * int32_t(texture->GetDesc().m_Width) / m_size;
            hoveredY = (cursorY - at.y) * int32_t(texture->GetDesc().m_Height) / m_size;
            m_tooltipAnchor = math::Rect<int>(at.x, at.y, m_size, m_size);
            int32_t spriteID = -1;
            SpriteAtlasUsageType usageType = SpriteAtlasUsageType::DEFAULT;
            // A miss leaves the tooltip empty and m_spriteUnderCursor at -1, while the enlarged
            // view is still drawn.
            if (atlas->GetDetailsAtPosition(spriteID, usageType, hoveredSprite, (cursorX - at.x) * side / m_size,
                                            (cursorY - at.y) * side / m_size)) {
                spriteHovered = true;
                m_spriteUnderCursor = spriteID;
                m_tooltip = Format("Sprite: %s (%d)<br>Resolution: %ux%u", names ? names(spriteID).c_str() : "",
                                   int(spriteID), unsigned(hoveredSprite.width), unsigned(hoveredSprite.height));
            }
        }
    }
    if (hoveredTexture != nullptr) {
        // Taken after all thumbnails, so the enlarged window appearing or vanishing never shifts
        // them.
        const Thumbnail window = Next();
        const Thumbnail origin = DrawZoomed(window, *hoveredTexture, hoveredX, hoveredY);
        if (spriteHovered) {
            ClippingState clip(&m_core);
            m_core.SetClippingRectangle(window.x, window.y, m_size, m_size, false);
            // The sprite's rectangle is added to the origin unscaled, matching the texture drawn
            // at its own size. The frame sits 2 units outside the sprite and may cross the
            // window's edge, so the window's clip is set for it as well.
            m_gui->AddOutline(origin.x + hoveredSprite.x - 2, origin.y + hoveredSprite.y - 2, hoveredSprite.width + 4,
                              hoveredSprite.height + 4, 2, 0xFFFF00FF, GUIManager::BLEND_NONE);
        }
    }
    if (!m_tooltip.empty()) DrawTooltip(fontHelpers, properties);
    // The callback is tested before it is called, so an empty one is allowed. Only texture atlases
    // fill hoveredMaterials; a step taken over a sprite atlas or over nothing therefore turns the
    // highlight off.
    if (highlightStep && highlightStep()) StepHighlight(hoveredMaterials);
    m_gui->End();
}

}  // namespace tvk::graphics
