/*
 * Keeps a list of text or icon entries, selects one of them and draws it between two stepping
 * buttons. Decoding or AddEntry fills the list; button activations, the wheel and swipes all end
 * in StepSelection, which moves m_selectedEntryIndex. m_lastSelectedEntryIndex stays behind until
 * the change is acknowledged, and the difference between the two is the pending change. MainLogic
 * and DrawButtons work out the button rectangles separately, so a change to the layout must be
 * made in both.
 */
#include "ui/components/carousel.h"

#include <algorithm>
#include <cmath>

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
#include "ui/stylesheets/style_sheet.h"

namespace tvk::ui {

Carousel::Carousel() {
    SetEnabled(true);
    m_textData.SetTextHAlign(graphics::FontAlign::CENTRE);
    m_textData.SetTextVAlign(graphics::FontAlign::CENTRE);
}

bool Carousel::DecodeTypedComponentProperties(Packet& packet, int32_t version) {
    SetEnabled(packet.g1() == 1);
    const uint32_t n = packet.g2();
    // Every label takes at least its terminator, every icon four bytes: a
    // count the rest cannot hold is refused before its entries are made.
    if (!packet.Ok() || n > packet.GetSpace()) return false;
    // A record holds labels or icons, not both. With 3 labels the icon count comes after them and
    // is dropped below; with 0 labels it comes next, and each icon takes a 4-byte id.
    const uint32_t m = n > 0 ? 0 : packet.g2();
    if (!packet.Ok() || m > packet.GetSpace() / 4) return false;
    m_entries.clear();
    if (n > 0) {
        m_entries.resize(n);
        for (Entry& e : m_entries) e.m_label = packet.gStringCP1252ToUTF8(false);
        (void)packet.g2();  // the icon count of a text carousel
    } else {
        m_entries.resize(m);
        for (Entry& e : m_entries) e.m_iconSpriteID = packet.g4s();
    }
    const uint32_t ids = packet.g2();
    if (!packet.Ok()) return false;
    // Keeps every index below NO_ENTRY (0xFFFF), so a real position cannot be taken for no
    // selection. Append keeps the same limit of 65533 entries.
    if (m_entries.size() >= MAX_ENTRY_COUNT) {
        LOG_ERROR("Carousel with %u entries; the definition is refused", uint32_t(m_entries.size()));
        return false;
    }
    if (ids != m_entries.size()) {
        // The identifiers are followed by the rest of the record: reading on
        // would take the wrong bytes for every field after them.
        LOG_ERROR("Carousel entry encoding mismatch - expected %u values but got %u", uint32_t(m_entries.size()), ids);
        return false;
    }
    for (Entry& e : m_entries) e.m_identifier = packet.g4s();
    uint32_t index = packet.g2();
    if (!packet.Ok()) return false;
    if (index >= m_entries.size()) {
        // An index outside the entries would be read by every value query.
        const uint32_t fallback = m_entries.empty() ? NO_ENTRY : 0;
        // NO_ENTRY in an empty carousel is normal and not logged; index 7 with 3 entries is logged
        // and becomes 0.
        if (index != NO_ENTRY || !m_entries.empty())
            LOG_ERROR("Carousel decoded selected entry index is invalid - received %u but we only have %u entries. "
                      "Defaulting to %u.",
                      index, uint32_t(m_entries.size()), fallback);
        index = fallback;
    }
    // Both indices are set, so a decoded selection does not count as a pending change.
    m_selectedEntryIndex = m_lastSelectedEntryIndex = uint16_t(index);
    m_buttonWidth = uint16_t(packet.g2());
    m_buttonHeight = uint16_t(packet.g2());
    m_buttonOffset = uint16_t(packet.g2());
    m_contentMargin = Margin(packet);
    DecodeTint(packet);
    // Each decoder reads on from the same packet, so the order of the operands is the record
    // layout, and a failure stops the ones after it.
    return packet.Ok() && m_textData.DecodeTextData(packet, version) &&
           m_buttonSprite.DecodeSpriteData(packet, version) && m_background.DecodeSpriteData(packet, version);
}

void Carousel::LoadStyleSheetVisuals(const StyleSheet& sheet) {
    LoadStyleSheetTint(sheet, "carousel.tint.rgb", "carousel.tint.alpha");
    sheet.LoadPropertyValueIfSet(m_buttonWidth, FindStyleEntry("carousel.button.width"), true);
    sheet.LoadPropertyValueIfSet(m_buttonHeight, FindStyleEntry("carousel.button.height"), true);
    sheet.LoadPropertyValueIfSet(m_buttonOffset, FindStyleEntry("carousel.button.offset"), true);
    m_contentMargin.LoadFromStylesheet(FindStyleEntry("carousel.content.margin.horizontal"), sheet);
    m_textData.LoadStyleSheetTextData(FindStyleEntry("carousel.text.font"), sheet);
    m_background.LoadStyleSheetSpriteData(FindStyleEntry("carousel.background.sprite"), sheet);
    m_buttonSprite.LoadStyleSheetSpriteData(FindStyleEntry("carousel.button.sprite"), sheet);
}

void Carousel::SetButtonLayout(uint16_t width, uint16_t height, uint16_t offset) {
    m_buttonWidth = width;
    m_buttonHeight = height;
    m_buttonOffset = offset;
}

// ---- entries and the value ----

uint16_t Carousel::GetEntryIndexById(int32_t identifier) const {
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].m_identifier == identifier) return uint16_t(i);
    return NO_ENTRY;
}

