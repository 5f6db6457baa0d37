#pragma once
// Stores of game variable values. A VarDomain reads and writes values by
// variable record and variable bits through their base variables;
// VarContainerSparse is the plain map by variable id that entities, player
// group members and server updates keep.
#include <cstdint>
#include <unordered_map>

#include "game/marrow5/config/var_value.h"
#include "tvl/shared_ptr.h"

namespace tvk::game {

class VarType;
class VarBitType;

class VarDomain {
public:
    virtual ~VarDomain() = default;
    // The value the game reads; the variable's default when none is held.
    virtual const VarValue& GetVarValue(const shared_ptr<VarType>& var) const = 0;
    virtual void SetVarValue(const shared_ptr<VarType>& var, const VarValue& value) = 0;
    // The field of the base variable's integer value; 0 when that value is
    // not an integer (a record naming a text variable).
    virtual int32_t GetVarBitValue(const shared_ptr<VarBitType>& varbit) const;
    // The base variable's value with the field replaced, stored also when
    // the field value is refused (the value is then unchanged).
    virtual void SetVarBitValue(const shared_ptr<VarBitType>& varbit, int32_t fieldValue, bool* ok) = 0;

protected:
    // The new whole value of a variable-bit write over the current one.
    static int32_t WithField(const VarBitType& varbit, const VarValue& current, int32_t fieldValue, bool* ok);
    // The value held for the variable in `values` (by variable id), else its
    // default; the undefined value for no variable.
    static const VarValue& HeldOrDefault(const std::unordered_map<int32_t, VarValue>& values,
                                         const shared_ptr<VarType>& var);
};

// Values kept by variable id; empty when made.
class VarContainerSparse final : public VarDomain {
public:
    const VarValue& GetVarValue(const shared_ptr<VarType>& var) const override;
    void SetVarValue(const shared_ptr<VarType>& var, const VarValue& value) override;
    void SetVarBitValue(const shared_ptr<VarBitType>& varbit, int32_t fieldValue, bool* ok) override;

    void SetVarValueByID(int32_t id, VarValue value) { m_values[id] = std::move(value); }
    // Undefined when nothing is stored under the id.
    VarValue GetVarValueByID(int32_t id) const {
        const auto found = m_values.find(id);
        return found != m_values.end() ? found->second : VarValue();
    }
    void Clear() { m_values.clear(); }
    const std::unordered_map<int32_t, VarValue>& GetValues() const { return m_values; }

private:
    std::unordered_map<int32_t, VarValue> m_values;
};

}  // namespace tvk::game
