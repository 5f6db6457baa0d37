#pragma once
// Variable records and variable-bit records of the engine's config system.
// A variable record says what type a variable's values have, how long they
// live and when a change is sent; a variable bit names a bit field of one
// integer variable. Each variable domain has its own list of variable
// records; variable bits have one list, which finds base variables through
// the config provider.
#include <cstdint>

#include "game/marrow5/config/base_template_config_type_list.h"
#include "game/marrow5/vars/script_var_type.h"
#include "game/marrow5/vars/var_domain_type.h"
#include "tvl/memory/make_shared_pool.h"

namespace tvk::game {

class ConfigProvider;

class VarType : public ConfigType<VarType> {
public:
    using Pool = MakeSharedPool<VarType, 5504>;
    VarType(BaseConfigTypeList* list, int32_t id);
    ~VarType() override = default;

    const DataStatus* DecodeType(Packet& packet, unsigned int opcode) override;
    void PostDecode() override {}

    const VarDomainType* GetDomain() const { return m_domain; }
    const ScriptVarType* GetDataType() const { return m_dataType; }
    const VarLifetime* GetLifetime() const { return m_lifetime; }
    const VarTransmitLevel* GetTransmitLevel() const { return m_transmitLevel; }
    bool LegacyDefaultValue() const { return m_legacyDefault; }
    // The domain's default for this variable; undefined without a domain.
    const VarValue& GetDefaultValue() const;

protected:
    const VarDomainType* m_domain;
    const ScriptVarType* m_dataType = nullptr;
    const VarLifetime* m_lifetime = &VarLifetime::TEMPORARY;
    const VarTransmitLevel* m_transmitLevel = &VarTransmitLevel::NEVER;
    uint32_t m_opcode110 = 0;
    bool m_legacyDefault = true;
};

class VarBitType : public ConfigType<VarBitType> {
public:
    using Pool = MakeSharedPool<VarBitType, 2048>;
    VarBitType(BaseConfigTypeList* list, int32_t id) : ConfigType<VarBitType>(list, id) {}

    // NOTLOADED while the base variable's record is not to be had yet.
    const DataStatus* DecodeType(Packet& packet, unsigned int opcode) override;
    void PostDecode() override {}

    const shared_ptr<VarType>& GetBaseVar() const { return m_baseVar; }
    int32_t GetLowBit() const { return m_lowBit; }
    int32_t GetHighBit() const { return m_highBit; }
    uint32_t GetVarBitMask() const;
    int32_t GetVarBitValue(int32_t value) const;
    // The whole value with the field replaced; a field value outside the
    // mask is refused (warning, *ok false) and the value returned unchanged.
    int32_t SetVarBitValue(int32_t value, int32_t fieldValue, bool* ok) const;

private:
    shared_ptr<VarType> m_baseVar;
    int32_t m_lowBit = 0;
    int32_t m_highBit = 0;
};

// The empty records that lookups hand out when they find nothing.
extern const shared_ptr<VarType> NullVarType;
extern const shared_ptr<VarBitType> NullVarBitType;

class VarTypeList final : public BaseTemplateConfigTypeList<VarType> {
public:
    VarTypeList(configtype::ConfigTypeListContainerStrategy strategy, const ModeGame* modeGame,
                const Language* language, CaskResourceProvider& provider, const CaskConfigGroup* group,
                const VarDomainType* domain);
    const VarDomainType* GetDomain() const { return m_domain; }
    const VarDomainType* GetVarDomain() const override { return m_domain; }

    // A variable's id (two bytes) and its value in its data type's own
    // encoding. False when the list cannot give the variable (unknown, not
    // loaded, no data type) or the value is cut: the value's length is then
    // unknown, so nothing after it can be read.
    bool DecodeVarValue(Packet& packet, shared_ptr<VarType>& type, VarValue& value);
    // The same after the id was read by the caller.
    bool DecodeVarValue(int32_t id, Packet& packet, shared_ptr<VarType>& type, VarValue& value);

private:
    const VarDomainType* m_domain;
};

class VarBitTypeList final : public BaseTemplateConfigTypeList<VarBitType> {
public:
    VarBitTypeList(configtype::ConfigTypeListContainerStrategy strategy, const ModeGame* modeGame,
                   const Language* language, CaskResourceProvider& provider, ConfigProvider* configProvider);
    ConfigProvider* GetConfigProvider() const { return m_configProvider; }

private:
    ConfigProvider* m_configProvider;
};

}  // namespace tvk::game