template <class Make>
bool Carousel::Append(int32_t identifier, Make&& make) {
    // Tested before make() runs, so a duplicate or surplus entry is not even built.
    if (HasEntry(identifier) || m_entries.size() + 1 >= MAX_ENTRY_COUNT) return false;
    m_entries.push_back(make());
    // The first entry becomes the selection with both indices moved, so filling an empty carousel
    // reports no change.
    if (m_selectedEntryIndex == NO_ENTRY) m_selectedEntryIndex = m_lastSelectedEntryIndex = 0;
    return true;
}

bool Carousel::AddEntry(int32_t identifier, const std::string& label) {
    return Append(identifier, [&] { return Entry(identifier, label); });
}

bool Carousel::AddEntry(int32_t identifier, int32_t iconSpriteID) {
    return Append(identifier, [&] { return Entry(identifier, iconSpriteID); });
}

void Carousel::ClearEntries() {
    m_entries.clear();
    m_selectedEntryIndex = m_lastSelectedEntryIndex = NO_ENTRY;
}

bool Carousel::SetEntryEnabled(int32_t identifier, bool enabled) {
    const uint16_t i = GetEntryIndexById(identifier);
    if (i == NO_ENTRY) return false;
    m_entries[i].m_enabled = enabled;
    return true;
}

bool Carousel::GetEntryEnabled(int32_t identifier) const {
    const uint16_t i = GetEntryIndexById(identifier);
    return i != NO_ENTRY && m_entries[i].m_enabled;
}

bool Carousel::SetSelectedEntry(int32_t identifier, bool notify) {
    const uint16_t i = GetEntryIndexById(identifier);
    if (i == NO_ENTRY) return false;
    SetEntrySelectedByIndex(i, notify);
    return true;
}

void Carousel::SetEntrySelectedByIndex(uint16_t index, bool notify) {
    // Must be read before the index changes. With last 0 and a pending 2, a silent move to 1
    // leaves last at 0, so the poller still sees a change, now from 0 to 1; with nothing pending
    // both become 1.
    const bool pending = HasRecentValueChange();
    m_selectedEntryIndex = index;
    if (!notify && !pending) m_lastSelectedEntryIndex = index;
}

int32_t Carousel::GetSelectedEntryID() const {
    // 0 stands for no selection but can also be a real identifier; GetSelectedEntryIndex tells the
    // two apart.
    if (m_selectedEntryIndex == NO_ENTRY) return 0;
    TVK_ASSERT_MSG(m_entries.size() > m_selectedEntryIndex, "m_entries.size() > m_selectedEntryIndex");
    return m_selectedEntryIndex < m_entries.size() ? m_entries[m_selectedEntryIndex].m_identifier : 0;
}

int32_t Carousel::GetPreviousValue() const {
    if (m_lastSelectedEntryIndex == NO_ENTRY) return 0;
    TVK_ASSERT_MSG(m_entries.size() > m_lastSelectedEntryIndex, "m_entries.size() > m_lastSelectedEntryIndex");
    return m_lastSelectedEntryIndex < m_entries.size() ? m_entries[m_lastSelectedEntryIndex].m_identifier : 0;
}

// ---- stepping ----

uint16_t Carousel::WrapSelectedEntryOffset(int32_t offset) const {
    TVK_ASSERT_MSG(!m_entries.empty(), "!m_entries.empty()");
    TVK_ASSERT_MSG(offset >= -0xFFFF && offset <= 0xFFFF, "(offset >= -0xFFFF) && (offset <= 0xFFFF)");
    const int32_t n = int32_t(m_entries.size());
    // The remainder of a negative number is not positive, hence the added n below: with 5 entries,
    // index 1 and offset -3, the -2 becomes 3. An empty list would divide by zero.
    const int32_t i = (int32_t(m_selectedEntryIndex) + offset) % n;
    return uint16_t(i < 0 ? i + n : i);
}

