/*
 * Keeps a vector of labelled toggles sorted by value and turns pointer presses on them into
 * selection changes that obey a minimum and a maximum. Options come from a packet, a label
 * provider or single additions. SelectOptionByIndex does the selecting for all of these, for the
 * pointer and for calls by value, so the toggles, the running count and the recorded events stay
 * in step. Logic, drawing and debug outlines share one grid computed from the current size.
 * Options are addressed by their place in the sorted vector, which adding or removing one can
 * shift.
 */
#include "ui/components/radio_group.h"

#include <algorithm>
#include <cmath>

#include "graphics/fonts/font_helpers.h"
#include "graphics/fonts/text_properties.h"
#include "graphics/marrow7/fontmanager/font_manager.h"
#include "graphics/marrow7/gui/gui_manager.h"
#include "graphics/marrow7/materials/spriteatlas/sprite_atlas.h"
#include "graphics/marrow7/materials/spriteatlas/sprite_atlas_manager.h"
#include "graphics/marrow7/materials/textures/texture_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "logger/logger.h"
#include "ui/stylesheets/style_sheet.h"

namespace tvk::ui {

using graphics::GUIManager;

// Type 0 is the margin around the whole grid, type 1 the one inside a cell around its button;
// other types have no slot and give null.
const Margin* RadioGroup::MarginSlot(MarginType type) const {
    if (uint8_t(type) == 0) return &m_contentMargin;
    if (uint8_t(type) == 1) return &m_buttonMargin;
    return nullptr;
}

// A binary search, so it depends on the order Insert keeps. A missing value gives
// m_options.size(), which callers must test before indexing.
size_t RadioGroup::IndexOf(int32_t value) const {
    const auto it = std::lower_bound(m_options.begin(), m_options.end(), value,
                                     [](const Option& o, int32_t v) { return o.first < v; });
    return it != m_options.end() && it->first == value ? size_t(it - m_options.begin()) : m_options.size();
}

// The lower bound is both the duplicate test and the insertion place: with 10 and 30 present, 20
// goes in at index 1 and 30 moves to 2. A value already there keeps its old label. Insertion
// invalidates pointers into the vector, such as those from GetSelectedOption.
bool RadioGroup::Insert(int32_t value, const std::string& label) {
    const auto it = std::lower_bound(m_options.begin(), m_options.end(), value,
                                     [](const Option& o, int32_t v) { return o.first < v; });
    if (it != m_options.end() && it->first == value) return false;
    m_options.insert(it, Option(value, OptionData(label)));
    return true;
}

// Rebuilds the count from the toggles themselves. It fits a uint8_t because the adding paths stop
// at MAX_OPTIONS, 255.
void RadioGroup::Recount() {
    m_numSelectedOptions = uint8_t(std::count_if(m_options.begin(), m_options.end(),
                                                 [](const Option& o) { return o.second.Selected(); }));
}

// Reads the fields strictly in packet order. The layout bytes are stored before the first check,
// so a refused packet may already have changed them; the options are replaced only once the two
// counts agree.
bool RadioGroup::DecodeTypedComponentProperties(Packet& packet, int32_t version) {
    SetEnabled(packet.g1() == 1);
    m_numColumns = packet.g1();
    m_spacing = packet.g1();
    m_buttonSize = packet.g1();
    m_labelSpacing = packet.g1();
    m_minSelectedOptions = packet.g1();
    m_maxSelectedOptions = packet.g1();
    const uint32_t n = packet.g2();
    if (!packet.Ok()) return false;
    if (m_numColumns == 0) {
        LOG_ERROR("RadioGroup with no columns; the definition is refused");
        return false;
    }
    // The labels all come before the values, so they are held here until their values are read.
    std::vector<std::string> labels(n);
    for (std::string& l : labels) l = packet.gStringCP1252ToUTF8(false);
    const uint32_t m = packet.g2();
    if (!packet.Ok()) return false;
    if (m != n) {
        // Reading on would take the rest of the record for values.
        LOG_ERROR("RadioGroup entry encoding mismatch - expected %u values but got %u", n, m);
        return false;
    }
    m_options.clear();
    m_recentValueChanges.clear();
    m_numSelectedOptions = 0;
    for (uint32_t i = 0; i < n; ++i) {
        // The value is read even when the group is full, to keep the packet position right for the
        // fields that follow.
        const int32_t value = packet.g4s();
        if (m_options.size() < MAX_OPTIONS) Insert(value, labels[i]);
    }
    // The index counts in sorted order, not packet order: values 30, 10, 20 with index 0 select
    // 10. Duplicates were dropped by Insert, so the bound is the number of options kept, not n.
    const uint32_t index = packet.g1();
    if (!packet.Ok()) return false;
    if (index < m_options.size()) {
        // The starting selection is applied instantly and without an event, since the player did
        // not make it. With a minimum of 0, an index out of range leaves nothing selected.
        SelectOptionByIndex(uint8_t(index), true, false, true);
    } else if (m_minSelectedOptions != 0 && !m_options.empty()) {
        LOG_ERROR("RadioGroup entry decoded selected option index is invalid - received %u but we only have %u "
                  "Options. Defaulting to 0.",
                  index, uint32_t(m_options.size()));
        SelectOptionByIndex(0, true, false, true);
    }
    m_contentMargin = Margin(packet);
    m_buttonMargin = Margin(packet);
    DecodeTint(packet);
    return packet.Ok() && m_textData.DecodeTextData(packet, version) && m_buttonSprite.DecodeSpriteData(packet, version);
}

void RadioGroup::LoadStyleSheetVisuals(const StyleSheet& sheet) {
    LoadStyleSheetTint(sheet, "radiogroup.tint.rgb", "radiogroup.tint.alpha");
    const std::pair<uint8_t*, const char*> values[] = {
        {&m_numColumns, "radiogroup.numcolumns"},
        {&m_spacing, "radiogroup.spacing"},
        {&m_buttonSize, "radiogroup.button.size"},
        {&m_labelSpacing, "radiogroup.button.labelspacing"},
        {&m_minSelectedOptions, "radiogroup.selection.min"},
        {&m_maxSelectedOptions, "radiogroup.selection.max"},
    };
    // The fields already hold their defaults or decoded values, and one without a style entry is
    // meant to keep them.
    for (const auto& [field, name] : values) sheet.LoadPropertyValueIfSet(*field, FindStyleEntry(name), true);
    m_contentMargin.LoadFromStylesheet(FindStyleEntry("radiogroup.content.margin.horizontal"), sheet);
    m_buttonMargin.LoadFromStylesheet(FindStyleEntry("radiogroup.button.margin.horizontal"), sheet);
    m_textData.LoadStyleSheetTextData(FindStyleEntry("radiogroup.text.font"), sheet);
    m_buttonSprite.LoadStyleSheetSpriteData(FindStyleEntry("radiogroup.button.sprite"), sheet);
    // A grid of no columns would divide by zero.
    m_numColumns = std::max<uint8_t>(m_numColumns, 1);
    // After styling the minimum is at least 1, and the maximum is raised to meet it: a minimum of
    // 3 with a maximum of 1 ends as 3 and 3.
    m_minSelectedOptions = std::max<uint8_t>(m_minSelectedOptions, 1);
    m_maxSelectedOptions = std::max(m_maxSelectedOptions, m_minSelectedOptions);
}

// ---- options ----

bool RadioGroup::AddOption(int32_t value, const std::string& label) {
    // With 255 options the last index is 254, so both indices and the selected count fit the
    // uint8_t used for them. The limit is tested before the duplicate check, so a full group logs
    // even for a value it already has.
    if (m_options.size() >= MAX_OPTIONS) {
        LOG_ERROR("Cannot add option %s=%d as RadioGroup is already at the 255 option limit", label.c_str(), value);
        return false;
    }
    if (!Insert(value, label)) return false;
    // The first option into an empty group is selected at once, so a group that needs a selection
    // has one. No event is recorded for it.
    if (m_options.size() == 1 && m_minSelectedOptions != 0) SelectOptionByIndex(0, true, false, true);
    return true;
}

// No other option is selected in place of a removed one and no event is recorded; after removing
// the selected radio button, GetSelectedValue(0) gives -1 until something else is selected.
bool RadioGroup::RemoveOption(int32_t value) {
    const size_t index = IndexOf(value);
    if (index == m_options.size()) return false;
    m_options.erase(m_options.begin() + ptrdiff_t(index));
    Recount();  // a removed selected option no longer counts
    return true;
}

// Events not yet collected go too, as they name values that are no longer in the group. The limits
// and layout stay.
void RadioGroup::ClearOptions() {
    m_options.clear();
    m_recentValueChanges.clear();
    m_numSelectedOptions = 0;
}

// True means the value exists, not that the selection changed: the limits may still refuse it, for
// instance when deselecting the one selected radio button.
bool RadioGroup::SetOptionSelected(int32_t value, bool select, bool record) {
    const size_t index = IndexOf(value);
    if (index == m_options.size()) return false;
    SelectOptionByIndex(uint8_t(index), select, record, false);
    return true;
}

bool RadioGroup::GetOptionSelected(int32_t value) const {
    const size_t index = IndexOf(value);
    return index != m_options.size() && m_options[index].second.Selected();
}

// Disabling stops the pointer in MainLogic and changes how the button is drawn. It neither
// deselects the option nor keeps SetOptionSelected from selecting it.
bool RadioGroup::SetOptionEnabled(int32_t value, bool enabled) {
    const size_t index = IndexOf(value);
    if (index == m_options.size()) return false;
    m_options[index].second.m_enabled = enabled;
    return true;
}

bool RadioGroup::GetOptionEnabled(int32_t value) const {
    const size_t index = IndexOf(value);
    return index != m_options.size() && m_options[index].second.m_enabled;
}

// n is counted down on selected options alone, because the decrement sits behind the Selected()
// test. With 10 and 30 selected out of 10, 20, 30, n = 1 drops to 0 at 10, passes 20 untouched and
// returns 30.
const RadioGroup::Option* RadioGroup::GetSelectedOption(uint8_t n) const {
    if (n >= m_numSelectedOptions) return nullptr;
    for (const Option& o : m_options)
        if (o.second.Selected() && n-- == 0) return &o;
    return nullptr;
}

// An option may itself have the value -1, so a caller that must tell that from no selection should
// use GetSelectedOption.
int32_t RadioGroup::GetSelectedValue(uint8_t n) const {
    const Option* o = GetSelectedOption(n);
    return o != nullptr ? o->first : -1;
}

const std::string& RadioGroup::GetSelectedLabel(uint8_t n) const {
    // Static, so the reference returned for no selection stays valid after the call.
    static const std::string empty;
    const Option* o = GetSelectedOption(n);
    return o != nullptr ? o->second.m_label : empty;
}

// Deselecting needs a count above the minimum. Selecting is open to a single choice, where it
// replaces the old one, but needs room below the maximum otherwise: with limits 1 and 3 and three
// selected, a fourth is refused while any of the three may go.
bool RadioGroup::CanChangeSelection(bool currentlySelected) const {
    if (currentlySelected) return m_numSelectedOptions > m_minSelectedOptions;
    return !CanSelectMultipleOptions() || m_numSelectedOptions < m_maxSelectedOptions;
}

// Asking for the state an option already has, or for a change the limits forbid, does nothing and
// records nothing. The enabled flag is not looked at here.
void RadioGroup::SelectOptionByIndex(uint8_t index, bool select, bool record, bool instant) {
    if (index >= m_options.size()) {
        LOG_ERROR("Attempting to select an invalid index - got %u but there are only %u options available",
                  uint32_t(index), uint32_t(m_options.size()));
        return;
    }
    Option& option = m_options[index];
    if (option.second.Selected() == select || !CanChangeSelection(option.second.Selected())) return;
    // The limits were checked above, so adding or taking one keeps the count within them.
    if (CanSelectMultipleOptions()) {
        m_numSelectedOptions = uint8_t(m_numSelectedOptions + (select ? 1 : -1));
    } else if (select) {
        for (Option& other : m_options)
            if (other.second.Selected()) {
                // The old choice goes first, so its event precedes the new one: moving from 10 to
                // 30 records 10 deselected, then 30 selected.
                other.second.SetSelected(false, instant);
                if (record) AddEvent(other.first, ValueChangeEvent::DESELECTED);
                break;
            }
        m_numSelectedOptions = 1;
    } else {
        // Only a minimum of 0 from a definition lets a single choice go:
        // it is deselected and recorded once.
        m_numSelectedOptions = 0;
    }
    option.second.SetSelected(select, instant);
    if (record) AddEvent(option.first, select ? ValueChangeEvent::SELECTED : ValueChangeEvent::DESELECTED);
}

// The order of the pair is tested before 0 is raised to 1, so 0 and 0 become 1 and 1, while 2 and
// 1 are refused and leave the old limits.
bool RadioGroup::SetSelectionLimits(uint8_t min, uint8_t max) {
    if (max < min) return false;
    if (min == 0) {
        LOG_WARN("Attempting to change the minimum number of selected entries to 0, overriding to 1");
        min = 1;
        max = std::max<uint8_t>(max, 1);
    }
    m_minSelectedOptions = min;
    m_maxSelectedOptions = max;
    return true;
}

// A buttonSize of 0 chooses regular buttons that fill their cells with the label on top; any other
// value gives a square box of that size with the label beside it.
void RadioGroup::SetVisualParams(uint8_t numColumns, uint8_t spacing, uint8_t buttonSize, uint8_t labelSpacing) {
    TVK_ASSERT_MSG(numColumns > 0, "numColumns > 0");
    m_numColumns = numColumns;
    m_spacing = spacing;
    m_buttonSize = buttonSize;
    m_labelSpacing = labelSpacing;
}

bool RadioGroup::Setup(const UIValueLabelProvider& provider) {
    // A provider that is not ready leaves the present options untouched, so the call can be
    // repeated later.
    if (!provider.IsReady()) return false;
    m_options.clear();
    m_numSelectedOptions = 0;  // the erased options took their selections with them
    provider.ForEach([this](int value, StringView label) {
        const std::string text(label.data(), label.size());
        if (m_options.size() >= MAX_OPTIONS) {
            LOG_ERROR("Cannot add option %s=%d as RadioGroup is already at the 255 option limit", text.c_str(), value);
            return;
        }
        // When the provider repeats a value, the first label stays.
        Insert(value, text);
    });
    // The current choice is matched by label, not value; if labels repeat, the option with the
    // lowest value wins. Without a match the first option is taken when a selection is required.
    const StringView current = provider.GetCurrentLabel();
    const std::string_view wanted(current.data(), current.size());
    for (size_t i = 0; i < m_options.size(); ++i)
        if (m_options[i].second.m_label == wanted) {
            SelectOptionByIndex(uint8_t(i), true, false, true);
            return true;
        }
    if (m_minSelectedOptions != 0 && !m_options.empty()) SelectOptionByIndex(0, true, false, true);
    return true;
}

// ---- geometry, logic and drawing ----

RadioGroup::LogicBounds RadioGroup::CalculateLogicBounds(int32_t w, int32_t h) const {
    // Example: width 310, three columns and spacing 5 give cells of (310 - 10) / 3 = 100 and a
    // column step of 105. Seven options in three columns need three rows.
    LogicBounds b;
    const int32_t columns = std::max<int32_t>(m_numColumns, 1);
    const int32_t rows = int32_t(std::ceil(float(m_options.size()) / float(columns)));
    b.m_cellWidth = (w - (columns - 1) * m_spacing) / columns;
    b.m_columnStep = b.m_cellWidth + m_spacing;
    if (OptionsUseRegularButtons()) {
        // Regular buttons share the full height among the rows; an empty group has no rows, hence
        // the guard against dividing by zero.
        b.m_cellHeight = rows > 0 ? (h - (rows - 1) * m_spacing) / rows : 0;
        b.m_rowStep = b.m_cellHeight + m_spacing;
    } else {
        b.m_cellHeight = m_buttonSize;
        b.m_rowStep = m_buttonSize + m_spacing;
        // Boxes keep their height and the block of rows is centred. Size 20, spacing 5 and three
        // rows in a height of 100 give (100 + 5 - 75) / 2 = 15; the added spacing makes up for the
        // one counted after the last row.
        b.m_topOffset = (h + m_spacing - rows * b.m_rowStep) / 2;
    }
    return b;
}

// The visitor may change an option's state but must not add or remove options, since the loop
// indexes the live vector.
template <class Visit>
void RadioGroup::ForEachCell(const LogicBounds& b, int32_t w, Visit&& visit) {
    int32_t cx = 0, cy = b.m_topOffset;
    for (size_t i = 0; i < m_options.size(); ++i) {
        visit(i, cx, cy);
        cx += b.m_columnStep;
        // The wrap follows the pixel position, not the column count.
        if (cx >= w || b.m_columnStep <= 0) {
            // A step of zero or less would never bring cx to a positive right edge, so then each
            // option gets its own row.
            cx = 0;
            cy += b.m_rowStep;
        }
    }
}

// x and y are copies that the margin moves inwards along with the size; unset margins count as 0.
math::Rect<int> RadioGroup::ContentArea(int32_t x, int32_t y) const {
    int32_t cw = GetCurrentWidth(), ch = GetCurrentHeight();
    m_contentMargin.GetValidOr(0).ApplyTo(x, y, cw, ch);
    return {x, y, cw, ch};
}

void RadioGroup::MainLogic(const ComponentDependencies& dependencies, int32_t x, int32_t y, bool pressed, bool held,
                           bool mouseOver, bool) {
    const math::Rect<int> content = ContentArea(x, y);
    // The cells are relative to the content's corner, so the pointer is brought into the same
    // coordinates.
    const math::Vector2T<float> pointer(dependencies.m_mouse.m_x - float(content.x),
                                        dependencies.m_mouse.m_y - float(content.y));
    const LogicBounds b = CalculateLogicBounds(content.width, content.height);
    ForEachCell(b, content.width, [&](size_t i, int32_t cx, int32_t cy) {
        OptionData& option = m_options[i].second;
        // Worked out per option during the pass, so a selection made by an earlier cell already
        // counts against the limits for the later ones.
        const bool canInteract = CanChangeSelection(option.Selected()) && option.m_enabled && mouseOver;
        if (option.m_element.UpdateLogic(pointer, cx, cy, b.m_cellWidth, b.m_cellHeight, canInteract, pressed, held))
            SelectOptionByIndex(uint8_t(i), !option.Selected(), true, false);
    });
}

void RadioGroup::MainDraw(const ComponentDependencies& dependencies, int32_t x, int32_t y, float frameStep) {
    // Animations advance before the early returns, so they keep running while the texture or font
    // is not ready.
    for (Option& o : m_options) o.second.m_element.UpdateAnimations(frameStep);
    if (dependencies.m_core == nullptr) return;
    graphics::MW7Core& core = *dependencies.m_core;
    math::Rect<float> uv;
    const render::Texture* texture = m_buttonSprite.GetReadyTexture(core, uv);
    if (dependencies.m_fontManager == nullptr || dependencies.m_fontHelpers == nullptr || texture == nullptr) return;
    const shared_ptr<graphics::Font>& font = dependencies.m_fontManager->GetFont(m_textData.GetTextFontID());
    if (!font) return;
    const math::Rect<int> content = ContentArea(x, y);
    // The group's own button margin comes first, then the sprite's visual margin, then 0.
    const Margin bm = m_buttonMargin.GetValidOr(m_buttonSprite.GetVisualMargin()).GetValidOr(0);
    const LogicBounds b = CalculateLogicBounds(content.width, content.height);
    const int32_t cw = std::max(0, b.m_cellWidth - bm.GetWidth()), ch = std::max(0, b.m_cellHeight - bm.GetHeight());
    const bool regular = OptionsUseRegularButtons();
    const int32_t ew = regular ? cw : m_buttonSize, eh = regular ? ch : m_buttonSize;
    const int32_t labelOffset = regular ? 0 : m_buttonSize + m_labelSpacing;
    // A box label gets what the box and gap leave: a width of 100 with box 20 and label spacing 10
    // starts the text 30 to the right and gives it 70. A regular label covers the whole button.
    const int32_t lw = regular ? cw : cw - m_buttonSize - m_labelSpacing, lh = regular ? ch : m_buttonSize;
    graphics::TextProperties props(*font);
    m_textData.PopulateTextProperties(props, GetRGBA(), GetAlpha());
    props.SetAlignment(regular ? graphics::FontAlign::CENTRE : graphics::FontAlign::LEFT_TOP, graphics::FontAlign::CENTRE);
    ForEachCell(b, content.width, [&](size_t i, int32_t cx, int32_t cy) {
        OptionData& option = m_options[i].second;
        const int32_t ex = content.x + cx + bm.Left(), ey = content.y + cy + bm.Top();
        // Clamped before the cast, as a negative size would wrap to a huge uint16_t. The label is
        // drawn after the button so that it lies on top.
        option.m_element.Draw(core, ex, ey, uint16_t(std::max(0, ew)), uint16_t(std::max(0, eh)), GetRGBA(),
                              IsEnabled() && option.m_enabled, texture, uv, m_buttonSprite, false);
        dependencies.m_fontHelpers->DrawStringMultiline(option.m_label, ex + labelOffset, ey, std::max(0, lw), lh,
                                                        nullptr, props);
    });
    if (m_debugDrawClickBounds) DebugDrawClickbounds(core, x, y);
}

// Outlines the component, the content area and the cells. The cells are those MainLogic tests,
// before the button margin is taken off, so they can be larger than the drawn buttons.
void RadioGroup::DebugDrawClickbounds(graphics::MW7Core& core, int32_t x, int32_t y) {
    GUIManager& gui = core.GetGUIManager();
    gui.AddOutline(math::Rect<int>(x, y, GetCurrentWidth(), GetCurrentHeight()), 2, 0xFFFFFFFFu, GUIManager::BLEND_ALPHA);
    const math::Rect<int> content = ContentArea(x, y);
    gui.AddOutline(content, 2, 0x0000AAFFu, GUIManager::BLEND_ALPHA);
    const LogicBounds b = CalculateLogicBounds(content.width, content.height);
    ForEachCell(b, content.width, [&](size_t, int32_t cx, int32_t cy) {
        gui.AddOutline(math::Rect<int>(content.x + cx, content.y + cy, b.m_cellWidth, b.m_cellHeight), 2, 0xFFCC00FFu,
                       GUIManager::BLEND_ALPHA);
    });
}

}  // namespace tvk::ui
