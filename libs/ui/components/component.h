#pragma once
// The base of every element of the interface toolkit: its identity (its
// interface, static and dynamic ids, its layer), its place in the tree (weak
// links to its parent collection and to the root of its dynamic branch), its
// layout data and the geometry computed from it each frame, its colour and
// alpha, its state flags, the small records decoded with it, its hooks and
// its style sheet. The host walks the tree every frame and calls the
// virtual operations; concrete kinds supply GetType, MainDraw and
// DecodeTypedComponentProperties. Always held by shared_ptr.
#include <cstdint>
#include <memory>
#include <string>

#include "bytepacking/packet.h"
#include "core/assert.h"
#include "math/geometry/rect.h"
#include "math/vector/vector2.h"
#include "tvl/memory/shared_ptr.h"
#include "ui/components/component_config.h"
#include "ui/components/component_dependencies.h"
#include "ui/components/component_types.h"
#include "ui/components/margin.h"
#include "ui/components/value_mixins.h"

namespace tvk::graphics {
class GUIAnimationInstance;
}

namespace tvk::ui {

class StyleSheet;

int32_t CalculatePositionValue(ComponentPositionMode mode, int32_t value, int32_t size, int32_t parentSize);
int32_t CalculateSizeValue(ComponentSizeMode mode, int32_t value, int32_t parentSize);

class Component {
public:
    // The game's generic decoder of a definition; false refuses it.
    using DecodeFunction = bool (*)(Component* component, Packet& packet, int32_t version);

    static const shared_ptr<Component> NullComponentShared;

    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    virtual ComponentType GetType() const = 0;
    virtual int32_t GetClientCode() const { return 0; }
    virtual void SetEnabled(bool enabled) { SetFlag(FLAG_ENABLED, enabled); }
    virtual void SetForceDisabled(bool disabled) { SetFlag(FLAG_FORCE_DISABLED, disabled); }
    // Flags: pressed, held, mouse over, and the kind's own.
    virtual void MainLogic(const ComponentDependencies&, int32_t x, int32_t y, bool pressed, bool held,
                           bool mouseOver, bool extra) {
        (void)x, (void)y, (void)pressed, (void)held, (void)mouseOver, (void)extra;
    }
    virtual void MainDraw(const ComponentDependencies& dependencies, int32_t x, int32_t y, float frameStep) = 0;
    virtual void MainDrawClipped(const ComponentDependencies&) {}
    // The kind's part of the definition; false when it is refused.
    virtual bool DecodeTypedComponentProperties(Packet& packet, int32_t version) = 0;
    virtual void FlagLayoutDirty() {}
    virtual bool NotifyInteracted() { return true; }
    virtual bool HasInteractionInProgress() const { return false; }
    virtual bool IsComponentCollection() const { return false; }
    virtual int32_t GetVisibleWidth() const { return m_currentWidth; }
    virtual int32_t GetVisibleHeight() const { return m_currentHeight; }
    // A kind keeps its margins in slots by type (MarginSlot): setting,
    // reading and support all go through the slot; a type without one reads
    // as the zero margin.
    void SetMargin(MarginType type, Margin margin) {
        if (const Margin* slot = MarginSlot(type)) *const_cast<Margin*>(slot) = margin;
    }
    Margin GetMargin(MarginType type) const {
        const Margin* slot = MarginSlot(type);
        return slot != nullptr ? *slot : Margin();
    }
    bool SupportsMargin(MarginType type) const { return MarginSlot(type) != nullptr; }
    // The margin this kind keeps for the type, or null: none by default.
    virtual const Margin* MarginSlot(MarginType) const { return nullptr; }
    // Binds the instance to the field or fields its target drives; false
    // for a target past ALPHA.
    virtual bool BindAnimation(graphics::GUIAnimationInstance& instance);
    virtual int32_t GetLinkedStaticComponentID() const { return -1; }
    virtual bool LinkStaticComponent(const shared_ptr<Component>&) {
        TVK_ASSERT_ALWAYS("Component type %d cannot link to another component", int32_t(GetType()));
        return false;
    }
    virtual int32_t GetLinkObjType() const { return -1; }
    virtual void SetLinkObjType(int32_t) {}
    virtual uint64_t GetLinkObjCount() const { return 0; }
    virtual void SetLinkObjCount(uint64_t) {}
    virtual bool GetPinchable() const;
    virtual bool GetSwipeable() const;
    virtual bool ProcessSwipeMovement(const math::Vector2T<int>&, const math::Vector2T<int>&, float) { return false; }
    virtual ComponentValueMixin& GetValueRepresentation();
    virtual void OnResizeAnimation() { FlagLayoutDirty(); }
    virtual void LoadStyleSheetVisuals(const StyleSheet&) {}

    // Static form: ids, debug name, then the decoder. False when refused.
    bool Initialise(DecodeFunction decode, int32_t interfaceID, int32_t staticID, int32_t version, Packet& packet,
                    const char* debugName);
    // Dynamic form, under a live parent collection.
    void Initialise(const shared_ptr<Component>& parent, int32_t dynamicID);
    void SetStaticParent(const shared_ptr<Component>& parent);

