/*
 * Encodes interface messages, mostly as one MessageWriter chain per function, with loops only
 * where a message holds lists. The place of the component id and the byte form of each field vary
 * from message to message, so a layout can't be inferred from a similar one. Id16 and Com prepare
 * ids before they are written, and the caller's argument order often differs from the wire order.
 */
#include "testworld/world_messages/interface_messages.h"

#include "testworld/world_messages/message_writer.h"

namespace tvk::testworld::iface {

namespace {

// Makes the "none" value explicit as an unsigned 16-bit number; other values pass unchanged.
int32_t Id16(int32_t v) { return v == -1 ? 65535 : v; }
// Converts to the unsigned type the four-byte writers take, keeping the bit pattern.
uint32_t Com(int32_t component) { return uint32_t(component); }

}  // namespace

Bytes IfOpenTop(int32_t interface) { return MessageWriter().P2(interface).GetBytes(); }

Bytes IfOpenSub(int32_t layer, int32_t interface, int32_t type) {
    return MessageWriter().P4Alt2(Com(layer)).P1Alt3(type).P2Alt3(interface).GetBytes();
}

Bytes IfCloseSub(int32_t layer) { return MessageWriter().P4(Com(layer)).GetBytes(); }

// The destination goes first, in plain order, and the source second, in little-endian, the reverse
// of the parameter order.
Bytes IfMoveSub(int32_t source, int32_t destination) {
    return MessageWriter().P4(Com(destination)).P4Alt1(Com(source)).GetBytes();
}

// The subs are preceded by their count, but the events are not: they fill the rest of the payload
// at twelve bytes each. Both halves use plain big-endian forms, unlike IfSetEvents, which sends
// the same four event values shuffled and in another order.
Bytes IfResync(int32_t toplevel, const std::vector<ResyncSub>& subs, const std::vector<ResyncEvents>& events) {
    MessageWriter w;
    w.P2(toplevel).P2(int32_t(subs.size()));
    for (const ResyncSub& s : subs) w.P4(Com(s.layer)).P2(s.interface).P1(s.type);
    for (const ResyncEvents& e : events) w.P4(Com(e.component)).P2(e.first).P2(e.last).P4(e.flags);
    return w.GetBytes();
}

Bytes IfSetEvents(int32_t component, int32_t first, int32_t last, uint32_t flags) {
    return MessageWriter().P4Alt2(flags).P2(Id16(last)).P4Alt3(Com(component)).P2Alt3(Id16(first)).GetBytes();
}

Bytes IfRunHookToplevel() { return {}; }

// Arguments {5, "a"} give the signature "is" and its zero byte, then "a" with its zero byte, then
// 00 00 00 05, then the script id. A reader needs the signature first, since it alone tells which
// values are strings and which are integers.
Bytes RunClientScript(int32_t script, const std::vector<ScriptArg>& args) {
    std::string signature;
    for (const ScriptArg& a : args) signature += std::holds_alternative<std::string>(a) ? 's' : 'i';
    MessageWriter w;
    w.PString(signature);
    // Walks backwards while the signature was built forwards, so the last signature letter
    // describes the first value.
    for (auto it = args.rbegin(); it != args.rend(); ++it) {
        if (const std::string* text = std::get_if<std::string>(&*it)) {
            w.PString(*text);
        } else {
            w.P4(uint32_t(std::get<int32_t>(*it)));
        }
    }
    w.P4(uint32_t(script));
    return w.GetBytes();
}

Bytes IfSetAnim(int32_t component, int32_t sequence) {
    return MessageWriter().P4Alt3(Com(component)).P2Alt2(Id16(sequence)).GetBytes();
}

Bytes IfSetAngle(int32_t component, int32_t xAngle, int32_t yAngle, int32_t zoom) {
    return MessageWriter().P2Alt3(yAngle).P2(zoom).P4Alt3(Com(component)).P2(xAngle).GetBytes();
}

Bytes IfSetNpcHeadActive(int32_t component, int32_t npcIndex) {
    return MessageWriter().P2(npcIndex).P4Alt1(Com(component)).GetBytes();
}

Bytes IfSetPosition(int32_t component, int32_t x, int32_t y) {
    return MessageWriter().P2Alt1(y).P4(Com(component)).P2(x).GetBytes();
}

Bytes IfSetModel(int32_t component, int32_t model) {
    return MessageWriter().P2Alt2(model).P4Alt2(Com(component)).GetBytes();
}

// The last field is a full four bytes, whichever of its two meanings the caller intends.
Bytes IfSetObject(int32_t component, int32_t obj, int32_t countOrZoom) {
    return MessageWriter().P2Alt1(Id16(obj)).P4(Com(component)).P4Alt3(uint32_t(countOrZoom)).GetBytes();
}

Bytes IfSetNpcHead(int32_t component, int32_t npcType) {
    return MessageWriter().P4Alt3(Com(component)).P2(npcType).GetBytes();
}

Bytes IfSetRotateSpeed(int32_t component, int32_t xSpeed, int32_t ySpeed) {
    return MessageWriter().P4Alt3(Com(component)).P2Alt3(xSpeed).P2Alt2(ySpeed).GetBytes();
}

Bytes IfSetPlayerModelColour(int32_t component, int32_t slot, int32_t colour) {
    return MessageWriter().P1Alt1(colour).P1Alt1(slot).P4Alt1(Com(component)).GetBytes();
}

Bytes IfSetHide(int32_t component, int32_t hidden) {
    return MessageWriter().P1Alt2(hidden).P4(Com(component)).GetBytes();
}

// The text has no length field; its zero byte marks where the component id starts, so the text
// itself must contain no zero.
Bytes IfSetText(int32_t component, const std::string& text) {
    return MessageWriter().PString(text).P4Alt1(Com(component)).GetBytes();
}

Bytes IfSetPlayerHead(int32_t component) { return MessageWriter().P4(Com(component)).GetBytes(); }

Bytes IfSetPlayerModelBodyType(int32_t component, int32_t bodyType) {
    return MessageWriter().P1(bodyType).P4Alt3(Com(component)).GetBytes();
}

Bytes IfSetScrollPos(int32_t component, int32_t position) {
    return MessageWriter().P2Alt1(position).P4Alt1(Com(component)).GetBytes();
}

Bytes IfSetColour(int32_t component, int32_t colour) {
    return MessageWriter().P4Alt3(Com(component)).P2Alt2(colour).GetBytes();
}

Bytes IfClearInv(int32_t component) { return MessageWriter().P4Alt1(Com(component)).GetBytes(); }

Bytes IfSetPlayerModelObj(int32_t component, int32_t obj) {
    return MessageWriter().P4Alt3(uint32_t(obj)).P4Alt2(Com(component)).GetBytes();
}

Bytes IfSetPlayerModelSelf(int32_t component, bool withEquipment) {
    return MessageWriter().P4Alt3(Com(component)).P1(withEquipment ? 1 : 0).GetBytes();
}

}  // namespace tvk::testworld::iface
