#pragma once
// Where game variables live and how long: the seven variable domains (each
// with the config group of its variable records and its rule for default
// values) and the lifetimes and transmit levels variable records name. The
// stores of values are in var_domain.h.
#include <cstdint>
#include <map>

#include "game/marrow5/config/cask_config_group.h"
#include "game/marrow5/config/var_value.h"
#include "game/marrow5/vars/var_domain.h"

namespace tvk::game {

class VarType;

class VarDomainType {
public:
    VarDomainType(uint32_t id, const CaskConfigGroup* group) : m_id(id), m_group(group) {}
    virtual ~VarDomainType() = default;
    uint32_t GetID() const { return m_id; }
    const CaskConfigGroup* GetConfigGroup() const { return m_group; }
    // The value a variable of this domain has when nothing set it.
    virtual const VarValue& GetDefaultValue(const VarType& var) const;

    static void Initialise();
    static void Destroy();
    // Null for an unknown id.
    static const VarDomainType* GetByID(uint32_t id);

    static std::map<uint32_t, const VarDomainType*> LOOKUP_MAP;
    static const VarDomainType* PLAYER;
    static const VarDomainType* NPC;
    static const VarDomainType* CLIENT;
    static const VarDomainType* OBJECT;
    static const VarDomainType* CLAN;
    static const VarDomainType* CLAN_SETTING;
    static const VarDomainType* PLAYER_GROUP;

private:
    uint32_t m_id;
    const CaskConfigGroup* m_group;
};

// Named (id, name) values; an id of 3 or more is a programming error.
struct VarLifetime {
    static constexpr uint32_t ENUM_SIZE = 3;
    uint32_t id;
    const char* name;
    static const VarLifetime TEMPORARY;
    static const VarLifetime PERMANENT;
    static const VarLifetime SERVERPERMANENT;
    static const VarLifetime* GetByID(uint32_t id);
};

struct VarTransmitLevel {
    static constexpr uint32_t ENUM_SIZE = 3;
    uint32_t id;
    const char* name;
    static const VarTransmitLevel NEVER;
    static const VarTransmitLevel ON_SET_DIFFERENT;
    static const VarTransmitLevel ON_SET_ALWAYS;
    static const VarTransmitLevel* GetByID(uint32_t id);
};

}  // namespace tvk::game
