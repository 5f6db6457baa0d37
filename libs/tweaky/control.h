#pragma once
// The base of every tweak widget. A control lives in a tree of containers
// under one `Tweaky` root, is measured and drawn through it once a frame and
// tells its one handler what the user did as an `Event`. Events never reach
// the handler inside the call that raised them: they are queued for the main
// draw thread, and the event's pointer keeps the control alive until then.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "tvl/shared_ptr.h"

namespace tvk::tweak {

class Container;
class Control;
class Tweaky;

// A screen rectangle in interface pixels; right and bottom are inclusive.
struct Placement {
    int32_t x1 = 0;
    int32_t y1 = 0;
    int32_t x2 = 0;
    int32_t y2 = 0;
    bool IsInside(int x, int y) const { return x1 <= x && x <= x2 && y1 <= y && y <= y2; }
};

struct Event {
    enum Name : uint32_t { Shown = 1, Clicked = 2, Changed = 3 };
    Event(const shared_ptr<Control>& c, Name n) : control(c), name(n) {}
    shared_ptr<Control> control;
    Name name;
};

using Handler = std::function<void(const Event&)>;

// One node of the stored-settings tree: its own value and its children by
// key (byte order). `parent` is set only while a file is parsed.
struct TweakSettingsValue {
    std::string value;
    std::map<std::string, TweakSettingsValue> children;
    TweakSettingsValue* parent = nullptr;
};

class Control : public enable_shared_from_this<Control> {
public:
    enum class Type : uint32_t {
        LABEL = 1,
        BUTTON = 2,
        CONTAINER = 3,
        ENUM = 4,
        CHECKBOX = 5,
        EDITFIELD = 6,
        LIST = 7,
        RADIOGROUP = 8,
        RADIOBUTTON = 9,
        SLIDER = 10,
        SWATCH = 11,
    };

    // The text may not contain '=', the separator of the settings files.
    Control(int x, int y, Type type, const char* text);
    Control(int x, int y, Type type, const std::string& text);
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    virtual void Clear() { m_handler = nullptr; }
    virtual void OnFocusChanged(bool /*focused*/) {}
    virtual void Draw(int x, int y) = 0;
    // False while the control cannot be measured (no root or no font yet).
    virtual bool GetControlSize(int& w, int& h) = 0;
    virtual bool OnClick(float x, float y, bool pressed) = 0;
    virtual bool OnMouseMove(float /*x*/, float /*y*/) { return false; }
    virtual bool OnMouseOver(float x, float y) = 0;
    virtual bool OnMouseWheel(float /*x*/, float /*y*/, float /*delta*/) { return false; }
    // Raises `Shown`; the first time also takes the current value as default.
    virtual void DoOnShown();
    virtual void InitDefault() {}
    virtual void ResetToDefault() {}
    virtual void ResetAllToDefault() {}
    virtual void ClearControlSize();
    virtual bool IsTicked() const { return false; }
    virtual void SetTicked(bool ticked);
    virtual std::string GetValue() const { return m_text; }
    virtual void SetValue(const std::string& value);
    virtual int GetRadioValue() const { return -1; }
    virtual int GetCurrentListItem() const { return -1; }
    virtual std::string GetCurrentListItemText() const { return std::string(); }
    virtual bool LoadSettings(const TweakSettingsValue& /*value*/) { return true; }
    virtual void SaveSettings(TweakSettingsValue& /*value*/) {}
    virtual bool HandleChar(int /*ch*/) { return false; }
    virtual bool HandleKeyDown(int /*key*/) { return false; }
    virtual bool HandleKeyUp(int /*key*/) { return false; }
    virtual bool HasKeyboardNavigation() const { return false; }
    virtual void SetMouseOver(bool over) { m_mouseOver = over; }
    virtual void SetTweaky(const weak_ptr<Tweaky>& tweaky) { m_tweaky = tweaky; }

    const std::string& GetText() const { return m_text; }
    void SetText(const char* text) { m_text = text != nullptr ? text : ""; }
    Type GetType() const { return m_type; }
    const Placement& GetPlacement() const { return m_placement; }
    bool HasBeenShown() const { return m_beenShown; }
    void SetHandler(const Handler& handler) { m_handler = handler; }
    void SetIgnoreTags(bool ignore) { m_ignoreTags = ignore; }
    const weak_ptr<Tweaky>& GetTweaky() const { return m_tweaky; }
    void SetParent(const weak_ptr<Container>& parent) { m_parent = parent; }
    const weak_ptr<Container>& GetParent() const { return m_parent; }
    bool IsMouseOver() const { return m_mouseOver; }
    // Inclusive on all four edges of the placement.
    bool BoundsCheck(float x, float y) const;
    void SetFocus();
    void ClearFocus();
    // The root's drawing colour; highlighted, red, green and blue are 1.4
    // times brighter (clamped), alpha kept.
    void SetColour(uint32_t colour, bool highlight);
    // Queues the handler with the event for the main draw thread.
    void DoCallback(const Event& event) const;
    // The same with this control and that name.
    void Raise(Event::Name name);

protected:
    // The panel to draw in once the control has a size; null before, or
    // outside a panel.
    shared_ptr<Tweaky> SizedRoot();

    int32_t m_x;
    int32_t m_y;
    Type m_type;
    int32_t m_width = 0;
    int32_t m_height = 0;
    std::string m_text;
    weak_ptr<Tweaky> m_tweaky;
    weak_ptr<Container> m_parent;
    Placement m_placement;
    Handler m_handler;
    bool m_mouseOver = false;
    bool m_beenShown = false;
    bool m_ignoreTags = false;
};

}  // namespace tvk::tweak