    int32_t GetInterfaceID() const { return Signed(m_interfaceID); }
    int32_t GetStaticID() const { return Signed(m_staticID); }
    int32_t GetDynamicID() const { return Signed(m_dynamicID); }
    int32_t GetLayerID() const { return Signed(m_layerID); }
    int32_t GetCombinedID() const {
        return m_staticID == 0xFFFF ? -1 : int32_t(uint32_t(m_interfaceID) << 16 | m_staticID);
    }
    shared_ptr<Component> GetParent() const { return m_parent.lock(); }
    shared_ptr<Component> GetDynamicRoot() const { return m_dynamicRoot.lock(); }
    bool HasDynamicRoot() const { return !m_dynamicRoot.expired(); }
    bool NeedsStaticComponentLinking() const { return GetLinkedStaticComponentID() != -1; }
    uint8_t GetParentPageIndex() const { return m_parentPageIndex; }
    void SetParentPageIndex(uint8_t index) { m_parentPageIndex = index; }

    bool IsEnabled() const { return HasFlag(FLAG_ENABLED) && !HasFlag(FLAG_FORCE_DISABLED); }
    bool IsInitiallyHidden() const { return HasFlag(FLAG_INITIALLY_HIDDEN); }
    bool IsClickthrough() const { return HasFlag(FLAG_CLICKTHROUGH); }
    bool IsCurrentlyMouseOver() const { return HasFlag(FLAG_MOUSE_OVER); }
    void SetInitiallyHidden(bool hidden) { SetFlag(FLAG_INITIALLY_HIDDEN, hidden); }
    void SetClickthrough(bool clickthrough) { SetFlag(FLAG_CLICKTHROUGH, clickthrough); }
    // The host's: no toolkit operation sets it.
    void SetCurrentlyMouseOver(bool over) { SetFlag(FLAG_MOUSE_OVER, over); }

    uint32_t GetRGB() const { return m_rgb; }
    uint8_t GetAlpha() const { return m_alpha; }
    uint32_t GetRGBA() const { return m_rgb << 8 | m_alpha; }
    void SetRGB(uint32_t rgb) { m_rgb = rgb & 0xFFFFFF; }
    void SetAlpha(uint8_t alpha) { m_alpha = alpha; }

    void SetDataX(int32_t v) { SetPlacement(m_dataX, v); }
    void SetDataY(int32_t v) { SetPlacement(m_dataY, v); }
    void SetModeX(ComponentPositionMode v) { SetPlacement(m_modeX, v); }
    void SetModeY(ComponentPositionMode v) { SetPlacement(m_modeY, v); }
    void SetDataWidth(int32_t v) { SetExtent(m_dataWidth, v); }
    void SetDataHeight(int32_t v) { SetExtent(m_dataHeight, v); }
    void SetModeWidth(ComponentSizeMode v) { SetExtent(m_modeWidth, v); }
    void SetModeHeight(ComponentSizeMode v) { SetExtent(m_modeHeight, v); }
    void SetAspectRatioWidth(int32_t v) { SetExtent(m_aspectRatioWidth, v); }
    void SetAspectRatioHeight(int32_t v) { SetExtent(m_aspectRatioHeight, v); }
    int32_t GetDataX() const { return m_dataX; }
    int32_t GetDataY() const { return m_dataY; }
    int32_t GetDataWidth() const { return m_dataWidth; }
    int32_t GetDataHeight() const { return m_dataHeight; }
    ComponentPositionMode GetModeX() const { return m_modeX; }
    ComponentPositionMode GetModeY() const { return m_modeY; }
    ComponentSizeMode GetModeWidth() const { return m_modeWidth; }
    ComponentSizeMode GetModeHeight() const { return m_modeHeight; }
    int32_t GetAspectRatioWidth() const { return m_aspectRatioWidth; }
    int32_t GetAspectRatioHeight() const { return m_aspectRatioHeight; }

    void SetLayerID(uint16_t id) {
        TVK_ASSERT_MSG(m_layerID == 0xFFFF, "m_layerID == -1");
        m_layerID = id;
    }
    int16_t GetStyleSheetPackID() const { return m_styleSheetPackID; }
    void SetStyleSheetPackID(int16_t id) {
        m_styleSheetPackID = id;
        ApplyStyleSheet();
    }
    void ApplyStyleSheet();
    void SetHooks(std::unique_ptr<UIHookProperties> hooks) { m_hooks = std::move(hooks); }
    const UIHookProperties* GetHooks() const { return m_hooks.get(); }

    int32_t GetCurrentX() const { return m_currentX; }
    int32_t GetCurrentY() const { return m_currentY; }
    int32_t GetCurrentWidth() const { return m_currentWidth; }
    int32_t GetCurrentHeight() const { return m_currentHeight; }
    void SetCurrentX(int32_t v) { m_currentX = v; }
    void SetCurrentY(int32_t v) { m_currentY = v; }
    void SetCurrentWidth(int32_t v) { m_currentWidth = v; }
    void SetCurrentHeight(int32_t v) { m_currentHeight = v; }
    math::Rect<int> GetBounds() const { return {m_currentX, m_currentY, m_currentWidth, m_currentHeight}; }

