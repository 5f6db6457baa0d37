#pragma once
// The small types every component kind shares: type codes, the position
// and size modes of the layout, the pair of pixel and fraction offsets the
// layout containers resolve, hook numbers and the abstract hook holder.
#include <cstdint>

#include "bytepacking/packet.h"

namespace tvk::ui {

enum class ComponentType : uint8_t {
    LINE = 0,
    RECTANGLE = 1,
    TEXT = 2,
    SPRITE = 3,
    MODEL = 4,
    MODELGROUP = 5,
    RADIALPROGRESSOVERLAY = 6,
    BUTTON = 8,
    CHECK = 9,
    LIST = 10,
    INPUTFIELD = 11,
    SLIDER = 12,
    COMBOFIELD = 13,
    PAGEDLAYERHEADER = 14,
    CAROUSEL = 15,
    PAGEDCAROUSEL = 16,
    RADIOGROUP = 17,
    CRMVIEW = 18,
    LAYER = 19,
    PANEL = 20,
    GRID = 21,
    PAGEDLAYER = 22,
    GROUPBOX = 23,
};

// How data X and Y are read; 16384 stands for 1.0 of the parent's extent.
enum class ComponentPositionMode : uint8_t {
    ABSOLUTE_START = 0,
    ABSOLUTE_CENTRE = 1,
    ABSOLUTE_END = 2,
    PROPORTIONAL_START = 3,
    PROPORTIONAL_CENTRE = 4,
    PROPORTIONAL_END = 5,
    _COUNT = 6,
};

// How data width and height are read; 3 is not a mode.
enum class ComponentSizeMode : uint8_t {
    ABSOLUTE = 0,
    MINUS = 1,
    PROPORTIONAL = 2,
    ASPECTRATIO = 4,
};

constexpr bool IsValidPositionMode(uint8_t mode) { return mode < uint8_t(ComponentPositionMode::_COUNT); }
constexpr bool IsValidSizeMode(uint8_t mode) { return mode <= 2 || mode == uint8_t(ComponentSizeMode::ASPECTRATIO); }

// Pixels plus fractions of the parent's extent.
struct UIPoint {
    int32_t x = 0;
    int32_t y = 0;
    float fx = 0.0f;
    float fy = 0.0f;
    void Accumulate(const UIPoint& o) {
        x += o.x;
        y += o.y;
        fx += o.fx;
        fy += o.fy;
    }
};

// Whether a component linked to an item shows the count over its sprite:
// always, or unless the item does not stack and there is one of it; any
// other value shows nothing.
enum class LinkObjCountDisplayMode : uint8_t { NEVER = 0, ALWAYS = 1, UNLESS_SINGLE_UNSTACKABLE = 2 };

// The toolkit's hook kinds: 0 to 2 swipe hooks, 3 and 4 pinch hooks.
enum class UIHook : uint8_t { SWIPE_0 = 0, SWIPE_1 = 1, SWIPE_2 = 2, PINCH_0 = 3, PINCH_1 = 4, HOOK_5 = 5, HOOK_6 = 6, HOOK_7 = 7 };

// A component's hooks; the game implements it.
class UIHookProperties {
public:
    virtual ~UIHookProperties() = default;
    // Reads the hooks from a definition; true when at least one was set.
    virtual bool Decode(Packet& packet, int32_t version) = 0;
    virtual bool HasHook(UIHook hook) const = 0;
    virtual bool HasInputHooks() const = 0;
};

}  // namespace tvk::ui
