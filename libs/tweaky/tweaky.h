#pragma once
// The root of a tree of tweak controls: it owns the top container, holds the
// keyboard focus, a scroll offset and a visible area, carries the font and
// the drawing colour, offers the drawing primitives every control draws
// with, and routes pointer, wheel and key input into the tree. Drawn once a
// frame by its host with `Draw`; all positions are interface pixels.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "tvl/shared_ptr.h"
#include "tweaky/control.h"

namespace tvk {
class StringEnum;
namespace graphics {
class Font;
class FontHelpers;
class MW7Core;
}  // namespace graphics
namespace input {
class Input;
}
}  // namespace tvk

namespace tvk::tweak {

class Button;
class CheckBox;
class Container;
class EditField;
class Enum;
class Slider;
class Swatch;

class Tweaky : public enable_shared_from_this<Tweaky> {
public:
    Tweaky(graphics::MW7Core* core, graphics::FontHelpers* fontHelpers, input::Input* input);
    ~Tweaky();
    Tweaky(const Tweaky&) = delete;
    Tweaky& operator=(const Tweaky&) = delete;

    // Tree building: every adder adds to the top container.
    void Add(const shared_ptr<Control>& control);
    // "ResetMenu", "ResetAll" and the size strip.
    void AddGlobalControls();
    shared_ptr<Button> AddButton(const char* name, const Handler& handler);
    shared_ptr<CheckBox> AddCheckBox(const char* name, bool& value);
    shared_ptr<CheckBox> AddCheckBox(const char* name, const Handler& handler);
    shared_ptr<EditField> AddEditField(const char* name, int width, const Handler& handler);
    shared_ptr<Enum> AddEnum(const char* name, const StringEnum* names, int* value);
    shared_ptr<Enum> AddEnum(const char* name, const StringEnum* names, int* value, const Handler& handler);
    shared_ptr<Slider> AddSlider(const char* name, float min, float max, float step, int* value);
    shared_ptr<Slider> AddSlider(const char* name, float min, float max, float step, unsigned int* value);
    shared_ptr<Slider> AddSlider(const char* name, float min, float max, float step, float* value);
    shared_ptr<Slider> AddSlider(const char* name, float min, float max, float step, const Handler& handler);
    shared_ptr<Swatch> AddSwatch(float* r, float* g, float* b);
    shared_ptr<Swatch> AddSwatch(float* r, float* g, float* b, float* a);
    shared_ptr<Container> AddGroup(const char* name);

    const shared_ptr<Container>& GetRoot() const { return m_root; }
    graphics::MW7Core* GetMW7Core() const { return m_core; }
    graphics::FontHelpers* GetFontHelper() const { return m_fontHelpers; }
    const shared_ptr<graphics::Font>& GetFont() const { return m_font; }
    const Placement& GetPlacement() const { return m_area; }
    shared_ptr<Control> GetFocus() const { return m_focus.lock(); }
    void GetScroll(int& x, int& y) const {
        x = m_scrollX;
        y = m_scrollY;
    }
    bool GetSize(int& w, int& h);
    // -1 for either restores the whole content.
    void SetVisibleArea(int w, int h) {
        m_visibleWidth = w;
        m_visibleHeight = h;
    }
    int GetVisibleX() const { return m_visibleWidth != -1 ? m_visibleWidth : m_area.x2 - m_area.x1; }
    int GetVisibleY() const { return m_visibleHeight != -1 ? m_visibleHeight : m_area.y2 - m_area.y1; }
    bool IsInsideVisibleArea(int x, int y) const;
    bool IsAttached() const { return m_attached; }
    // Also zeroes the scroll offsets and the area.
    void SetAttached(bool attached);
    bool IsMinimised() const { return m_minimised; }
    void SetMinimised(bool minimised) { m_minimised = minimised; }
    static void SetControlMinHeight(unsigned height) { m_controlMinHeight = height; }
    static unsigned GetControlMinHeightSetting() { return m_controlMinHeight; }
    // 30 becomes 15, anything else 30.
    static void ToggleControlMinHeight() { m_controlMinHeight = m_controlMinHeight == 30 ? 15 : 30; }
    void Clear();

    // Drawing primitives; all but `DrawLine(..., false)` and unscrolled
    // scroll bars subtract the scroll offsets.
    void SetColour(uint32_t colour) { m_colour = colour; }
    uint32_t GetColour() const { return m_colour; }
    void FillRect(int x, int y, int w, int h);
    // One-pixel bevel: light top and left, dark bottom and right (swapped
    // when sunken), from the current colour.
    void DrawRect(int x, int y, int w, int h, bool sunken);
    void DrawLine(int x1, int y1, int x2, int y2, bool scrolled);
    void DrawScrollBar(Placement p, bool vertical, int total, int visible, int offset, bool scrolled);
    void TextDraw(int x, int y, std::string_view text, int width, int height, bool ignoreTags);
    void TextDraw(int x, int y, const char* text, int width, int height, bool ignoreTags);
    bool GetTextSize(int& w, int& h, std::string_view text, int wrapWidth);
    bool GetTextSize(int& w, int& h, const char* text, int length, int wrapWidth) {
        return GetTextSize(w, h, std::string_view(text, size_t(length)), wrapWidth);
    }
    int GetMinControlHeight() const;
    // The y offset that centres a capital letter in a row of that height.
    int GetTextCenterYOffset(unsigned height) const;

    bool HandleMouseDown(float x, float y);
    bool HandleMouseMove(float x, float y);
    bool HandleMouseOver(float x, float y);
    bool HandleMouseUp(float x, float y);
    bool HandleMouseWheel(float x, float y, float delta);
    bool HandleChar(int ch);
    bool HandleKeyDown(int key);
    bool HandleKeyUp(int key);
    bool HasInputFocus() const;

    void SetFocus(const shared_ptr<Control>& control);
    void ClearFocus();
    void EnsureVisible(const shared_ptr<Control>& control);
    void SetFocusNext();
    void SetFocusPrevious();
    void ValidateScroll();
    void SetFont(const shared_ptr<graphics::Font>& font);
    void Draw(int x, int y, int w, int h);

    static shared_ptr<Tweaky> NullTweaky;

private:
    // Raises `Shown` through the tree when the last draw was not in the
    // previous loop; the first draw also takes every default.
    void DetectTweakyShown();
    void FocusStep(bool forward);

    shared_ptr<Container> m_root;
    weak_ptr<Control> m_focus;
    graphics::MW7Core* m_core;
    graphics::FontHelpers* m_fontHelpers;
    shared_ptr<graphics::Font> m_font;
    int32_t m_textYOffset = 0;
    // Kept for the panels the host builds; the root itself reads no input.
    [[maybe_unused]] input::Input* m_input;
    uint64_t m_lastLoopId = 0;
    Placement m_area;
    bool m_dragging = false;
    float m_dragX = 0.0f;
    float m_dragY = 0.0f;
    int32_t m_scrollY = 0;
    int32_t m_scrollX = 0;
    int32_t m_visibleWidth = -1;
    int32_t m_visibleHeight = -1;
    uint32_t m_colour = 0xFFFFFFFFu;
    uint32_t m_shadowColour = 0x20202080u;
    bool m_attached = true;
    bool m_minimised = true;
    bool m_needsInitDefault = true;

    static inline unsigned m_controlMinHeight = 15;
};

}  // namespace tvk::tweak
