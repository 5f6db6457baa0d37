/*
 * Shows one header for each page of a linked paged layer and turns a press on a header into a page
 * change. The layer is held weakly, so both the logic and the draw pass lock it first and then
 * bring the header list into line with its pages, which keeps header index and page index equal.
 * Both passes take their rectangles from GetHeaderRect, so the area that reacts is the area drawn.
 * Decoding and style sheets can empty the list, and the next pass with a live layer fills it
 * again.
 */
#include "ui/components/paged_layer_header.h"

#include <algorithm>

#include "core/assert.h"
#include "graphics/fonts/font_helpers.h"
#include "graphics/fonts/text_properties.h"
#include "graphics/marrow7/fontmanager/font_manager.h"
#include "graphics/marrow7/gui/gui_manager.h"
#include "graphics/marrow7/materials/spriteatlas/sprite_atlas.h"
#include "graphics/marrow7/materials/spriteatlas/sprite_atlas_manager.h"
#include "graphics/marrow7/materials/textures/texture_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "logger/logger.h"
#include "ui/components/component_dependencies.h"
#include "ui/components/component_config.h"
#include "ui/components/paged_layer.h"
#include "ui/stylesheets/style_sheet.h"

namespace tvk::ui {

// Both defaults can be replaced later: the enabled state by decoding, the text data by decoding or
// a style sheet.
PagedLayerHeader::PagedLayerHeader() {
    SetEnabled(true);
    m_textData.SetTextHAlign(graphics::FontAlign::CENTRE);
    m_textData.SetTextVAlign(graphics::FontAlign::CENTRE);
}

const Margin* PagedLayerHeader::MarginSlot(MarginType type) const {
    if (uint8_t(type) == 0) return &m_contentMargin;
    if (uint8_t(type) == 2) return &m_pageHeaderMargin;
    return nullptr;
}

void PagedLayerHeader::SetHeaderLayout(uint16_t size, uint16_t spacing, uint16_t iconSize) {
    m_pageHeaderSize = size;
    m_spacing = spacing;
    m_iconSize = iconSize;
}

// The reads follow the packet's field order, so moving one shifts the meaning of the fields after
// it. Fields are written as they are read, so a false return leaves the header partly changed.
bool PagedLayerHeader::DecodeTypedComponentProperties(Packet& packet, int32_t version) {
    SetEnabled(packet.g1() == 1);
    m_pageHeaderSize = uint16_t(packet.g2());
    m_spacing = uint16_t(packet.g2());
    m_iconSize = uint16_t(packet.g2());
    m_disabledIconSize = uint16_t(packet.g2());
    m_disabledIconInset = uint16_t(packet.g2());
    m_useToggleVisuals = packet.g1() == 1;
    m_contentMargin = Margin(packet);
    m_pageHeaderMargin = Margin(packet);
    // A stored 0xFFFF equals NO_LINK, which GetLinkedStaticComponentID reports as -1.
    m_staticLinkedPagedLayerID = uint16_t(packet.g2());
    DecodeTint(packet);
    m_pageHeaders.clear();  // rebuilt with the decoded toggle visuals
    // The chain stops at the first failure, so the sprites and text are not decoded from a packet
    // that has already run wrong.
    return packet.Ok() && m_background.DecodeSpriteData(packet, version) &&
           m_disabledIcon.DecodeSpriteData(packet, version) && m_pageHeaderSprite.DecodeSpriteData(packet, version) &&
           m_textData.DecodeTextData(packet, version);
}

void PagedLayerHeader::LoadStyleSheetVisuals(const StyleSheet& sheet) {
    LoadStyleSheetTint(sheet, "pagedlayerheader.tint.rgb", "pagedlayerheader.tint.alpha");
    sheet.LoadPropertyValueIfSet(m_pageHeaderSize, FindStyleEntry("pagedlayerheader.pageheader.size"), true);
    sheet.LoadPropertyValueIfSet(m_iconSize, FindStyleEntry("pagedlayerheader.pageheader.iconsize"), true);
    sheet.LoadPropertyValueIfSet(m_spacing, FindStyleEntry("pagedlayerheader.pageheader.spacing"), true);
    // A button gets its behaviour when its PageHeader is constructed, so existing headers cannot
    // take on a new toggle setting. They are dropped only if the sheet sets the property, and
    // UpdatePageHeaders builds them anew.
    if (sheet.LoadPropertyValueIfSetU8AsBool(m_useToggleVisuals,
                                             FindStyleEntry("pagedlayerheader.pageheader.usetogglevisuals"), true))
        m_pageHeaders.clear();
    m_contentMargin.LoadFromStylesheet(FindStyleEntry("pagedlayerheader.content.margin.horizontal"), sheet);
    m_pageHeaderMargin.LoadFromStylesheet(FindStyleEntry("pagedlayerheader.pageheader.margin.horizontal"), sheet);
    m_textData.LoadStyleSheetTextData(FindStyleEntry("pagedlayerheader.text.font"), sheet);
    m_background.LoadStyleSheetSpriteData(FindStyleEntry("pagedlayerheader.background.sprite"), sheet);
    m_disabledIcon.LoadStyleSheetSpriteData(FindStyleEntry("pagedlayerheader.disabledicon.sprite"), sheet);
    m_pageHeaderSprite.LoadStyleSheetSpriteData(FindStyleEntry("pagedlayerheader.pageheader.sprite"), sheet);
}

// A refused component leaves the earlier link as it was. The linked identifier has to be set
// before this is called, by decoding or by SetStaticLinkedPagedLayerID.
bool PagedLayerHeader::LinkStaticComponent(const shared_ptr<Component>& component) {
    TVK_ASSERT_MSG(m_staticLinkedPagedLayerID != NO_LINK, "m_staticLinkedPagedLayerID != -1");
    // A plain paged layer only: a paged carousel reports its own type.
    if (!component || component->GetStaticID() != m_staticLinkedPagedLayerID ||
        component->GetType() != ComponentType::PAGEDLAYER) {
        // A dynamic ID of -1 means there is none, so it is logged as it is and not split into
        // category and ID.
        const int32_t id = GetDynamicID();
        LOG_INFO("Attempting to link a non-paged layer or null component to paged layer header %d:%d (Cat %d Dyn ID %d)",
                 GetInterfaceID(), GetStaticID(), id == -1 ? -1 : ComponentHelpers::GetCategoryID(uint32_t(id)),
                 id == -1 ? -1 : ComponentHelpers::GetDynamicID(uint32_t(id)));
        return false;
    }
    // The cast is unchecked and relies on the type test above.
    m_linkedPagedLayer = static_pointer_cast<PagedLayer>(component);
    return true;
}

// Headers are added and removed at the end only, so those that stay keep their button state. With
// 3 headers and 5 pages, two are appended and the first three live on.
void PagedLayerHeader::UpdatePageHeaders(const PagedLayer& layer) {
    while (m_pageHeaders.size() > layer.GetPageCount()) m_pageHeaders.pop_back();
    while (m_pageHeaders.size() < layer.GetPageCount()) m_pageHeaders.emplace_back(m_useToggleVisuals);
    // The page count is itself a uint8_t, at most 255, so the counter reaches it and the loop ends
    // before it could wrap.
    for (uint8_t page = 0; page < layer.GetPageCount(); ++page) {
        PageHeader& h = m_pageHeaders[page];
        h.m_enabled = layer.GetPageEnabled(page);
        // An icon of -1 means the page has none. The reset keeps a page that lost its icon from
        // holding on to the old sprite.
        if (layer.GetPageIcon(page) != -1)
            h.m_icon.SetSpriteID(layer.GetPageIcon(page));
        else
            h.m_icon.Reset();
    }
}

// The header size setting runs along the strip, and the other side fills what the content margin
// leaves. That side can drop to zero or below in a small strip, which DrawPageHeaders checks for.
math::Vector2T<int> PagedLayerHeader::HeaderSize() const {
    const Margin m = ContentMargin();
    if (IsHorizontal()) return {int32_t(m_pageHeaderSize), GetCurrentHeight() - m.GetHeight()};
    return {GetCurrentWidth() - m.GetWidth(), int32_t(m_pageHeaderSize)};
}

// Offsets leave out the content margin, so callers must allow for it. With the default size 50 and
// spacing 10 in a horizontal strip, header 2 starts at 2 * 60 = 120. A square strip counts as
// vertical.
math::Rect<int> PagedLayerHeader::GetHeaderRect(size_t index) const {
    const math::Vector2T<int> size = HeaderSize();
    const int32_t along = int32_t(index) * ((IsHorizontal() ? size.x : size.y) + int32_t(m_spacing));
    return IsHorizontal() ? math::Rect<int>(along, 0, size.x, size.y) : math::Rect<int>(0, along, size.x, size.y);
}

void PagedLayerHeader::MainLogic(const ComponentDependencies& dependencies, int32_t x, int32_t y, bool pressed, bool,
                                 bool mouseOver, bool) {
    if (!IsEnabled()) return;
    int32_t sx = x, sy = y, sw = GetCurrentWidth(), sh = GetCurrentHeight();
    ContentMargin().ApplyTo(sx, sy, sw, sh);
    // The pointer is moved into the space of GetHeaderRect. With the strip at x 100, a left margin
    // of 5 and the mouse at 170, it becomes 65, inside header 1 (60 to 110 by default).
    const math::Vector2T<float> pointer(dependencies.m_mouse.m_x - float(sx), dependencies.m_mouse.m_y - float(sy));
    const shared_ptr<PagedLayer> layer = m_linkedPagedLayer.lock();
    if (layer) UpdatePageHeaders(*layer);
    for (size_t i = 0; i < m_pageHeaders.size(); ++i) {
        PageHeader& h = m_pageHeaders[i];
        // The current page is read again for each header, so a change made earlier in this loop
        // already counts for the headers after it.
        const bool interactable = layer && h.m_enabled && i != size_t(layer->GetCurrentPageIndex());
        const math::Rect<int> r = GetHeaderRect(i);
        // Buttons that cannot be used are still updated, with the pointer reported as not over
        // them, so their state does not go stale.
        if (!h.m_button.UpdateLogic(pointer, r.x, r.y, r.width, r.height, interactable && mouseOver, pressed, false))
            continue;
        if (!layer) continue;
        if (!layer->SetActivePage(uint8_t(i)))
            LOG_ERROR("Cannot change page to %d because the parent only has %d pages", int32_t(i),
                      int32_t(layer->GetPageCount()));
    }
}

void PagedLayerHeader::MainDraw(const ComponentDependencies& dependencies, int32_t x, int32_t y, float frameStep) {
    // Animations advance before the core check, so they keep time even when nothing can be drawn.
    // A disabled strip holds them still.
    if (IsEnabled())
        for (PageHeader& h : m_pageHeaders) h.m_button.UpdateAnimations(frameStep);
    if (dependencies.m_core == nullptr) return;
    m_background.DrawStretched(*dependencies.m_core, math::Rect<int>(x, y, GetCurrentWidth(), GetCurrentHeight()),
                               GetRGBA());
    DrawPageHeaders(dependencies, x, y);
}

void PagedLayerHeader::DrawPageHeaders(const ComponentDependencies& dependencies, int32_t x, int32_t y) {
    const shared_ptr<PagedLayer> layer = m_linkedPagedLayer.lock();
    if (!layer) {
        LOG_ERROR("No tab associated with header %p ('%s')", static_cast<const void*>(this), GetDebugName().c_str());
        return;
    }
    // Needed again here because MainLogic returns early on a disabled strip, and the loop below
    // uses header indices as page indices.
    UpdatePageHeaders(*layer);
    graphics::MW7Core& core = *dependencies.m_core;
    bool missing = false;
    math::Rect<float> headerUV, disabledUV;
    const render::Texture* headerTexture = m_pageHeaderSprite.GetReadyTexture(core, headerUV, &missing);
    const render::Texture* disabledTexture = m_disabledIcon.GetReadyTexture(core, disabledUV, &missing);
    // The flag is shared by both sprites, so one of them missing holds back all the headers for
    // this draw. A null texture without the flag only leaves out its own part.
    if (missing) return;
    const math::Vector2T<int> size = HeaderSize();
    if (size.x <= 0 || size.y <= 0) {
        LOG_WARN("Paged layer size is invalid (width=%d height=%d)", size.x, size.y);
        return;
    }
    const Margin cm = ContentMargin();
    // The font stays null without a font ID or a font manager. Icon pages are still drawn then,
    // while label pages show just their button.
    const shared_ptr<graphics::Font> font =
        m_textData.GetTextFontID() == -1 || dependencies.m_fontManager == nullptr
            ? shared_ptr<graphics::Font>()
            : dependencies.m_fontManager->GetFont(m_textData.GetTextFontID());
    graphics::GUIManager& gui = core.GetGUIManager();
    const int32_t ds = m_disabledIconSize, inset = m_disabledIconInset;
    for (size_t i = 0; i < m_pageHeaders.size(); ++i) {
        PageHeader& h = m_pageHeaders[i];
        const math::Rect<int> rel = GetHeaderRect(i);
        int32_t hx = x + cm.Left() + rel.x, hy = y + cm.Top() + rel.y, hw = rel.width, hh = rel.height;
        if (headerTexture != nullptr)
            h.m_button.Draw(core, hx, hy, uint16_t(hw), uint16_t(hh), GetRGBA(), IsEnabled() && h.m_enabled,
                            headerTexture, headerUV, m_pageHeaderSprite, i == size_t(layer->GetCurrentPageIndex()));
        // The button has already used the full rectangle; from here on the rectangle is the inner
        // area for icon, marker and label.
        HeaderMargin().ApplyTo(hx, hy, hw, hh);
        const bool marker = !h.m_enabled && disabledTexture != nullptr;
        // The marker sits inset from the given right edge and is centred vertically. With size 10
        // and inset 2, a right edge of 150 puts it from 138 to 148.
        auto drawMarker = [&](int32_t right) {
            gui.AddElement(math::Rect<int>(right - ds - inset, hy + (hh - ds) / 2, ds, ds), GetRGBA(), disabledUV,
                           disabledTexture, graphics::GUIManager::BLEND_ALPHA);
        };
        // An icon wins over a label: a page with both shows the icon, and the label does not stand
        // in while the icon's texture is not ready.
        if (layer->GetPageIcon(uint8_t(i)) != -1) {
            math::Rect<float> iconUV;
            const render::Texture* icon = h.m_icon.GetReadyTexture(core, iconUV);
            if (icon == nullptr) continue;
            if (marker) drawMarker(hx + hw);
            // The icon is a square that fits the inner area: 50 by 16 with an icon size of 20
            // gives 16, placed 17 from the left.
            const int32_t d = std::min({hw, hh, int32_t(m_iconSize)});
            gui.AddElement(math::Rect<int>(hx + (hw - d) / 2, hy + (hh - d) / 2, d, d), GetRGBA(), iconUV, icon,
                           graphics::GUIManager::BLEND_ALPHA);
            continue;
        }
        if (!font || dependencies.m_fontHelpers == nullptr) continue;
        if (marker) {
            drawMarker(hx + hw);
            // The label gives up the marker's width and an inset on either side of it, 10 + 2 * 2
            // = 14 by default, so centred text stays clear of the marker.
            hw -= ds + 2 * inset;
        }
        graphics::TextProperties props(*font);
        m_textData.PopulateTextProperties(props, GetRGBA(), GetAlpha());
        // Margins and marker can use up more than the header has, so negative sizes are raised to
        // zero.
        dependencies.m_fontHelpers->DrawStringMultiline(layer->GetPageLabel(uint8_t(i)), hx, hy, std::max(0, hw),
                                                        std::max(0, hh), nullptr, props);
    }
}

}  // namespace tvk::ui
