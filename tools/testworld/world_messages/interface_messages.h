#pragma once
// Payloads of the server's interface messages: the open interface tree
// (top level, sub-interfaces opened, closed, moved and resynchronised), the
// event flags of components, the group-event hook, client scripts run with
// arguments, and the single-property changes of components. Written field
// by field in each field's byte transform, without type or length bytes:
// the game server frames them. A component is its combined id
// (group << 16 | index); a 16-bit id or sub-component of -1 is sent as
// 65535.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace tvk::testworld::iface {

using Bytes = std::vector<uint8_t>;

// ---- the interface tree ----
Bytes IfOpenTop(int32_t interface);
Bytes IfOpenSub(int32_t layer, int32_t interface, int32_t type);
Bytes IfCloseSub(int32_t layer);
Bytes IfMoveSub(int32_t source, int32_t destination);

struct ResyncSub {
    int32_t layer = 0;
    int32_t interface = 0;
    int32_t type = 0;
};
struct ResyncEvents {
    int32_t component = 0;
    int32_t first = 0;  // unsigned 16 bits here
    int32_t last = 0;
    uint32_t flags = 0;
};
Bytes IfResync(int32_t toplevel, const std::vector<ResyncSub>& subs, const std::vector<ResyncEvents>& events);
// first and last -1 are sent as 65535.
Bytes IfSetEvents(int32_t component, int32_t first, int32_t last, uint32_t flags);
Bytes IfRunHookToplevel();

// The script's arguments in the order it receives them: the signature has
// 's' for a string and 'i' for an integer, and the values follow from the
// last argument to the first, then the script id.
using ScriptArg = std::variant<int32_t, std::string>;
Bytes RunClientScript(int32_t script, const std::vector<ScriptArg>& args);

// ---- single properties of a component ----
// sequence -1 is sent as 65535.
Bytes IfSetAnim(int32_t component, int32_t sequence);
Bytes IfSetAngle(int32_t component, int32_t xAngle, int32_t yAngle, int32_t zoom);
Bytes IfSetNpcHeadActive(int32_t component, int32_t npcIndex);
Bytes IfSetPosition(int32_t component, int32_t x, int32_t y);
Bytes IfSetModel(int32_t component, int32_t model);
// obj -1 is sent as 65535.
Bytes IfSetObject(int32_t component, int32_t obj, int32_t countOrZoom);
Bytes IfSetNpcHead(int32_t component, int32_t npcType);
Bytes IfSetRotateSpeed(int32_t component, int32_t xSpeed, int32_t ySpeed);
Bytes IfSetPlayerModelColour(int32_t component, int32_t slot, int32_t colour);
// The value as the client reads it: 1 hides, any other shows (the byte on
// the wire is its negation, so 1 travels as 255).
Bytes IfSetHide(int32_t component, int32_t hidden);
Bytes IfSetText(int32_t component, const std::string& text);
Bytes IfSetPlayerHead(int32_t component);
Bytes IfSetPlayerModelBodyType(int32_t component, int32_t bodyType);
Bytes IfSetScrollPos(int32_t component, int32_t position);
// colour: 15-bit RGB, five bits a channel, red highest.
Bytes IfSetColour(int32_t component, int32_t colour);
Bytes IfClearInv(int32_t component);
Bytes IfSetPlayerModelObj(int32_t component, int32_t obj);
Bytes IfSetPlayerModelSelf(int32_t component, bool withEquipment);

}  // namespace tvk::testworld::iface
