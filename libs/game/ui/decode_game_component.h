#pragma once
// The game's decoder of one component definition, handed to the toolkit's
// interfaces: the generic layout fields and flags, the kind's own part, the
// style sheet, the parent page, the server flags and keys, the ops, drag
// settings, target verb and cursors, the params and the hooks. The bytes
// come from outside: a record cut short, a position or size mode that is
// none, two aspect-ratio modes or a ratio of 0 is refused (false, logged).
#include <cstdint>

#include "bytepacking/packet.h"

namespace tvk::ui {
class Component;
}

namespace tvk::game {

bool DecodeGameComponent(ui::Component* component, Packet& packet, int32_t version);

}  // namespace tvk::game
