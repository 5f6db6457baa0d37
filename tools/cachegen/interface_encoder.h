#pragma once
// Writers of interface component files in both stored formats: the older
// one (type, button type, condition scripts, then the fields of its type)
// and the newer one, marked by a first byte of 255 (layout modes, the fields
// of its type, options, drag settings, eighteen hook lists and three trigger
// lists). Only the fields the component's type stores are written; texts
// are written as their bytes, ended by 0.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace tvk::cachegen {

struct OldComponent {
    uint8_t type = 0;
    uint8_t buttonType = 0;
    uint16_t contentType = 0;
    int16_t x = 0, y = 0;
    uint16_t width = 0, height = 0;
    uint8_t transparency = 0;
    uint16_t layer = 0xFFFF;  // 0xFFFF: a root
    uint16_t mouseOverRedirect = 0xFFFF;
    std::vector<std::pair<uint8_t, uint16_t>> conditions;  // comparator, operand
    std::vector<std::vector<uint16_t>> scripts;
    uint16_t scrollHeight = 0;  // type 0
    bool hidden = false;        // type 0
    bool filled = false;        // type 3
    uint8_t textXAlign = 0, textYAlign = 0, lineHeight = 0;  // types 1 and 4
    uint16_t font = 0xFFFF;
    bool textShadow = false;
    std::string text, activeText;  // type 4; type 8 writes text alone
    int32_t colour = 0;            // types 1, 3 and 4
    int32_t colour2 = 0, overColour = 0, overColour2 = 0;  // types 3 and 4
    int32_t graphic = -1, activeGraphic = -1;              // type 5
    uint16_t model = 0xFFFF, activeModel = 0xFFFF;         // type 6
    uint16_t anim = 0xFFFF, activeAnim = 0xFFFF;
    uint16_t zoom = 100, xAngle = 0, yAngle = 0;
    std::string targetVerb, targetName;  // button type 2
    uint16_t targetMask = 0;
    std::string tooltip;  // button types 1, 4, 5 and 6
    std::vector<uint8_t> raw;
};

std::vector<uint8_t> EncodeOldComponent(const OldComponent& component);

using HookValue = std::variant<int32_t, std::string>;

struct NewComponent {
    // The order the eighteen stored hook lists are written in.
    enum Hook {
        LOAD, MOUSE_OVER, MOUSE_LEAVE, TARGET_LEAVE, TARGET_ENTER, VAR_TRANSMIT, INV_TRANSMIT, STAT_TRANSMIT, TIMER,
        OP, MOUSE_REPEAT, CLICK, CLICK_REPEAT, RELEASE, HOLD, DRAG, DRAG_COMPLETE, SCROLL_WHEEL, HOOK_COUNT
    };

    uint8_t type = 0;
    uint16_t contentType = 0;
    int16_t x = 0, y = 0;
    uint16_t width = 0, height = 0;
    int8_t widthMode = 0, heightMode = 0, xMode = 0, yMode = 0;
    uint16_t layer = 0xFFFF;
    bool hidden = false;
    uint16_t scrollWidth = 0, scrollHeight = 0;  // type 0
    bool noClickThrough = false;
    int32_t graphic = -1;  // type 5
    uint16_t angle2d = 0;
    bool tiling = false;
    uint8_t transparency = 0;  // types 3, 5 and 10
    uint8_t outline = 0;
    int32_t graphicShadow = 0;
    bool vFlip = false, hFlip = false;
    uint16_t model = 0xFFFF;  // type 6
    int16_t modelXOffset = 0, modelYOffset = 0;
    uint16_t modelXAngle = 0, modelYAngle = 0, modelZAngle = 0, modelZoom = 100;
    uint16_t anim = 0xFFFF;
    bool orthographic = false;
    uint16_t modelRefWidth = 0, modelRefHeight = 0;  // only with a non-zero mode
    uint16_t font = 0xFFFF;                          // type 4
    std::string text;
    uint8_t lineHeight = 0, textXAlign = 0, textYAlign = 0;
    bool textShadow = false;
    int32_t colour = 0;  // types 3, 4, 9 and 10
    bool filled = false;  // types 3 and 10
    uint8_t lineWidth = 1;  // type 9, and type 10 when not filled
    bool lineDirection = false;
    uint16_t arcStart = 0, arcEnd = 0;
    uint32_t events = 0;  // 24 bits
    std::string opBase;
    std::vector<std::string> ops;
    uint8_t dragDeadZone = 0, dragDeadTime = 0;
    bool dragRenderBehaviour = false;
    std::string targetVerb;
    std::array<std::vector<HookValue>, HOOK_COUNT> hooks;
    std::array<std::vector<int32_t>, 3> transmitLists;  // variables, inventories, stats
    std::vector<uint8_t> raw;
};

std::vector<uint8_t> EncodeNewComponent(const NewComponent& component);

}  // namespace tvk::cachegen
