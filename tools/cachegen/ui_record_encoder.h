#pragma once
// Writers of the newer interface toolkit's records: GUI animations (curve-
// or easing-driven, with their keyframes as stored 32-bit values) and their
// curves, style sheets, and component definitions in the form one file of
// an interface group holds (header, layout, the kind's own bytes as given,
// style sheet, server flags and keys, ops, drag settings, cursors, params
// and hook slots). Texts are written as their bytes, ended by 0.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "cachegen/group_encoder.h"

namespace tvk::cachegen {

struct GUIAnimationRecord {
    uint8_t version = 2;        // 1 curve, 2 easing; others are written as given
    int32_t curvePackId = 0;    // version 1
    uint32_t easingType = 0;    // version 2
    uint8_t loop = 0;           // version 2
    uint8_t target = 0;
    uint8_t targetMode = 0;
    // One entry per keyframe: one, two or three values by target.
    std::vector<std::vector<int32_t>> keyframes;
    // Keyframe count written in place of keyframes.size() when set.
    int32_t countOverride = -1;
};
Bytes EncodeGUIAnimation(const GUIAnimationRecord& record);

struct GUIAnimationCurvePoint {
    float x = 0, y = 0, controlX = 0, controlY = 0;
};
Bytes EncodeGUIAnimationCurve(const std::vector<GUIAnimationCurvePoint>& points);

struct StyleSheetEntry {
    uint8_t method = 0;
    uint32_t key = 0;
    int32_t value = 0;
};
struct StyleSheetRecord {
    int16_t parentId = -1;
    std::vector<StyleSheetEntry> entries;
};
// The key of a property name: 31 h + c over its bytes taken as signed.
uint32_t StyleKey(const std::string& name);
StyleSheetEntry StyleValue(const std::string& name, int32_t value);
Bytes EncodeStyleSheet(const StyleSheetRecord& record);

struct GameComponentHook {
    int32_t scriptId = 0;
    // Each argument: an integer, or a text when isString.
    struct Arg {
        bool isString = false;
        int32_t value = 0;
        std::string text;
    };
    std::vector<Arg> args;
};

struct GameComponentRecord {
    uint8_t version = 9;  // 255 reads as -1
    uint8_t type = 1;
    std::string debugName;  // written, with bit 7 of the type, when not empty
    uint16_t creationParameter = 0;
    int16_t x = 0, y = 0;
    uint16_t width = 0, height = 0;
    int8_t modeWidth = 0, modeHeight = 0, modeX = 0, modeY = 0;
    uint16_t aspectWidth = 1, aspectHeight = 1;  // written when a size mode is 4
    uint16_t layer = 0xFFFF;
    uint8_t flags = 0;  // bit 0 hidden, bit 1 not click-through
    Bytes typed;        // the kind's own part, as given
    int32_t styleSheet = -1;  // version 6 on
    uint8_t parentPage = 0;   // version 9 on
    uint32_t opFlags = 0;     // 3 bytes before version 6, else 4
    std::vector<std::array<uint8_t, 4>> serverKeys;  // lead, low byte, a, b
    std::string opBase;
    std::vector<std::string> ops;  // up to 15
    int32_t cursorIndex = -1, cursor = 0;    // flags 0x10 when index >= 0
    int32_t cursor2Index = -1, cursor2 = 0;  // flags 0x20 when index >= 0
    std::string secondName;
    std::array<uint8_t, 3> drag{};
    std::string targetVerb;
    uint16_t targetParam = 0xFFFF, validCursor = 0, invalidCursor = 0;  // when opFlags & 0x3F800
    uint16_t mouseOverCursor = 0xFFFF;                                   // version 0 on
    std::vector<std::pair<uint32_t, int32_t>> intParams;                 // version 0 on
    std::vector<std::pair<uint32_t, std::string>> stringParams;
    // Hook slots in stored order (the decoder's order for the version); a
    // missing slot is written empty.
    std::vector<std::pair<uint8_t, GameComponentHook>> hooks;
    std::array<std::vector<int32_t>, 5> transmitLists;
};
// The typed parts components share: a sprite (19 bytes before version 3,
// 20 to version 5, 24 from 6) and a text (a flag byte from version 2).
struct UISpriteRecord {
    int32_t spriteId = -1;
    uint16_t rotate = 0;
    uint8_t bits = 0;          // bit 0 tiling, bit 1 use alpha
    uint8_t transparency = 0;  // 255 - alpha
    uint8_t outline = 0;
    uint32_t shadowRGB = 0;
    uint8_t vflip = 0, hflip = 0;
    uint32_t rgb = 0xFFFFFF;
    uint8_t clickMask = 0;                      // version 3 on
    std::array<uint8_t, 4> edges{};             // version 6 on: left, top, right, bottom
};
void AppendUISprite(Bytes& out, const UISpriteRecord& record, int32_t version);
struct UITextRecord {
    int32_t fontId = -1;  // written as the short form when below 32767 (-1 as 32767)
    uint8_t flag = 0;     // version 2 on
    std::string text;     // CP1252 bytes
    uint8_t lineSpacing = 0, hAlign = 0, vAlign = 0, shadow = 0;
    uint32_t rgb = 0xFFFFFF;
    uint8_t transparency = 0;
    uint8_t maxLines = 0;
};
void AppendUIText(Bytes& out, const UITextRecord& record, int32_t version);
// A scroll bar's part: visible, auto-hide, size, button size, then the
// background, button and handle sprites.
struct UIScrollBarRecord {
    uint8_t visible = 1, autoHide = 1, size = 16, buttonSize = 10;
    UISpriteRecord background, button, handle;
};
void AppendUIScrollBar(Bytes& out, const UIScrollBarRecord& record, int32_t version);
// The choosing kinds' labelled entries: labels (CP1252 bytes) and their
// identifiers, each list's count written as given when set.
struct UIEntriesRecord {
    std::vector<std::string> labels;
    std::vector<int32_t> ids;
    int32_t labelCountOverride = -1;
    int32_t idCountOverride = -1;
};
// A list's typed part (icon scale and margins from version 9).
struct UIListRecord {
    uint8_t enabled = 1, dropdownEntries = 0, selectionLimit = 1, entryHeight = 10, iconScale = 100;
    uint8_t buttonSize = 0, buttonOffset = 0;
    UIEntriesRecord entries;
    std::vector<uint16_t> selected;
    std::array<uint8_t, 4> bodyMargin{}, headerMargin{};
    uint8_t transparency = 0;
    uint32_t rgb = 0xFFFFFF;
    UISpriteRecord button, header, body;
    UITextRecord text;
    UIScrollBarRecord scrollBar;
};
void AppendUIList(Bytes& out, const UIListRecord& record, int32_t version);
// A combo field's typed part (its margins at every version).
struct UIComboFieldRecord {
    uint8_t enabled = 1, visibleEntries = 4, entryHeight = 10, buttonSize = 0, buttonOffset = 0;
    UIEntriesRecord entries;
    uint16_t selection = 0;
    std::array<uint8_t, 4> bodyMargin{}, headerMargin{};
    uint8_t transparency = 0;
    uint32_t rgb = 0xFFFFFF;
    UISpriteRecord header, button, body;
    UITextRecord text;
    UIScrollBarRecord scrollBar;
};
void AppendUIComboField(Bytes& out, const UIComboFieldRecord& record, int32_t version);
// A radio group's typed part: its options' labels and values, the selected
// option's index in value order, two margins, the text and the button sprite.
struct UIRadioGroupRecord {
    uint8_t enabled = 1, columns = 3, spacing = 5, buttonSize = 0, labelSpacing = 10, minSelected = 1, maxSelected = 1;
    UIEntriesRecord options;
    uint8_t selectedIndex = 0;
    std::array<uint8_t, 4> contentMargin{}, buttonMargin{};
    uint8_t transparency = 0;
    uint32_t rgb = 0xFFFFFF;
    UITextRecord text;
    UISpriteRecord button;
};
void AppendUIRadioGroup(Bytes& out, const UIRadioGroupRecord& record, int32_t version);
// A slider's typed part: the range, value, scale and tick, the value
// labels (CP1252 bytes), six sizes, the text and the track, notch and thumb
// sprites.
struct UISliderRecord {
    uint8_t enabled = 1;
    int32_t min = 0, max = 100, value = 0, scale = 1, tick = 1;
    std::vector<std::string> labels;
    uint16_t trackOffsetX = 10, trackOffsetY = 15, trackHeight = 20, notchSize = 8, thumbWidth = 30, thumbHeight = 20;
    uint8_t transparency = 0;
    uint32_t rgb = 0xFFFFFF;
    UITextRecord text;
    UISpriteRecord track, notch, thumb;
};
void AppendUISlider(Bytes& out, const UISliderRecord& record, int32_t version);
// A carousel's typed part: labels (a text carousel) or, with no labels,
// icon sprite identifiers, then the entries' identifiers (a count written as
// given when set), the selected index, the button layout, the content
// margin, the text, the button sprite and the background.
struct UICarouselRecord {
    uint8_t enabled = 1;
    std::vector<std::string> labels;
    std::vector<int32_t> icons;
    std::vector<int32_t> ids;
    int32_t idCountOverride = -1;
    uint16_t selectedIndex = 0;
    uint16_t buttonWidth = 20, buttonHeight = 20, buttonOffset = 10;
    std::array<uint8_t, 4> contentMargin{255, 255, 255, 255};
    uint8_t transparency = 0;
    uint32_t rgb = 0xFFFFFF;
    UITextRecord text;
    UISpriteRecord button, background;
};
void AppendUICarousel(Bytes& out, const UICarouselRecord& record, int32_t version);
// A paged layer's typed part: its static pages, the current one, their
// labels or icons (counts as the lists' sizes), the content margin and the
// background.
struct UIPagedLayerRecord {
    uint8_t staticPages = 1, currentPage = 0;
    std::vector<std::string> labels;
    std::vector<int32_t> icons;
    std::array<uint8_t, 4> contentMargin{255, 255, 255, 255};
    uint8_t transparency = 0;
    uint32_t rgb = 0xFFFFFF;
    UISpriteRecord background;
};
void AppendUIPagedLayer(Bytes& out, const UIPagedLayerRecord& record, int32_t version);
// A paged layer header's typed part: the header sizes, the two margins, the
// linked layer's static identifier, three sprites and the text.
struct UIPagedLayerHeaderRecord {
    uint8_t enabled = 1;
    uint16_t headerSize = 50, spacing = 10, iconSize = 20, disabledIconSize = 10, disabledIconInset = 2;
    uint8_t useToggleVisuals = 0;
    std::array<uint8_t, 4> contentMargin{255, 255, 255, 255}, headerMargin{255, 255, 255, 255};
    uint16_t linkedLayer = 0xFFFF;
    uint8_t transparency = 0;
    uint32_t rgb = 0xFFFFFF;
    UISpriteRecord background, disabledIcon, header;
    UITextRecord text;
};
void AppendUIPagedLayerHeader(Bytes& out, const UIPagedLayerHeaderRecord& record, int32_t version);
// A paged carousel's typed part: its pages, the button mode and layout, the
// strip's look, two margins and three sprites.
struct UIPagedCarouselRecord {
    uint8_t enabled = 1, staticPages = 3, currentPage = 0, displayMode = 0;
    uint16_t fadeSize = 60;
    int8_t pageSpacing = 10;
    uint16_t buttonWidth = 40, buttonHeight = 40, buttonOffset = 30;
    float visibility = 1.25f, scale = 0.8f;
    uint8_t allowInput = 0;
    std::array<uint8_t, 4> bodyMargin{255, 255, 255, 255}, pageMargin{255, 255, 255, 255};
    uint8_t transparency = 0;
    uint32_t rgb = 0xFFFFFF;
    UISpriteRecord button, background, entryBackground;
};
void AppendUIPagedCarousel(Bytes& out, const UIPagedCarouselRecord& record, int32_t version);
// The typed part of a model component: ids in the signed 2-or-4-byte form
// (-1 as the short 32767), a flag byte whose bit 0 picks the form with two
// P components (else bit 1 the one with three), and the sizes read when the
// definition's width or height mode is not 0.
struct ModelComponentRecord {
    int32_t modelId = -1;
    uint8_t flags = 0;
    std::array<int16_t, 3> p{};
    std::array<uint16_t, 3> r{};
    int32_t z = 0;  // unsigned in the two-component form, signed in the other
    int32_t secondId = -1;
    bool writeWidth = false, writeHeight = false;
    uint16_t w = 0, h = 0;
};
void AppendModelComponent(Bytes& out, const ModelComponentRecord& record);
// The typed part of a model group: its cameras (positions and look-at
// points stored with y down), then the active camera's index.
struct ModelGroupCameraRecord {
    std::array<int32_t, 3> position{}, lookAt{}, yawPitchRoll{};
    bool useLookAt = false;
    uint16_t fov = 90;
    uint32_t nearPlane = 10, farPlane = 10000;
    uint32_t clearARGB = 0;
    bool sortByComponentOrder = false;
};
void AppendModelGroupComponent(Bytes& out, const std::vector<ModelGroupCameraRecord>& cameras, uint8_t active);
// The hook types a definition of this version stores, in stored order.
std::vector<uint8_t> GameComponentHookOrder(int32_t version);
// The hook slots of that version (a type not given is written empty), then
// the five transmit lists: the tail of a definition.
void AppendGameComponentHooks(Bytes& out, const std::vector<std::pair<uint8_t, GameComponentHook>>& hooks,
                              const std::array<std::vector<int32_t>, 5>& transmitLists, int32_t version);
Bytes EncodeGameComponent(const GameComponentRecord& record);

}  // namespace tvk::cachegen
