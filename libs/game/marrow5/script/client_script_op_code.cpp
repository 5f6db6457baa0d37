/*
 * Defines the shared opcode table with every entry at its defaults.
 */
#include "game/marrow5/script/client_script_op_code.h"

namespace tvk::game {

std::array<ClientScriptOpCode, ClientScriptOpCode::COUNT> ClientScriptOpCode::OPCODES {};

}  // namespace tvk::game
