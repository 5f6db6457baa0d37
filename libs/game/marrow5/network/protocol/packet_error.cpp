/*
 * Defines one shared constant for each error kind, with an empty message because the constructor
 * sets only the type.
 */
#include "game/marrow5/network/protocol/packet_error.h"

namespace tvk {

const PacketError PacketError::NONE(PacketErrorType::NONE);
const PacketError PacketError::NOTLOADED(PacketErrorType::NOTLOADED);
const PacketError PacketError::UNIMPLEMENTED(PacketErrorType::UNIMPLEMENTED);
const PacketError PacketError::MESSAGE(PacketErrorType::MESSAGE);

}  // namespace tvk
