/*
 * Takes the console line's keys and characters and draws the line. Shift and the arrows build a
 * selection: the Shift press only turns selecting on, the first move sets the anchor, and the
 * release turns selecting off again. Draw measures the text, adjusts m_scrollX from the cursor
 * position, and then draws text, selection, match and cursor relative to that scroll. m_scrollX is
 * kept between frames, so the view moves only when the cursor gets near an edge.
 */
#include "console/window/console_edit_line.h"

#include <algorithm>
#include <string_view>

#include "framework/graphicsapp/graphics_app.h"
#include "graphics/fonts/font.h"
#include "graphics/fonts/font_helpers.h"
#include "graphics/fonts/font_metrics.h"
#include "graphics/fonts/text_properties.h"
#include "graphics/marrow7/gui/gui_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "hal/input/input_state.h"
#include "hal/input/key_codes.h"
#include "tvl/string/text_conversion.h"
#include "tweaky/edit_keys.h"

namespace tvk::ui {

bool ConsoleEditLine::HandleChar(int c) {
    if (SupportsKeyChar(c)) Insert(stringtools::WideToCP1252(char16_t(c)));
    return true;
}

// Left Shift reports as unused even though it changes the state here. The arrow keys go through
// ExtendLeft and ExtendRight so that an anchor exists before the cursor moves.
bool ConsoleEditLine::HandleKeyDown(int key) {
    if (key == input::KEY_SHIFT_LEFT) {
        // The anchor is set by the next move by a character.
        SetSelecting(true);
        return false;
    }
    return tweak::HandleEditKey<ConsoleEditLine>(*this, key, input::InputState::IsKeyDown(input::KEY_CONTROL_LEFT),
                                                 &ConsoleEditLine::ExtendLeft, &ConsoleEditLine::ExtendRight);
}

void ConsoleEditLine::AnchorWhileExtending() {
    // -1 means no anchor yet. With the cursor at 5, the first Shift+Left anchors at 5 and later
    // moves keep that anchor.
    if (IsSelecting() && GetSelectionStart() == -1) SetSelectionStart(GetPos());
}

void ConsoleEditLine::ExtendLeft() {
    AnchorWhileExtending();
    Left();
}

void ConsoleEditLine::ExtendRight() {
    AnchorWhileExtending();
    Right();
}

bool ConsoleEditLine::HandleKeyUp(int key) {
    if (key == input::KEY_SPACE) return true;
    if (key == input::KEY_SHIFT_LEFT) SetSelecting(false);
    return false;
}

void ConsoleEditLine::Draw(int x1, int y1, int x2, int y2, const shared_ptr<graphics::Font>& font,
                           graphics::MW7Core* core, graphics::FontHelpers* fontHelpers, int matchLength,
                           const Formatter* formatter) {
    if (!font || core == nullptr || fontHelpers == nullptr) return;
    // Declared out here because display may point into it until the end of the function.
    DisplayText formatted;
    std::string_view display(GetText());
    if (formatter != nullptr && *formatter) {
        (*formatter)(StringView(display), formatted);
        display = std::string_view(formatted.c_str(), formatted.size());
    }
    const graphics::FontMetrics& metrics = font->GetFontMetrics();
    // Positions index the unformatted text but are measured in display, hence the clamp to its
    // size.
    auto widthOf = [&](int count) {
        const size_t n = std::min(size_t(std::max(count, 0)), display.size());
        return graphics::FontHelpers::GetStringWidth(display.substr(0, n), metrics, true);
    };

    // Keep the cursor a fifth of the box away from either edge.
    const int boxWidth = x2 - x1;
    const int margin = boxWidth / 5;
    const int cursorX = widthOf(GetPos());
    const int textWidth = widthOf(int(display.size()));
    // At scroll 0 there is nothing hidden on the left, so this side is skipped.
    if (m_scrollX > 0 && cursorX - m_scrollX < margin) {
        m_scrollX = textWidth < boxWidth ? 0 : std::max(0, cursorX - 2 * margin);
    } else if (cursorX - m_scrollX > boxWidth - margin) {
        // Leaves two margins, not one, so that the next few characters need no new scroll. With a
        // box of 500 and the cursor at 450, the scroll becomes 200 + 450 - 500 = 150 and the
        // cursor shows at 300.
        m_scrollX = std::max(0, 2 * margin + cursorX - boxWidth);
    }

    graphics::ClippingState clipping(core);
    core->SetClippingRectangle(x1, y1, boxWidth, y2 - y1 + 1, false);
    graphics::TextProperties normal(font, graphics::TextFlags(1));
    normal.SetColours(m_textColour, m_shadowColour);
    const int ty = y1 + (int(metrics.GetMaxAscent()) - metrics.GetBaseLine());
    const int left = x1 - m_scrollX;
    graphics::GUIManager& gui = core->GetGUIManager();
    int lo = 0;
    int hi = 0;
    if (!GetSelection(lo, hi)) {
        fontHelpers->DrawString(display, left, ty, 0, normal);
    } else {
        const int loX = left + widthOf(lo);
        const int hiX = left + widthOf(hi);
        fontHelpers->DrawString(display.substr(0, size_t(lo)), left, ty, 0, normal);
        // Added before the selected text, which has to lie on top of it.
        gui.AddElement(loX, ty, hiX, y2, m_selectionColour, 0.0f, 0.0f, 0.0f, 0.0f, nullptr,
                       graphics::GUIManager::BLEND_ALPHA);
        graphics::TextProperties selected(normal, m_selectedTextColour, m_shadowColour);
        fontHelpers->DrawString(display.substr(size_t(lo), size_t(hi - lo)), loX, ty, 0, selected);
        if (size_t(hi) < display.size()) fontHelpers->DrawString(display.substr(size_t(hi)), hiX, ty, 0, normal);
    }
    // Draws over the start of the line again. A match covering the whole line gets no colour: 3 of
    // 8 characters are tinted, 3 of 3 are not.
    if (matchLength > 0 && size_t(matchLength) < display.size()) {
        graphics::TextProperties match(normal, m_matchColour, m_shadowColour);
        fontHelpers->DrawString(display.substr(0, size_t(matchLength)), left, ty, 0, match);
    }
    // Lit for 14 ticks of every 30.
    GraphicsApp* app = GraphicsApp::Instance();
    // Without an app the tick stays 0, which falls in the unlit part.
    const uint32_t tick = app != nullptr ? app->GetLogicTick() : 0;
    if (GetCursorShown() && tick % 30 > 15) {
        const int cx = left + cursorX;
        gui.AddElement(cx, y1 + 1, cx + 1, y2 - 1, m_textColour, 0.0f, 0.0f, 0.0f, 0.0f, nullptr,
                       graphics::GUIManager::BLEND_NONE);
    }
}

}  // namespace tvk::ui
