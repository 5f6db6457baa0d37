#pragma once
// A parameter type: the script variable type of one parameter id's values,
// the value a record has when its parameter map lacks it, and whether item
// records drop it from their maps after decoding.
#include <cstdint>
#include <string>

#include "cask/store/cask_archive.h"
#include "game/marrow5/config/config_type.h"
#include "game/marrow5/config/config_type_list.h"
#include "game/marrow5/vars/script_var_type.h"
#include "tvl/memory/make_shared_pool.h"

namespace tvk::game {

class ParamType final : public ConfigType<ParamType> {
public:
    using Pool = MakeSharedPool<ParamType, 640>;
    using List = ConfigTypeList<ParamType>;
    static constexpr unsigned int LRU_SIZE = 640;
    static const CaskConfigGroup* GetConfigGroup() { return CaskConfigGroup::PARAMTYPE; }
    static const CaskArchiveSettings* GetArchive() { return CaskArchive::CASK_CONFIG; }

    ParamType(BaseConfigTypeList* list, int32_t id) : ConfigType<ParamType>(list, id) {}

    const DataStatus* DecodeType(Packet& packet, unsigned int opcode) override;
    void PostDecode() override {}

    const ScriptVarType* GetType() const { return m_type; }
    int32_t GetDefaultNumber() const { return m_defaultNumber; }
    const std::string& GetDefaultString() const { return m_defaultString; }
    bool GetAutoDisable() const { return m_autoDisable; }

private:
    const ScriptVarType* m_type = nullptr;
    int32_t m_defaultNumber = 0;
    std::string m_defaultString;
    bool m_autoDisable = true;
};

using ParamTypeList = ConfigTypeList<ParamType>;

}  // namespace tvk::game
