/*
 * Resolves variable reads to the value held under the variable's id, or else to its default, and
 * routes variable bits through the integer of their base variable. A bit write reads the whole
 * value, replaces the field and stores the result with SetVarValue.
 */
#include "game/marrow5/vars/var_domain.h"

#include "game/marrow5/vars/var_type.h"

namespace tvk::game {

int32_t VarDomain::GetVarBitValue(const shared_ptr<VarBitType>& varbit) const {
    if (!varbit || !varbit->GetBaseVar()) return 0;
    const VarValue& value = GetVarValue(varbit->GetBaseVar());
    return value.IsInt() ? varbit->GetVarBitValue(value.GetInt()) : 0;
}

int32_t VarDomain::WithField(const VarBitType& varbit, const VarValue& current, int32_t fieldValue, bool* ok) {
    // A base variable without an integer value is taken as 0.
    return varbit.SetVarBitValue(current.IsInt() ? current.GetInt() : 0, fieldValue, ok);
}

const VarValue& VarDomain::HeldOrDefault(const std::unordered_map<int32_t, VarValue>& values,
                                         const shared_ptr<VarType>& var) {
    // Static, because callers get a reference that has to outlive this call.
    static const VarValue kUndefined;
    if (!var) return kUndefined;
    const auto found = values.find(var->GetMyID());
    return found != values.end() ? found->second : var->GetDefaultValue();
}

const VarValue& VarContainerSparse::GetVarValue(const shared_ptr<VarType>& var) const {
    return HeldOrDefault(m_values, var);
}

void VarContainerSparse::SetVarValue(const shared_ptr<VarType>& var, const VarValue& value) {
    if (var) m_values[var->GetMyID()] = value;
}

void VarContainerSparse::SetVarBitValue(const shared_ptr<VarBitType>& varbit, int32_t fieldValue, bool* ok) {
    if (!varbit || !varbit->GetBaseVar()) {
        // WithField, which otherwise reports through ok, is not reached on this path.
        if (ok != nullptr) *ok = false;
        return;
    }
    const shared_ptr<VarType>& base = varbit->GetBaseVar();
    // Even a refused write creates an entry, so a variable that only had its default now holds a
    // copy of it.
    SetVarValue(base, VarValue(WithField(*varbit, GetVarValue(base), fieldValue, ok)));
}

}  // namespace tvk::game
