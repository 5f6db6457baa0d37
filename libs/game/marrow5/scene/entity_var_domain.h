#pragma once
// The variables of one scene entity (an NPC's, for one), kept by variable id
// in a sparse store; the entity it belongs to is not owned.
#include <cstdint>

#include "game/marrow5/vars/var_domain.h"

namespace tvk::game {

class Entity;

class EntityVarDomain final : public VarDomain {
public:
    explicit EntityVarDomain(Entity* entity) : m_entity(entity) {}

    const VarValue& GetVarValue(const shared_ptr<VarType>& var) const override { return m_values.GetVarValue(var); }
    void SetVarValue(const shared_ptr<VarType>& var, const VarValue& value) override {
        m_values.SetVarValue(var, value);
    }
    int32_t GetVarBitValue(const shared_ptr<VarBitType>& varbit) const override {
        return m_values.GetVarBitValue(varbit);
    }
    void SetVarBitValue(const shared_ptr<VarBitType>& varbit, int32_t fieldValue, bool* ok) override {
        m_values.SetVarBitValue(varbit, fieldValue, ok);
    }

    Entity* GetEntity() const { return m_entity; }
    VarContainerSparse& GetValues() { return m_values; }
    const VarContainerSparse& GetValues() const { return m_values; }

private:
    Entity* m_entity;
    VarContainerSparse m_values;
};

}  // namespace tvk::game
