#pragma once
// The engine's table of script variable types: the types that config records
// name values by, each with a numeric id, a one-byte key character, a storage
// kind and a default value. Built after the storage kinds and freed before
// them; read-only in between.
#include <cstdint>
#include <map>

#include "game/marrow5/config/var_value.h"
#include "game/marrow5/vars/base_var_type.h"

namespace tvk::game {

class ScriptVarType {
public:
    ScriptVarType(uint32_t id, uint8_t key, const BaseVarType* baseType, VarValue defaultValue)
        : m_id(id), m_key(key), m_baseType(baseType), m_defaultValue(std::move(defaultValue)) {}

    uint32_t GetID() const { return m_id; }
    uint8_t GetKey() const { return m_key; }
    const BaseVarType* GetBaseVarType() const { return m_baseType; }
    const VarValue& GetDefaultValue() const { return m_defaultValue; }

    static void Initialise();
    static void Destroy();
    // Null for an id or key without an entry (or before Initialise).
    static const ScriptVarType* GetByID(uint32_t id);
    static const ScriptVarType* GetByChar(uint8_t key);

    static std::map<uint32_t, const ScriptVarType*> LOOKUP_MAP;
    static std::map<uint8_t, const ScriptVarType*> CHAR_LOOKUP_MAP;

    static const ScriptVarType* INT;
    static const ScriptVarType* BOOLEAN;
    static const ScriptVarType* STRING;
    static const ScriptVarType* LONG;
    static const ScriptVarType* CLANHASH;
    static const ScriptVarType* COORDFINE;
    static const ScriptVarType* TELEMETRY_INTERVAL;
    static const ScriptVarType* WORLD_AREA;

private:
    uint32_t m_id;
    uint8_t m_key;
    const BaseVarType* m_baseType;
    VarValue m_defaultValue;
};

}  // namespace tvk::game
