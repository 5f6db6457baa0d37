/*
 * Turns pointer and wheel input into a value on a grid of ticks and draws that value as track,
 * thumb and labels. A definition, from a packet, a label provider or plain numbers, has to pass
 * one validation before its range is stored; the divisions by tick and scale rely on that. Logic
 * keeps a committed value and a separate drag value, and drawing shows the drag value while a drag
 * lasts. A commit by pointer or wheel raises a change flag that stays up until the owner reports
 * it handled.
 */
#include "ui/components/slider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "graphics/fonts/font_helpers.h"
#include "graphics/fonts/text_properties.h"
#include "graphics/marrow7/fontmanager/font_manager.h"
#include "graphics/marrow7/gui/gui_manager.h"
#include "graphics/marrow7/materials/spriteatlas/sprite_atlas.h"
#include "graphics/marrow7/materials/spriteatlas/sprite_atlas_manager.h"
#include "graphics/marrow7/materials/textures/texture_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "logger/logger.h"
#include "math/colour/packed_colour.h"
#include "ui/stylesheets/style_sheet.h"

namespace tvk::ui {

// The order of the checks matters. The range is known to be positive before scale and tick are
// compared with it, and the tick is known to be above zero before the remainders divide by it.
// [0;100] with value 50, scale 10 and tick 25 passes; value 60 fails, as 60 % 25 is 10.
bool Slider::ValidateValues(int32_t min, int32_t max, int32_t value, int32_t scale, int32_t tick) {
    const char* reason = nullptr;
    // In 64 bits: a range across the whole of int32 does not wrap.
    const int64_t range = int64_t(max) - int64_t(min);
    if (!(min < max)) {
        reason = "max must be > min";
    } else if (value < min || value > max) {
        reason = "initial value falls outside of slider range";
    } else if (range < scale) {
        reason = "scale is greater than the specified value range";
    } else if (range < tick) {
        reason = "tick is greater than the specified value range";
    } else if (scale <= 0 || tick <= 0) {
        reason = "scale and tick must both be > 0";
    } else if (range % tick != 0 || (int64_t(value) - min) % tick != 0) {
        reason = "value range isn't divisible by the tick";
    }
    if (reason == nullptr) return true;
    LOG_ERROR("Could not setup slider with range [%d;%d], value %d, scale %d, and tick %d - %s", min, max, value, scale,
              tick, reason);
    return false;
}

// Nothing is written until the numbers pass, so a refused call keeps the former range and labels.
// An accepted one drops the labels and does not raise the change flag.
bool Slider::Setup(int32_t min, int32_t max, int32_t value, int32_t scale, int32_t tick) {
    if (!ValidateValues(min, max, value, scale, tick)) return false;
    m_minValue = min;
    m_maxValue = max;
    m_curValue = value;
    m_scale = std::max(scale, 1);
    m_tick = int32_t(std::clamp<int64_t>(tick, 1, int64_t(max) - int64_t(min)));
    m_valueLabels.clear();
    return true;
}

// The value is an index into the labels, so n labels give the range [0;n-1] with tick 1. At least
// two are needed, since a single one makes max equal to min and fails validation.
bool Slider::Setup(const UIValueLabelProvider& provider) {
    if (!provider.IsReady() || !provider.IsValid()) return false;
    if (!Setup(0, int32_t(provider.GetCount()) - 1, 0, 1, 1)) return false;
    // Filled after Setup, which clears the list.
    provider.ForEach([this](int, StringView label) { m_valueLabels.emplace_back(label.data(), label.size()); });
    const StringView current = provider.GetCurrentLabel();
    const std::string_view wanted(current.data(), current.size());
    // The first label equal to the provider's current one wins, without a notification. With no
    // match the value stays at 0.
    for (size_t i = 0; i < m_valueLabels.size(); ++i)
        if (m_valueLabels[i] == wanted) {
            SetCurrentValue(int32_t(i), false);
            break;
        }
    return true;
}

bool Slider::DecodeTypedComponentProperties(Packet& packet, int32_t version) {
    SetEnabled(packet.g1() == 1);
    const int32_t min = packet.g4s(), max = packet.g4s(), value = packet.g4s(), scale = packet.g4s(), tick = packet.g4s();
    const uint32_t n = packet.g2();
    // Every label takes at least its terminator: a count the rest cannot
    // hold is refused before its labels are made.
    if (!packet.Ok() || n > packet.GetSpace()) return false;
    std::vector<std::string> labels(n);
    for (std::string& l : labels) l = packet.gStringCP1252ToUTF8(false);
    if (!packet.Ok()) return false;
    // Checked before the members change, so a refused range or label list leaves the old values in
    // place. Only the enabled state has been set by then.
    if (!ValidateValues(min, max, value, scale, tick)) return false;
    // Labels are optional, but when given there has to be one for each value: [0;3] needs four,
    // with tick 1. The sum is done in 64 bits because max - min may not fit an int32.
    if (!labels.empty() && !(int64_t(labels.size()) == int64_t(max) - min + 1 && tick == 1)) {
        LOG_ERROR("Slider with %zu value labels for the range [%d;%d] and tick %d; the definition is refused",
                  labels.size(), min, max, tick);
        return false;
    }
    m_minValue = min;
    m_maxValue = max;
    m_curValue = value;
    m_scale = scale;
    m_tick = tick;
    m_valueLabels = std::move(labels);
    // Read in packet order. The range is already replaced here, so a packet that ends from this
    // point on returns false with the new values stored.
    for (uint16_t* field : {&m_trackOffsetX, &m_trackOffsetY, &m_trackHeight, &m_notchSize, &m_thumbWidth, &m_thumbHeight})
        *field = uint16_t(packet.g2());
    DecodeTint(packet);
    // The chain reads in packet order and stops at the first part that fails.
    return packet.Ok() && m_textData.DecodeTextData(packet, version) && m_trackSprite.DecodeSpriteData(packet, version) &&
           m_notchSprite.DecodeSpriteData(packet, version) && m_thumbSprite.DecodeSpriteData(packet, version);
}

void Slider::LoadStyleSheetVisuals(const StyleSheet& sheet) {
    LoadStyleSheetTint(sheet, "slider.tint.rgb", "slider.tint.alpha");
    const std::pair<uint16_t*, const char*> sizes[] = {
        {&m_trackOffsetX, "slider.track.offset.x"}, {&m_trackOffsetY, "slider.track.offset.y"},
        {&m_trackHeight, "slider.track.height"},    {&m_notchSize, "slider.notch.size"},
        {&m_thumbWidth, "slider.thumb.width"},      {&m_thumbHeight, "slider.thumb.height"},
    };
    for (const auto& [field, name] : sizes) sheet.LoadPropertyValueIfSet(*field, FindStyleEntry(name), true);
    sheet.LoadPropertyValueIfSet(m_labelsOffset, FindStyleEntry("slider.labels.offset"), true);
    m_textData.LoadStyleSheetTextData(FindStyleEntry("slider.text.font"), sheet);
    m_trackSprite.LoadStyleSheetSpriteData(FindStyleEntry("slider.track.sprite"), sheet);
    m_notchSprite.LoadStyleSheetSpriteData(FindStyleEntry("slider.notch.sprite"), sheet);
    m_thumbSprite.LoadStyleSheetSpriteData(FindStyleEntry("slider.thumb.sprite"), sheet);
}

// Accepts only values on the grid that starts at the minimum: with minimum 5 and tick 10, 15 is
// taken and 20 refused. Setting the value it already has succeeds without raising the flag. During
// a drag the display keeps showing the drag value.
bool Slider::SetCurrentValue(int32_t value, bool notify) {
    if (value < m_minValue || value > m_maxValue) {
        LOG_ERROR("new value %d falls outside of the slider's [%d;%d] range", value, m_minValue, m_maxValue);
        return false;
    }
    // IsSetUp comes first because the tick is 0 until a setup succeeds, and the remainder would
    // divide by it.
    if (!IsSetUp() || (int64_t(value) - m_minValue) % m_tick != 0) {
        LOG_ERROR("new value is incompatible with the slider's %d scale and %d tick", m_scale, m_tick);
        return false;
    }
    if (value != m_curValue) {
        m_curValue = value;
        if (notify) m_valueChanged = true;
    }
    return true;
}

float Slider::GetValuePercentage() const {
    // Before a setup both ends are 0; this avoids dividing by an empty range.
    if (m_minValue >= m_maxValue) return 0.0f;
    return float(int64_t(GetDisplayValue()) - m_minValue) / float(Range());
}

const std::string& Slider::LabelOf(int32_t value) const {
    // Static, because the caller gets a reference that has to outlive the call.
    static const std::string empty;
    if (m_valueLabels.empty() || !IsSetUp()) return empty;
    // The index counts ticks from the minimum and is held within the list at both ends.
    const size_t index = size_t(std::max<int64_t>((int64_t(value) - m_minValue) / m_tick, 0));
    return m_valueLabels[std::min(m_valueLabels.size() - 1, index)];
}

std::string Slider::ValueAsString(int32_t value) const {
    char text[32];
    if (!IsSetUp()) {
        std::snprintf(text, sizeof(text), "%d", value);
    } else if (m_tick % m_scale != 0 || value % m_scale != 0) {
        std::snprintf(text, sizeof(text), "%.2f", double(float(value) / float(m_scale)));
    } else {
        // Whole scale units: divided like the rest, without decimals.
        std::snprintf(text, sizeof(text), "%d", value / m_scale);
    }
    return text;
}

// The height comes before the offsets here, while the packet has the offsets first. All six are
// uint16_t, so a swapped argument still compiles.
void Slider::SetVisualParams(uint16_t trackHeight, uint16_t trackOffsetX, uint16_t trackOffsetY, uint16_t notchSize,
                             uint16_t thumbWidth, uint16_t thumbHeight) {
    m_trackHeight = trackHeight;
    m_trackOffsetX = trackOffsetX;
    m_trackOffsetY = trackOffsetY;
    m_notchSize = notchSize;
    m_thumbWidth = thumbWidth;
    m_thumbHeight = thumbHeight;
}

// ---- logic ----

void Slider::MainLogic(const ComponentDependencies& dependencies, int32_t x, int32_t y, bool pressed, bool held,
                       bool mouseOver, bool) {
    if (!IsEnabled()) return;
    const MouseState& mouse = dependencies.m_mouse;
    // Called even when the mouse is elsewhere, so that a drag can end outside the component.
    // Either source of held keeps the drag alive.
    UpdateThumbLogic({mouse.m_x - float(x), mouse.m_y - float(y)}, mouseOver, pressed, held || mouse.m_held != 0);
    // Five wheel units move the value by one tick.
    if (mouseOver) HandleMouseWheelScroll(0.2f * float(mouse.m_wheel));
}

// Takes the pointer relative to the component. A press on the track or the thumb starts a drag,
// later updates move only the drag value, and the update in which held turns false commits it. A
// press that is no longer held in the same update starts and commits at once.
void Slider::UpdateThumbLogic(math::Vector2T<float> p, bool over, bool pressed, bool held) {
    const int32_t W = GetCurrentWidth(), H = GetCurrentHeight(), L = TrackLength(), T = TrackTop();
    math::Vector2T<float> d = p;
    if (over) {
        const float rx = p.x - float(m_trackOffsetX);
        if (rx >= 0.0f && rx <= float(L) && p.y >= float(T) && p.y <= float(T + m_trackHeight)) {
            m_thumbHovered = true;
            d = {rx, p.y};
        } else {
            // The thumb is centred on its value and may stick out past the track: with a track of
            // 200 and a width of 30 it covers 85 to 115 at half way, and starts at -15 at the
            // minimum.
            const float t0 = float(int32_t(GetValuePercentage() * float(L) - float(m_thumbWidth) * 0.5f));
            const float top = float(T + (int32_t(m_trackHeight) - int32_t(m_thumbHeight)) / 2);
            m_thumbHovered = rx >= t0 && rx < t0 + float(m_thumbWidth) && p.y - top >= 0.0f &&
                             p.y - top < float(m_thumbHeight);
            d = {rx, p.y - top};
        }
        if (m_thumbHovered && pressed && IsSetUp()) {
            m_dragging = true;
            m_dragValue = m_curValue;
        }
    } else {
        m_thumbHovered = false;
    }
    if (!m_dragging) return;
    const bool near = d.x >= -20.0f && d.y >= -10.0f && d.x < float(W + 20) && d.y < float(H + 10);
    // Cleared before the value is worked out, so the release update still sees the last pointer
    // position and commits it below.
    m_dragging = m_dragging && held;
    if (near && over && L > 0) {
        const float f = std::clamp(d.x / float(L), 0.0f, 1.0f);
        // Rounds to the nearest tick. With a track of 180, ten steps and the pointer at 100, 5.56
        // becomes step 6, which is 30 for minimum 0 and tick 5.
        const int64_t step = std::clamp<int64_t>(int64_t(std::round(double(f) * double(Steps()))), 0, Steps());
        const int32_t v = int32_t(m_minValue + step * m_tick);
        m_dragValue = v;
        if (!m_dragging && v != m_curValue) {
            m_curValue = v;
            m_valueChanged = true;
        }
    } else {
        // Away from the slider the shown value falls back to the committed one. The drag goes on
        // while held and picks up again when the pointer returns; a release out here changes
        // nothing.
        m_dragValue = m_curValue;
    }
}

void Slider::HandleMouseWheelScroll(float amount) {
    m_wheelAccumulator += amount;
    // A little slack: five steps of 0.2 make one whole step in float.
    const float whole = std::trunc(m_wheelAccumulator + (m_wheelAccumulator >= 0.0f ? 1e-4f : -1e-4f));
    const int32_t steps = int32_t(whole);
    // Returning before the subtraction keeps the fraction for the next call.
    if (steps == 0 || !IsSetUp()) return;
    m_wheelAccumulator -= whole;
    // Both ends lie on the tick grid, so clamping cannot leave it: 95 plus two ticks of 5 stops at
    // 100. Steps beyond an end are used up, not saved.
    const int32_t value = int32_t(std::clamp<int64_t>(int64_t(m_curValue) + int64_t(steps) * m_tick, m_minValue, m_maxValue));
    if (value != m_curValue) {
        m_curValue = value;
        m_valueChanged = true;
    }
}

// The fades move linearly and stay within 0 to 1; a full press fade takes a total frameTime of
// 0.05, a hover fade 0.1. A disabled slider keeps its fades where they are.
void Slider::UpdateAnimations(float frameTime) {
    if (!IsEnabled()) return;
    m_pressFade = std::clamp(m_pressFade + (m_dragging ? 20.0f : -20.0f) * frameTime, 0.0f, 1.0f);
    m_hoverFade = std::clamp(m_hoverFade + (m_thumbHovered ? 10.0f : -10.0f) * frameTime, 0.0f, 1.0f);
}

// ---- drawing ----

void Slider::MainDraw(const ComponentDependencies& dependencies, int32_t x, int32_t y, float frameStep) {
    // Ahead of the core check, so the fades advance even when nothing can be drawn.
    UpdateAnimations(frameStep);
    if (dependencies.m_core == nullptr) return;
    if (ShowNotches()) DrawNotches(*dependencies.m_core, x, y);
    DrawTrack(*dependencies.m_core, x, y);
    DrawThumb(*dependencies.m_core, x, y);
    DrawLabels(dependencies.m_fontManager, dependencies.m_fontHelpers, x, y);
}

void Slider::DrawTrack(graphics::MW7Core& core, int32_t x, int32_t y) {
    math::Rect<float> uv;
    const render::Texture* texture = m_trackSprite.GetReadyTexture(core, uv);
    if (texture == nullptr) return;
    const int32_t L = TrackLength(), T = TrackTop();
    const Margin& m = m_trackSprite.GetVisualMargin();
    const uint32_t colour = GetRGBA();
    const bool enabled = IsEnabled();
    m_trackSprite.DrawSpriteSlice(core, x + m_trackOffsetX, y + T, L, m_trackHeight, colour,
                                  GetVisualUV(uv, enabled ? TRACK_BACKGROUND : TRACK_BACKGROUND_DISABLED), texture, 0.0f);
    // The fill grows over the track less its margins. With L 200, GetWidth() 20 and Right() 10,
    // half way gives 90 filled, then 110, less 5, so 105 wide. At the maximum it takes the full
    // 200.
    const int32_t filled = int32_t(float(L - m.GetWidth()) * GetValuePercentage());
    int32_t fw = m.GetWidth() + filled;
    if (fw < L) {
        if (filled == 0) return;
        fw -= m.Right() / 2;
    } else {
        fw = L;
    }
    m_trackSprite.DrawSpriteSlice(core, x + m_trackOffsetX, y + T, fw, m_trackHeight, colour,
                                  GetVisualUV(uv, enabled ? TRACK_FILL : TRACK_FILL_DISABLED), texture, 0.0f);
}

// Counts the inner tick marks, leaving out both ends, so n intervals give n - 1 notches. Fewer
// than three intervals give none, before or after thinning.
int32_t Slider::CountNotches() const {
    if (!IsSetUp()) return 0;
    int64_t n = Steps();
    if (n < 3) return 0;
    const float usable = float(GetCurrentWidth() - 2 * int32_t(m_trackOffsetX) - m_trackSprite.GetVisualMargin().GetWidth());
    float gap = usable / float(n);
    // Too close together: keep every k-th notch, k dividing the count.
    const int64_t first = n;
    // Each k is tried against the original count, not the thinned one. Twenty steps over 100
    // pixels with notch size 8 have a gap of 5; k = 2 leaves ten intervals of 10, which is enough,
    // and nine notches. If no divisor up to 10 makes room, none are shown.
    for (int32_t k = 2; gap < float(m_notchSize + 2); ++k) {
        if (k > 10) return 0;
        if (first % k == 0) {
            n = first / k;
            gap = usable / float(n);
        }
    }
    return n < 3 ? 0 : int32_t(n - 1);
}

void Slider::DrawNotches(graphics::MW7Core& core, int32_t x, int32_t y) {
    const int32_t count = CountNotches();
    if (count == 0) return;
    math::Rect<float> uv;
    const render::Texture* texture = m_notchSprite.GetReadyTexture(core, uv);
    if (texture == nullptr) return;
    const Margin& m = m_trackSprite.GetVisualMargin();
    const float usable = float(GetCurrentWidth() - 2 * int32_t(m_trackOffsetX) - m.GetWidth());
    // The same usable width as in CountNotches, so the spacing is the one that passed its test;
    // change both together.
    const float gap = usable / float(count + 1);
    // Half a notch size above the track, and the height below adds a whole one, so a notch sticks
    // out evenly. With height 60, track 20, offset 15 and notch 8 it spans 8 to 36 around a track
    // at 12 to 32.
    const int32_t ny = y + (GetCurrentHeight() - int32_t(m_trackHeight) - int32_t(m_trackOffsetY) - int32_t(m_notchSize)) / 2;
    for (int32_t i = 1; i <= count; ++i) {
        const int32_t nx = int32_t(float(x + m_trackOffsetX + m.Left()) + float(i) * gap - float(m_notchSize) * 0.5f);
        m_notchSprite.DrawSpriteSlice(core, nx, ny, m_notchSize, m_trackHeight + m_notchSize, GetRGBA(), uv, texture, 0.0f);
    }
}

void Slider::DrawThumb(graphics::MW7Core& core, int32_t x, int32_t y) {
    math::Rect<float> uv;
    const render::Texture* texture = m_thumbSprite.GetReadyTexture(core, uv);
    if (texture == nullptr) return;
    const Margin& m = m_trackSprite.GetVisualMargin();
    // The thumb's centre travels between the track sprite's margins, not over the whole track.
    const int32_t tx = x + m_trackOffsetX + m.Left() +
                       int32_t(float(m_thumbWidth) * -0.5f + float(TrackLength() - m.GetWidth()) * GetValuePercentage());
    const int32_t ty = y + TrackTop() + (int32_t(m_trackHeight) - int32_t(m_thumbHeight)) / 2;
    // The slice draw tints by the thumb sprite; its colour is not multiplied in here as well.
    const uint32_t colour = GetRGBA();
    const bool enabled = IsEnabled();
    m_thumbSprite.DrawSpriteSlice(core, tx, ty, m_thumbWidth, m_thumbHeight, colour,
                                  GetVisualUV(uv, enabled ? THUMB_NORMAL : THUMB_DISABLED), texture, 0.0f);
    if (!enabled) return;
    // Hover gives way as the press fades in: with hover at 1 and press at 0.75 it is drawn at
    // 0.25.
    if (m_hoverFade > 0.0f && m_pressFade < 1.0f)
        m_thumbSprite.DrawSpriteSlice(core, tx, ty, m_thumbWidth, m_thumbHeight,
                                      math::MultiplyAlpha(colour, std::min(m_hoverFade, 1.0f - m_pressFade)),
                                      GetVisualUV(uv, THUMB_MOUSE_OVER), texture, 0.0f);
    // Bound to the drag and not to the fade, so the pressed look goes at the release while
    // m_pressFade still runs down and lets the hover look return.
    if (m_dragging)
        m_thumbSprite.DrawSpriteSlice(core, tx, ty, m_thumbWidth, m_thumbHeight, math::MultiplyAlpha(colour, m_pressFade),
                                      GetVisualUV(uv, THUMB_PRESSED), texture, 0.0f);
}

void Slider::DrawLabels(graphics::FontManager* fonts, graphics::FontHelpers* helpers, int32_t x, int32_t y) {
    if (fonts == nullptr || helpers == nullptr || !IsSetUp()) return;
    const shared_ptr<graphics::Font>& font = fonts->GetFont(m_textData.GetTextFontID());
    if (!font) return;
    const int32_t L = TrackLength();
    const int32_t ly = y + TrackTop() + m_trackHeight + m_labelsOffset;
    graphics::TextProperties props(*font);
    m_textData.PopulateTextProperties(props, GetRGBA(), GetAlpha());
    const bool named = !m_valueLabels.empty();
    // The first and last names stand for the minimum and maximum, which holds because the list
    // covers the whole range. The middle text follows a drag.
    const std::string texts[3] = {named ? m_valueLabels.front() : ValueAsString(m_minValue),
                                  named ? GetDisplayValueLabel() : ValueAsString(GetDisplayValue()),
                                  named ? m_valueLabels.back() : ValueAsString(m_maxValue)};
    const graphics::FontAlign aligns[3] = {graphics::FontAlign::LEFT_TOP, graphics::FontAlign::CENTRE,
                                           graphics::FontAlign::RIGHT_BOTTOM};
    const int32_t xs[3] = {x + m_trackOffsetX, x + m_trackOffsetX + L / 2, x + m_trackOffsetX + L};
    for (int i = 0; i < 3; ++i) {
        if (texts[i].empty()) continue;
        props.SetAlignment(aligns[i]);
        helpers->DrawString(texts[i], xs[i], ly, 0, props);
    }
}

}  // namespace tvk::ui
