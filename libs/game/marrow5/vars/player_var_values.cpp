#include "game/marrow5/vars/player_var_values.h"

#include "game/marrow5/config/config_provider.h"

namespace tvk::game {

int32_t GetPlayerVarInt(const VarDomain& vars, const ConfigProvider* provider, int32_t id) {
    if (provider == nullptr) return -1;
    const shared_ptr<VarType>& type = provider->GetVarType(VarDomainType::PLAYER, id);
    if (!type) return -1;
    const VarValue& value = vars.GetVarValue(type);
    return value.IsInt() ? value.GetInt() : -1;
}

int32_t GetPlayerVarBitInt(const VarDomain& vars, const ConfigProvider* provider, int32_t id) {
    if (provider == nullptr) return -1;
    const shared_ptr<VarBitType>& bit = provider->GetVarBitType(id);
    if (!bit || !bit->GetBaseVar()) return -1;
    // The base variable may be of another domain than the player's: its
    // value is read from the same store.
    const VarValue& base = vars.GetVarValue(bit->GetBaseVar());
    return base.IsInt() ? bit->GetVarBitValue(base.GetInt()) : -1;
}

}  // namespace tvk::game
