/*
 * Reads the line's and the rectangle's settings from a packet, lets a style sheet override the
 * rectangle's, and hands both shapes to the GUI manager when drawn. Without a core nothing is
 * drawn.
 */
#include "ui/components/shape_components.h"

#include "graphics/marrow7/gui/gui_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "ui/stylesheets/style_entries.h"
#include "ui/stylesheets/style_sheet.h"

namespace tvk::ui {

using graphics::GUIManager;

// The fields are assigned as they are read and the packet is asked only at the end, so after a
// false return they are already overwritten.
bool Line::DecodeTypedComponentProperties(Packet& packet, int32_t) {
    m_strokeWidth = packet.g1();
    SetRGB(packet.g4());
    m_flipDiagonal = packet.g1() == 1;
    return packet.Ok();
}

void Line::MainDraw(const ComponentDependencies& dependencies, int32_t x, int32_t y, float) {
    if (dependencies.m_core == nullptr) return;
    const int32_t w = GetCurrentWidth(), h = GetCurrentHeight();
    // Only the y ends swap: with y 10 and h 20 the line runs from 10 down to 30, flipped from 30
    // up to 10, while x still goes left to right.
    const float y1 = float(m_flipDiagonal ? y + h : y), y2 = float(m_flipDiagonal ? y : y + h);
    dependencies.m_core->GetGUIManager().AddGeneralLine(float(x), y1, float(x + w), y2, float(m_strokeWidth),
                                                        GetRGBA(), GUIManager::BLEND_ALPHA, false);
}

bool Rectangle::DecodeTypedComponentProperties(Packet& packet, int32_t) {
    SetRGB(packet.g4());
    m_fill = packet.g1() == 1;
    // The packet holds transparency, not alpha: 0 becomes 255 (opaque), 255 becomes 0.
    SetAlpha(uint8_t(255 - packet.g1()));
    return packet.Ok();
}

void Rectangle::LoadStyleSheetVisuals(const StyleSheet& sheet) {
    // A property the sheet does not yield leaves the decoded value alone.
    if (const std::optional<uint32_t> rgb = sheet.GetPropertyValue<uint32_t>(FindStyleEntry("rectangle.rgb"), true))
        SetRGB(*rgb);
    if (const std::optional<uint8_t> a = sheet.GetPropertyValue<uint8_t>(FindStyleEntry("rectangle.alpha"), true))
        SetAlpha(*a);
    sheet.LoadPropertyValueIfSet(m_fill, FindStyleEntry("rectangle.fill"), true);
}

void Rectangle::MainDraw(const ComponentDependencies& dependencies, int32_t x, int32_t y, float) {
    if (dependencies.m_core == nullptr) return;
    GUIManager& gui = dependencies.m_core->GetGUIManager();
    if (m_fill) {
        gui.AddColouredRectangle(x, y, GetCurrentWidth(), GetCurrentHeight(), GetRGBA(), GUIManager::BLEND_ALPHA);
    } else {
        gui.AddOutline(x, y, GetCurrentWidth(), GetCurrentHeight(), 1, GetRGBA(), GUIManager::BLEND_ALPHA);
    }
}

}  // namespace tvk::ui