void Carousel::StepSelection(int32_t s) {
    if (m_entries.empty() || s == 0 || m_selectedEntryIndex == NO_ENTRY) return;
    const int32_t sign = s > 0 ? 1 : -1;
    uint16_t i = WrapSelectedEntryOffset(s);
    // At most one lap: past it the search is back where it started.
    for (size_t tried = 0; i != m_selectedEntryIndex && !m_entries[i].m_enabled && tried < m_entries.size(); ++tried) {
        // The offset grows from the selection, which stays put during the search: at index 1 of 4
        // with entry 2 disabled, a step of 1 becomes 2 and finds entry 3. The remainder keeps the
        // offset in the range WrapSelectedEntryOffset asserts.
        s += sign;
        i = WrapSelectedEntryOffset(s % int32_t(m_entries.size()));
    }
    // If no other entry is enabled, the search comes back to the current one and nothing changes.
    // Passing true leaves the last index behind, so the step becomes pending.
    if (i != m_selectedEntryIndex && m_entries[i].m_enabled) SetEntrySelectedByIndex(i, true);
}

void Carousel::ApplyScroll(float amount) {
    if (m_entries.empty()) return;
    float r = m_scrollRemainder + amount;
    int32_t steps = 0;
    // Whole steps go out in one call and the rest stays between -1 and 1: remainder 0.6 plus 1.5
    // gives 2 steps and leaves 0.1.
    while (r >= 1.0f) {
        ++steps;
        r -= 1.0f;
    }
    while (r <= -1.0f) {
        --steps;
        r += 1.0f;
    }
    m_scrollRemainder = r;
    if (steps != 0) StepSelection(steps);
}

bool Carousel::ProcessSwipeMovement(const math::Vector2T<int>&, const math::Vector2T<int>& movement, float) {
    // Moving 50 to the left in a width of 200 gives half a step forward. The width test prevents a
    // division by zero; an ignored swipe still returns true.
    if (IsEnabled() && GetCurrentWidth() > 0) ApplyScroll(-float(movement.x) * 2.0f / float(GetCurrentWidth()));
    return true;
}

void Carousel::MainLogic(const ComponentDependencies& dependencies, int32_t x, int32_t y, bool pressed, bool held,
                         bool mouseOver, bool) {
    int32_t cx = x, cy = y, cw = GetCurrentWidth(), ch = GetCurrentHeight();
    ContentMargin().ApplyTo(cx, cy, cw, ch);
    const math::Vector2T<float> pointer(dependencies.m_mouse.m_x - float(cx), dependencies.m_mouse.m_y - float(cy));
    const int32_t by = (ch - int32_t(m_buttonHeight)) / 2;
    const auto previous = m_previousButton.UpdateLogic(pointer, m_buttonOffset, by, m_buttonWidth, m_buttonHeight,
                                                       mouseOver, pressed, held);
    // Positions are relative to the content rectangle, as the pointer is: content width 200,
    // button width 20 and offset 10 put this button from 170 to 190.
    const auto next = m_nextButton.UpdateLogic(pointer, cw - (m_buttonOffset + m_buttonWidth), by, m_buttonWidth,
                                               m_buttonHeight, mouseOver, pressed, held);
    // Both elements are updated before either result is used, since each tracks its own hold and
    // repeat count. A result is true only for ACTIVATED, so a press steps once and a hold steps at
    // each repeat; next wins if both fire.
    if (next)
        StepSelection(1);
    else if (previous)
        StepSelection(-1);
    // A wheel value of 5 makes one whole step; smaller turns add up in m_scrollRemainder.
    if (mouseOver) ApplyScroll(float(dependencies.m_mouse.m_wheel) * 0.2f);
}

// ---- drawing ----

void Carousel::PrepareEntryIcons(graphics::SpriteAtlasManager& manager) {
    for (Entry& e : m_entries) {
        if (e.m_iconSpriteID == -1) {
            if (e.m_iconSpriteHash != -1) {
                e.m_iconSpriteHash = -1;
                e.m_iconReference.reset();
            }
            continue;
        }
        if (e.m_iconSpriteHash == -1) {
            // The hash is built only while it is -1, so code that changes the m_iconSpriteID of an
            // existing entry must also reset the hash, or the old icon stays.
            e.m_iconSpriteHash = int64_t(e.m_iconSpriteID) | int64_t(1) << SpriteData::HASH_ALPHA_SHIFT;
            e.m_iconReference.reset();
        }
        if (!e.m_iconReference)
            e.m_iconReference = manager.GetSpriteReference(e.m_iconSpriteHash, graphics::SpriteAtlasManager::NullSpriteAtlas,
                                                           graphics::SpriteLoadMode::DONT_CARE);
    }
}

