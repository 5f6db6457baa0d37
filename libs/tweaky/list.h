#pragma once
// A scrollable list of lines with a selection driven by keys, hover, the
// wheel and drags, an optional title in its frame and a scroll bar when
// not all lines fit. Each move of the selection to a new line raises
// `Changed`; a click on a line raises `Clicked` unless the press scrolled.
#include <string>
#include <vector>

#include "tweaky/control.h"

namespace tvk::tweak {

class List : public Control {
public:
    List(const char* name, std::vector<std::string>&& lines);

    void AddLine(const std::string& line) { m_items.push_back(line); }
    void AddLineUnique(const std::string& line);
    void AddLineUniqueFirstWord(const std::string& line);
    void Sort();
    const std::vector<std::string>& GetLines() const { return m_items; }

    void Draw(int x, int y) override;
    bool GetControlSize(int& w, int& h) override;
    bool OnClick(float x, float y, bool pressed) override;
    bool HandleMouseDown(float x, float y);
    bool HandleMouseUp(float x, float y);
    bool OnMouseMove(float x, float y) override;
    bool OnMouseOver(float x, float y) override;
    bool OnMouseWheel(float x, float y, float delta) override;
    void ScrollUp(int n);
    void ScrollDown(int n);
    void UpdateMouseSelection(float x, float y);
    int ValidatePosition();
    bool HandleKeyDown(int key) override;
    bool HasKeyboardNavigation() const override { return true; }
    int GetCurrentListItem() const override { return m_selected; }
    std::string GetCurrentListItemText() const override;
    void SaveSettings(TweakSettingsValue& value) override { value.value = std::to_string(m_selected); }
    // A value that is not a whole number is not taken.
    bool LoadSettings(const TweakSettingsValue& value) override;

    void SetMaxLines(int lines) { m_maxLines = lines; }
    void SetVisibleLines(int lines) { m_visibleLines = lines; }
    int GetTopLine() const { return m_topLine; }
    int GetVisibleLines() const { return m_visibleLines; }
    int GetActivatedLine() const { return m_activatedLine; }

private:
    std::vector<std::string> m_items;
    int32_t m_maxLines = 10;
    int32_t m_selected = 0;
    int32_t m_lastNotified = -1;
    int32_t m_topLine = 0;
    int32_t m_labelHeight = 0;
    int32_t m_labelWidth = 0;
    int32_t m_visibleLines = 0;
    int32_t m_lineHeight = 0;
    int32_t m_activatedLine = -1;
    Placement m_itemsRect;
    float m_dragAccum = 0.0f;
    float m_lastMouseY = 0.0f;
    bool m_mouseDown = false;
    bool m_dragScrolled = false;
};

// Replaces (when replace) the first line whose first word is s's first word,
// or appends s when no line matches.
void AddEntryUniqueFirstWord(std::vector<std::string>& lines, const std::string& s, bool replace);

}  // namespace tvk::tweak
