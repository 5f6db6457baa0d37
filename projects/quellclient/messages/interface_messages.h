#pragma once
// The server's interface messages: the open interface tree (the top level,
// sub-interfaces opened, closed, moved and resynchronised), the server's
// event flags on components, the group-event hook and client scripts run
// with arguments; and the messages that change one property of a component
// (position, visibility, text, colour, scroll position, the model shown and
// its pose and animation, an object, a player appearance, inventory slots).
// Each handler reads its fields with the packet's fail-soft readers and
// applies nothing when they failed (false); a component id that names no
// component changes nothing. Logic thread only.
#include "quellmark/torvik3/core/bytepacking/super_packet.h"

namespace tvk::quellmark {

class Client;

namespace messages {

// The interface tree.
bool OnIfOpenTop(Client& client, core::SuperPacket& p);
bool OnIfOpenSub(Client& client, core::SuperPacket& p);
bool OnIfCloseSub(Client& client, core::SuperPacket& p);
bool OnIfMoveSub(Client& client, core::SuperPacket& p);
bool OnIfResync(Client& client, core::SuperPacket& p);
bool OnIfSetEvents(Client& client, core::SuperPacket& p);
bool OnIfRunHookToplevel(Client& client, core::SuperPacket& p);
bool OnRunClientScript(Client& client, core::SuperPacket& p);

// Single properties of a component.
bool OnIfSetAnim(Client& client, core::SuperPacket& p);
bool OnIfSetAngle(Client& client, core::SuperPacket& p);
bool OnIfSetNpcHeadActive(Client& client, core::SuperPacket& p);
bool OnIfSetPosition(Client& client, core::SuperPacket& p);
bool OnIfSetModel(Client& client, core::SuperPacket& p);
bool OnIfSetObject(Client& client, core::SuperPacket& p);
bool OnIfSetNpcHead(Client& client, core::SuperPacket& p);
bool OnIfSetRotateSpeed(Client& client, core::SuperPacket& p);
bool OnIfSetPlayerModelColour(Client& client, core::SuperPacket& p);
bool OnIfSetHide(Client& client, core::SuperPacket& p);
bool OnIfSetText(Client& client, core::SuperPacket& p);
bool OnIfSetPlayerHead(Client& client, core::SuperPacket& p);
bool OnIfSetPlayerModelBodyType(Client& client, core::SuperPacket& p);
bool OnIfSetScrollPos(Client& client, core::SuperPacket& p);
bool OnIfSetColour(Client& client, core::SuperPacket& p);
bool OnIfClearInv(Client& client, core::SuperPacket& p);
bool OnIfSetPlayerModelObj(Client& client, core::SuperPacket& p);
bool OnIfSetPlayerModelSelf(Client& client, core::SuperPacket& p);

// The 15-bit colour of the colour message as 0xRRGGBB, each 5-bit channel
// at the top of its byte.
constexpr int32_t Rgb15To24(int32_t v) {
    return (((v >> 10) & 31) << 19) | (((v >> 5) & 31) << 11) | ((v & 31) << 3);
}

}  // namespace messages
}  // namespace tvk::quellmark
