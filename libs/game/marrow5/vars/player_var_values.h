#pragma once
// Reading the player's variables the way records test them: the integer
// value of a player variable (its domain's default when the player has no
// value) or of a variable bit over one, with the variable types found
// through the config provider; -1 when the provider has no such type or the
// value is not an integer.
#include <cstdint>

#include "game/marrow5/vars/var_domain.h"

namespace tvk::game {

class ConfigProvider;


int32_t GetPlayerVarInt(const VarDomain& vars, const ConfigProvider* provider, int32_t id);
int32_t GetPlayerVarBitInt(const VarDomain& vars, const ConfigProvider* provider, int32_t id);

}  // namespace tvk::game