void Carousel::MainDraw(const ComponentDependencies& dependencies, int32_t x, int32_t y, float frameStep) {
    if (m_entries.empty()) return;
    if (dependencies.m_core != nullptr)
        PrepareEntryIcons(dependencies.m_core->GetTextureManager().GetSpriteAtlasManager());
    // The animations advance even without a core, but stand still while the carousel is disabled.
    if (IsEnabled()) {
        m_previousButton.UpdateAnimations(frameStep);
        m_nextButton.UpdateAnimations(frameStep);
    }
    if (dependencies.m_core == nullptr) return;
    graphics::MW7Core& core = *dependencies.m_core;
    m_background.DrawStretched(core, math::Rect<int>(x, y, GetCurrentWidth(), GetCurrentHeight()), GetRGBA());
    DrawSelectedEntry(dependencies, x, y);
    DrawButtons(core, x, y);
}

void Carousel::DrawSelectedEntry(const ComponentDependencies& dependencies, int32_t x, int32_t y) {
    if (m_selectedEntryIndex >= m_entries.size()) return;
    const Entry& e = m_entries[m_selectedEntryIndex];
    // Each side gives up the button and its offset twice: 20 and 10 make 40, so a width of 200
    // leaves 120 in the middle before the margins.
    const int32_t c = int32_t(m_buttonWidth) + 2 * int32_t(m_buttonOffset);
    int32_t rx = x + c, ry = y, rw = GetCurrentWidth() - 2 * c, rh = GetCurrentHeight();
    ContentMargin().ApplyTo(rx, ry, rw, rh);
    if (e.m_iconSpriteID == -1) {
        if (e.m_label.empty() || dependencies.m_fontManager == nullptr || dependencies.m_fontHelpers == nullptr) return;
        const shared_ptr<graphics::Font>& font = dependencies.m_fontManager->GetFont(m_textData.GetTextFontID());
        if (!font) return;
        graphics::TextProperties props(*font);
        m_textData.PopulateTextProperties(props, GetRGBA(), GetAlpha());
        // A carousel narrower than its two button areas gives a negative width, such as 60 - 80 =
        // -20, which is passed on as 0.
        dependencies.m_fontHelpers->DrawStringMultiline(e.m_label, rx, ry, std::max(0, rw), std::max(0, rh), nullptr,
                                                        props);
        return;
    }
    if (!e.m_iconReference) return;
    if (!e.m_iconReference->GetSpriteAtlas()) {
        LOG_ERROR("Invalid sprite atlas reference!");
        return;
    }
    const graphics::SpriteAtlas& atlas = *e.m_iconReference->GetSpriteAtlas();
    // The icon is a centred square of the shorter side: in 120 by 30 it is 30 wide and starts 45
    // from the left.
    const int32_t d = std::min(rw, rh);
    if (d <= 0) return;
    dependencies.m_core->GetGUIManager().AddElement(
        math::Rect<int>(rx + (rw - d) / 2, ry + (rh - d) / 2, d, d), GetRGBA(),
        atlas.GetSpriteRenderMapping(e.m_iconReference->GetSpriteIndex()).m_uvRect, atlas.GetHALTexture().get(),
        graphics::GUIManager::BLEND_ALPHA);
}

void Carousel::DrawButtons(graphics::MW7Core& core, int32_t x, int32_t y) {
    math::Rect<float> uv;
    const render::Texture* texture = m_buttonSprite.GetReadyTexture(core, uv);
    if (texture == nullptr) return;
    const Margin m = ContentMargin();
    const int32_t by = y + m.Top() + (GetCurrentHeight() - m.GetHeight() - int32_t(m_buttonHeight)) / 2;
    m_previousButton.Draw(core, x + m.Left() + m_buttonOffset, by, m_buttonWidth, m_buttonHeight, GetRGBA(), IsEnabled(),
                          texture, uv, m_buttonSprite, false);
    // The next button is the previous one's picture mirrored. GetVisualUV passes x and width
    // through unchanged, so the mirroring survives the choice of the band.
    m_nextButton.Draw(core, x + GetCurrentWidth() - m_buttonOffset - m.Right() - m_buttonWidth, by, m_buttonWidth,
                      m_buttonHeight, GetRGBA(), IsEnabled(), texture, uv.FlipHorizontally(), m_buttonSprite, false);
}

}  // namespace tvk::ui