    // The size first: the position modes read it. True when the size changed.
    bool UpdateCurrentSize(int32_t parentWidth, int32_t parentHeight, const math::Rect<int>& padding);
    void UpdateCurrentPosition(int32_t parentWidth, int32_t parentHeight, const math::Rect<int>& padding);
    UIPoint CalculatePosition() const;
    UIPoint CalculateSize() const;
    bool ApplyAspectRatioSize();
    // The core's clipping test of the current size placed at (x, y).
    template <class Core>
    bool ClippingTest(const Core& core, int32_t x, int32_t y) const {
        return core.ClippingTest(x, y, x + m_currentWidth, y + m_currentHeight);
    }

    ComponentOpConfig& GetOpConfig() { return m_opConfig; }
    ComponentCursorConfig& GetCursorConfig() { return m_cursorConfig; }
    ComponentDragConfig& GetDragConfig() { return m_dragConfig; }
    ComponentSwipeConfig& GetSwipeConfig() { return m_swipeConfig; }
    ComponentServerConfig& GetServerConfig() { return m_serverConfig; }
    ComponentParams& GetParams() { return m_params; }
    const ComponentOpConfig& GetOpConfig() const { return m_opConfig; }
    const ComponentCursorConfig& GetCursorConfig() const { return m_cursorConfig; }
    const ComponentDragConfig& GetDragConfig() const { return m_dragConfig; }
    const ComponentServerConfig& GetServerConfig() const { return m_serverConfig; }
    const ComponentParams& GetParams() const { return m_params; }
    const std::string& GetDebugName() const { return m_debugName; }

protected:
    // The tint a style sheet gives as its pair of entries (rgb, alpha); what
    // the sheet leaves unset stays.
    void LoadStyleSheetTint(const StyleSheet& sheet, const char* rgbName, const char* alphaName);
    // The tint as a typed part stores it: transparency (255 less the alpha),
    // then RGB.
    void DecodeTint(Packet& packet) {
        SetAlpha(uint8_t(255 - packet.g1()));
        SetRGB(packet.g4());
    }
    enum Flag : uint8_t {
        FLAG_ENABLED = 1 << 0,
        FLAG_INITIALLY_HIDDEN = 1 << 1,
        FLAG_CLICKTHROUGH = 1 << 2,
        FLAG_MOUSE_OVER = 1 << 3,
        FLAG_FORCE_DISABLED = 1 << 4,
    };
    bool HasFlag(Flag f) const { return (m_flags & f) != 0; }
    void SetFlag(Flag f, bool on) { m_flags = on ? uint8_t(m_flags | f) : uint8_t(m_flags & ~f); }
    void FlagParentLayoutDirty() const {
        if (const shared_ptr<Component> parent = m_parent.lock()) parent->FlagLayoutDirty();
    }

private:
    friend class graphics::GUIAnimationInstance;

    static int32_t Signed(uint16_t v) { return v == 0xFFFF ? -1 : int32_t(v); }
    template <class T>
    void SetPlacement(T& field, T value) {
        if (field == value) return;
        FlagParentLayoutDirty();
        field = value;
    }
    template <class T>
    void SetExtent(T& field, T value) {
        if (field == value) return;
        FlagParentLayoutDirty();
        FlagLayoutDirty();
        field = value;
    }

    uint16_t m_interfaceID = 0xFFFF;
    uint16_t m_staticID = 0xFFFF;
    uint16_t m_dynamicID = 0xFFFF;
    uint16_t m_layerID = 0xFFFF;
    weak_ptr<Component> m_parent;
    weak_ptr<Component> m_dynamicRoot;
    uint8_t m_parentPageIndex = 0;
    uint8_t m_flags = 0;
    ComponentPositionMode m_modeX = ComponentPositionMode::ABSOLUTE_START;
    ComponentPositionMode m_modeY = ComponentPositionMode::ABSOLUTE_START;
    ComponentSizeMode m_modeWidth = ComponentSizeMode::ABSOLUTE;
    ComponentSizeMode m_modeHeight = ComponentSizeMode::ABSOLUTE;
    int32_t m_dataX = 0;
    int32_t m_dataY = 0;
    int32_t m_dataWidth = 0;
    int32_t m_dataHeight = 0;
    int32_t m_aspectRatioWidth = 1;
    int32_t m_aspectRatioHeight = 1;
    int32_t m_currentX = 0;
    int32_t m_currentY = 0;
    int32_t m_currentWidth = 0;
    int32_t m_currentHeight = 0;
    uint32_t m_rgb = 0xFFFFFF;
    uint8_t m_alpha = 255;
    int16_t m_styleSheetPackID = -1;
    std::unique_ptr<UIHookProperties> m_hooks;
    ComponentOpConfig m_opConfig;
    ComponentCursorConfig m_cursorConfig;
    ComponentDragConfig m_dragConfig;
    ComponentSwipeConfig m_swipeConfig;
    ComponentServerConfig m_serverConfig;
    ComponentParams m_params;
    std::string m_debugName;
};

}  // namespace tvk::ui
