#pragma once
// An enum: a typed lookup table from integer keys to values of one script
// variable type, held densely (an array by key) or sparsely (a map), with a
// default string for keys it lacks. The reverse lookup, from a value to the
// keys giving it, is built on first use.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "cask/store/cask_archive.h"
#include "game/marrow5/config/config_type.h"
#include "game/marrow5/config/config_type_list.h"
#include "game/marrow5/vars/script_var_type.h"
#include "tvl/memory/make_shared_pool.h"

namespace tvk::game {

class EnumType final : public ConfigType<EnumType> {
public:
    using Pool = MakeSharedPool<EnumType, 128>;
    using List = ConfigTypeList<EnumType>;
    static constexpr unsigned int LRU_SIZE = 128;
    static const CaskConfigGroup* GetConfigGroup() { return CaskConfigGroup::ENUMTYPE; }
    static const CaskArchiveSettings* GetArchive() { return CaskArchive::CASK_CONFIG_ENUM; }

    EnumType(BaseConfigTypeList* list, int32_t id) : ConfigType<EnumType>(list, id) {}

    const DataStatus* DecodeType(Packet& packet, unsigned int opcode) override;
    void PostDecode() override {}

    const ScriptVarType* GetInputType() const { return m_inputType; }
    const ScriptVarType* GetOutputType() const { return m_outputType; }
    // The value of a key, found or not; an undefined value when not found.
    const VarValue& GetOutputInner(bool& found, int32_t key) const;
    // The value of a key, or the default string.
    const VarValue& GetOutputString(int32_t key) const;
    const VarValue& GetDefaultInt() const { return m_defaultInt; }
    // Points keys at the keys whose value is `value`; false (keys null) when
    // none does.
    bool GetReverseLookup(const std::vector<VarValue>*& keys, const VarValue& value);
    void BuildOptionsReverse();
    int32_t GetEntryCount() const { return m_entryCount; }

private:
    void DecodeMap(Packet& packet, bool strings);
    void DecodeArray(Packet& packet, bool strings);

    const ScriptVarType* m_inputType = nullptr;
    const ScriptVarType* m_outputType = nullptr;
    VarValue m_defaultInt{int32_t(0)};
    VarValue m_defaultString{std::string()};
    std::unordered_map<int32_t, VarValue> m_optionsMap;
    std::vector<VarValue> m_optionsArray;
    int32_t m_entryCount = 0;
    std::unordered_map<VarValue, std::vector<VarValue>, VarValue::Hash> m_reverse;
};

using EnumTypeList = ConfigTypeList<EnumType>;

}  // namespace tvk::game
