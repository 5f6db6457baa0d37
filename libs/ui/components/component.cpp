/*
 * Resolves a component's layout data into pixel geometry, sets its ids and tree links, and applies
 * its style sheet. UpdateCurrentSize and then UpdateCurrentPosition turn modes and data into the
 * m_current fields, using the parent's size. CalculatePosition and CalculateSize write no
 * geometry; they return a pixel part and a fractional part for each axis. Proportional data is
 * fixed point with 14 fractional bits, so 16384 stands for the whole parent. The two Initialise
 * overloads serve decoded components and those created under a live parent, which borrow the
 * parent's ids.
 */
#include "ui/components/component.h"

#include "logger/logger.h"
#include "ui/stylesheets/style_sheet.h"

namespace tvk::ui {

const shared_ptr<Component> Component::NullComponentShared;

// START offsets run from the parent's near edge, CENTRE offsets from the centred place, and END
// offsets inwards from the far edge. With value 10, size 100 and parent 300 the absolute modes
// give 10, 110 and 190. A proportional value of 8192 in the same parent becomes 8192 * 300 >> 14 =
// 150 before the same arithmetic.
int32_t CalculatePositionValue(ComponentPositionMode mode, int32_t value, int32_t size, int32_t parentSize) {
    // In 64 bits: the product of two stored 32-bit values may not fit in 32.
    const int32_t proportional = int32_t((int64_t(value) * parentSize) >> 14);
    switch (mode) {
        case ComponentPositionMode::ABSOLUTE_START: return value;
        case ComponentPositionMode::ABSOLUTE_CENTRE: return value + (parentSize - size) / 2;
        case ComponentPositionMode::ABSOLUTE_END: return parentSize - (size + value);
        case ComponentPositionMode::PROPORTIONAL_START: return proportional;
        case ComponentPositionMode::PROPORTIONAL_CENTRE: return proportional + (parentSize - size) / 2;
        case ComponentPositionMode::PROPORTIONAL_END: return parentSize - (proportional + size);
        case ComponentPositionMode::_COUNT: break;
    }
    TVK_ASSERT_ALWAYS("Invalid position mode %d", int32_t(mode));
    return value;
}

// MINUS leaves a fixed gap: value 20 in a parent of 300 gives 280. ASPECTRATIO yields 0 only as a
// placeholder, since that axis depends on the other one and UpdateCurrentSize fills it in
// afterwards.
int32_t CalculateSizeValue(ComponentSizeMode mode, int32_t value, int32_t parentSize) {
    switch (mode) {
        case ComponentSizeMode::ABSOLUTE: return value;
        case ComponentSizeMode::MINUS: return parentSize - value;
        case ComponentSizeMode::PROPORTIONAL: return int32_t((int64_t(value) * parentSize) >> 14);
        case ComponentSizeMode::ASPECTRATIO: return 0;
    }
    TVK_ASSERT_ALWAYS("Invalid size mode %d", int32_t(mode));
    return value;
}

bool Component::GetSwipeable() const {
    return m_hooks && (m_hooks->HasHook(UIHook::SWIPE_0) || m_hooks->HasHook(UIHook::SWIPE_1) ||
                       m_hooks->HasHook(UIHook::SWIPE_2));
}

bool Component::GetPinchable() const {
    return m_hooks && (m_hooks->HasHook(UIHook::PINCH_0) || m_hooks->HasHook(UIHook::PINCH_1));
}

// Components that do not override this share one static object, so anything written through the
// reference is seen by all of them.
ComponentValueMixin& Component::GetValueRepresentation() {
    static ComponentValueMixin none;
    return none;
}

bool Component::Initialise(DecodeFunction decode, int32_t interfaceID, int32_t staticID, int32_t version,
                           Packet& packet, const char* debugName) {
    // The ids are stored before decoding, so the decoder can already read them. Narrowing turns -1
    // into 0xFFFF, which the getters turn back into -1.
    m_interfaceID = uint16_t(interfaceID);
    m_staticID = uint16_t(staticID);
    m_debugName = debugName != nullptr ? debugName : "";
    return decode(this, packet, version);
}

// The interface and static ids are copied from the parent, so GetCombinedID gives the same number
// for both and only the dynamic id tells them apart.
void Component::Initialise(const shared_ptr<Component>& parent, int32_t dynamicID) {
    TVK_ASSERT(parent);
    m_interfaceID = parent->m_interfaceID;
    m_staticID = parent->m_staticID;
    m_layerID = parent->m_staticID;
    m_dynamicID = uint16_t(dynamicID);
    m_parent = parent;
    // A parent already inside a dynamic branch passes its root on, so the whole branch shares one
    // root. Otherwise the parent must be a static component, and it becomes the root itself.
    if (parent->HasDynamicRoot()) {
        m_dynamicRoot = parent->m_dynamicRoot;
    } else {
        TVK_ASSERT_MSG(parent->GetDynamicID() == -1, "parent->GetDynamicID() == -1");
        m_dynamicRoot = parent;
    }
}

// Meant for static components that have no live parent yet; a component from the dynamic
// Initialise already has its link and its dynamic id.
void Component::SetStaticParent(const shared_ptr<Component>& parent) {
    TVK_ASSERT_MSG(m_parent.expired(), "m_parent.expired()");
    TVK_ASSERT_MSG(m_dynamicID == 0xFFFF, "m_dynamicID == -1");
    m_parent = parent;
}

void Component::ApplyStyleSheet() {
    // -1 means no sheet. Returning here leaves the visuals as they are, so setting the id back to
    // -1 does not undo an earlier sheet.
    if (m_styleSheetPackID == -1) return;
    if (const StyleSheet* sheet = StyleSheetRegistry::Instance().Find(m_styleSheetPackID)) {
        LoadStyleSheetVisuals(*sheet);
        return;
    }
    LOG_ERROR("Could not access style sheet %d - packing issue?", int32_t(m_styleSheetPackID));
}

void Component::LoadStyleSheetTint(const StyleSheet& sheet, const char* rgbName, const char* alphaName) {
    if (const std::optional<uint8_t> a = sheet.GetPropertyValue<uint8_t>(FindStyleEntry(alphaName), true)) SetAlpha(*a);
    if (const std::optional<uint32_t> rgb = sheet.GetPropertyValue<uint32_t>(FindStyleEntry(rgbName), true))
        SetRGB(*rgb);
}

// Both axes are resolved from their modes first, because a ratio axis is computed from the
// finished other axis. With a ratio of 16 to 9 and a height of 90, the width becomes 90 * 16 / 9 =
// 160. The old size is kept only to report a change.
bool Component::UpdateCurrentSize(int32_t parentWidth, int32_t parentHeight, const math::Rect<int>&) {
    const int32_t oldWidth = m_currentWidth;
    const int32_t oldHeight = m_currentHeight;
    m_currentWidth = CalculateSizeValue(m_modeWidth, m_dataWidth, parentWidth);
    m_currentHeight = CalculateSizeValue(m_modeHeight, m_dataHeight, parentHeight);
    // A ratio of 0 is refused when decoded; set in code it is a programming error.
    if (m_modeWidth == ComponentSizeMode::ASPECTRATIO && TVK_VERIFY(m_aspectRatioHeight != 0)) {
        m_currentWidth = int32_t(int64_t(m_currentHeight) * m_aspectRatioWidth / m_aspectRatioHeight);
    }
    if (m_modeHeight == ComponentSizeMode::ASPECTRATIO && TVK_VERIFY(m_aspectRatioWidth != 0)) {
        // Two ratio axes would each wait for the other, and both would end up 0.
        TVK_ASSERT_MSG(m_modeWidth != ComponentSizeMode::ASPECTRATIO, "m_modeWidth != ComponentSizeMode::ASPECTRATIO");
        m_currentHeight = int32_t(int64_t(m_aspectRatioHeight) * m_currentWidth / m_aspectRatioWidth);
    }
    return oldWidth != m_currentWidth || oldHeight != m_currentHeight;
}

void Component::UpdateCurrentPosition(int32_t parentWidth, int32_t parentHeight, const math::Rect<int>&) {
    m_currentX = CalculatePositionValue(m_modeX, m_dataX, m_currentWidth, parentWidth);
    m_currentY = CalculatePositionValue(m_modeY, m_dataY, m_currentHeight, parentHeight);
}

namespace {

// The reciprocal of 1 << 14, matching the shift in the integer calculations above.
constexpr float kFraction = 1.0f / 16384.0f;

// Writes only the parts the mode needs, so the others keep the values the caller's UIPoint started
// with. Sizes enter as negative pixels, which pull the component back from the point the fraction
// marks.
void PositionPart(ComponentPositionMode mode, int32_t data, int32_t size, int32_t& pixels, float& fraction) {
    switch (mode) {
        case ComponentPositionMode::ABSOLUTE_START: pixels = data; break;
        case ComponentPositionMode::ABSOLUTE_CENTRE:
            pixels = -(size / 2);
            fraction = 0.5f;
            break;
        case ComponentPositionMode::ABSOLUTE_END:
            pixels = -size;
            fraction = 1.0f;
            break;
        case ComponentPositionMode::PROPORTIONAL_START: fraction = float(data) * kFraction; break;
        case ComponentPositionMode::PROPORTIONAL_CENTRE:
            pixels = -(size / 2);
            fraction = float(data) * kFraction;
            break;
        case ComponentPositionMode::PROPORTIONAL_END:
            pixels = -size;
            fraction = float(data) * kFraction;
            break;
        case ComponentPositionMode::_COUNT: break;
    }
}

// MINUS with data 20 gives -20 pixels and a fraction of 1, which in a parent of 300 is 280, as in
// CalculateSizeValue. ASPECTRATIO touches neither output.
void SizePart(ComponentSizeMode mode, int32_t data, int32_t& pixels, float& fraction) {
    switch (mode) {
        case ComponentSizeMode::ABSOLUTE: pixels = data; break;
        case ComponentSizeMode::MINUS:
            pixels = -data;
            fraction = 1.0f;
            break;
        case ComponentSizeMode::PROPORTIONAL: fraction = float(data) * kFraction; break;
        case ComponentSizeMode::ASPECTRATIO: break;
    }
}

}  // namespace

// Reads the current size for the centre and end modes, so UpdateCurrentSize must have run before.
UIPoint Component::CalculatePosition() const {
    UIPoint p;
    PositionPart(m_modeX, m_dataX, m_currentWidth, p.x, p.fx);
    PositionPart(m_modeY, m_dataY, m_currentHeight, p.y, p.fy);
    return p;
}

UIPoint Component::CalculateSize() const {
    UIPoint p;
    SizePart(m_modeWidth, m_dataWidth, p.x, p.fx);
    SizePart(m_modeHeight, m_dataHeight, p.y, p.fy);
    return p;
}

// Recomputes just the ratio axis from the other axis's current size, for use after that size was
// changed directly. True means a ratio mode is in use, not that the size changed: a zero divisor
// keeps the old value and still returns true.
bool Component::ApplyAspectRatioSize() {
    if (m_modeWidth == ComponentSizeMode::ASPECTRATIO) {
        if (TVK_VERIFY(m_aspectRatioHeight != 0))
            m_currentWidth = int32_t(int64_t(m_aspectRatioWidth) * m_currentHeight / m_aspectRatioHeight);
        return true;
    }
    if (m_modeHeight == ComponentSizeMode::ASPECTRATIO) {
        if (TVK_VERIFY(m_aspectRatioWidth != 0))
            m_currentHeight = int32_t(int64_t(m_aspectRatioHeight) * m_currentWidth / m_aspectRatioWidth);
        return true;
    }
    return false;
}

}  // namespace tvk::ui
