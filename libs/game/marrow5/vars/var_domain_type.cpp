/*
 * Builds the table of variable domains and decides which default a variable reads when no value is
 * held. A variable's domain gets the first say: some domains replace the default of certain types
 * with -1 while the record keeps its legacy flag, and otherwise the type's own default applies.
 * Initialise must run before lookups by id or uses of the named pointers, and the domains it makes
 * live until Destroy. Lifetimes and transmit levels are constant tables that need no such setup.
 */
#include "game/marrow5/vars/var_domain_type.h"

#include <memory>
#include <vector>

#include "core/assert.h"
#include "game/marrow5/vars/script_var_type.h"
#include "game/marrow5/vars/var_type.h"

namespace tvk::game {

namespace {

// A record that named no type, or an unknown one, has a null data type and gets the undefined
// value.
const VarValue& TypeDefault(const VarType& var) {
    static const VarValue kUndefined;
    return var.GetDataType() != nullptr ? var.GetDataType()->GetDefaultValue() : kUndefined;
}

// Player and NPC variables: a boolean with the legacy default reads -1.
// Client variables: the same for booleans and plain integers.
class VarDomainTypeLegacy final : public VarDomainType {
public:
    VarDomainTypeLegacy(uint32_t id, const CaskConfigGroup* group, bool alsoInt)
        : VarDomainType(id, group), m_alsoInt(alsoInt) {}
    const VarValue& GetDefaultValue(const VarType& var) const override {
        const ScriptVarType* type = var.GetDataType();
        // The null check matters: before the script types are built BOOLEAN and INT are null too,
        // and a variable without a type would match them.
        const bool legacyKind = type != nullptr && (type == ScriptVarType::BOOLEAN || (m_alsoInt && type == ScriptVarType::INT));
        // Both arms are const VarValue lvalues, so the caller gets a reference to a lasting object
        // and not to a temporary. The -1 lives in the domain and is gone after Destroy.
        return var.LegacyDefaultValue() && legacyKind ? m_legacyDefault : TypeDefault(var);
    }

private:
    bool m_alsoInt;
    VarValue m_legacyDefault{int32_t(-1)};
};

// Owning, so that domains still built at exit are freed with it.
std::vector<std::unique_ptr<VarDomainType>>& Domains() {
    static std::vector<std::unique_ptr<VarDomainType>> domains;
    return domains;
}

}  // namespace

const VarValue& VarDomainType::GetDefaultValue(const VarType& var) const { return TypeDefault(var); }

std::map<uint32_t, const VarDomainType*> VarDomainType::LOOKUP_MAP;
const VarDomainType* VarDomainType::PLAYER = nullptr;
const VarDomainType* VarDomainType::NPC = nullptr;
const VarDomainType* VarDomainType::CLIENT = nullptr;
const VarDomainType* VarDomainType::OBJECT = nullptr;
const VarDomainType* VarDomainType::CLAN = nullptr;
const VarDomainType* VarDomainType::CLAN_SETTING = nullptr;
const VarDomainType* VarDomainType::PLAYER_GROUP = nullptr;

void VarDomainType::Initialise() {
    // A repeated call keeps the existing domains, so pointers already handed out stay valid. After
    // Destroy the list is empty and a new call builds them afresh.
    if (!Domains().empty()) return;
    auto add = [](VarDomainType* domain) {
        Domains().emplace_back(domain);
        LOOKUP_MAP.emplace(domain->GetID(), domain);
        return domain;
    };
    PLAYER = add(new VarDomainTypeLegacy(0, CaskConfigGroup::VAR_PLAYER, false));
    NPC = add(new VarDomainTypeLegacy(1, CaskConfigGroup::VAR_NPC, false));
    // Only client variables pass true: an INT with the legacy flag reads -1 here, but 0 as a
    // player or NPC variable.
    CLIENT = add(new VarDomainTypeLegacy(2, CaskConfigGroup::VAR_CLIENT, true));
    OBJECT = add(new VarDomainType(5, CaskConfigGroup::VAR_OBJECT));
    CLAN = add(new VarDomainType(6, CaskConfigGroup::VAR_CLAN));
    CLAN_SETTING = add(new VarDomainType(7, CaskConfigGroup::VAR_CLAN_SETTING));
    PLAYER_GROUP = add(new VarDomainType(9, CaskConfigGroup::VAR_PLAYER_GROUP));
}

void VarDomainType::Destroy() {
    // The map holds plain pointers to what Domains owns, so it is emptied before the objects are
    // freed.
    LOOKUP_MAP.clear();
    Domains().clear();
    // Leaves null rather than dangling pointers to the freed domains.
    PLAYER = NPC = CLIENT = OBJECT = CLAN = CLAN_SETTING = PLAYER_GROUP = nullptr;
}

const VarDomainType* VarDomainType::GetByID(uint32_t id) {
    const auto found = LOOKUP_MAP.find(id);
    return found != LOOKUP_MAP.end() ? found->second : nullptr;
}

const VarLifetime VarLifetime::TEMPORARY{0, "temporary"};
const VarLifetime VarLifetime::PERMANENT{1, "permanent"};
const VarLifetime VarLifetime::SERVERPERMANENT{2, "serverpermanent"};

const VarLifetime* VarLifetime::GetByID(uint32_t id) {
    // Indexed by id, so the order must match the ids given above.
    static const VarLifetime* const kAll[ENUM_SIZE] = {&TEMPORARY, &PERMANENT, &SERVERPERMANENT};
    TVK_ASSERT_MSG(id < ENUM_SIZE, "VarLifetime: Invalid VarLifetime ID requested");
    // The range is tested again after the assert, so that execution that continues past it gets
    // null instead of reading beyond the array.
    return id < ENUM_SIZE ? kAll[id] : nullptr;
}

const VarTransmitLevel VarTransmitLevel::NEVER{0, "never"};
const VarTransmitLevel VarTransmitLevel::ON_SET_DIFFERENT{1, "onsetdiff"};
const VarTransmitLevel VarTransmitLevel::ON_SET_ALWAYS{2, "onsetalways"};

const VarTransmitLevel* VarTransmitLevel::GetByID(uint32_t id) {
    static const VarTransmitLevel* const kAll[ENUM_SIZE] = {&NEVER, &ON_SET_DIFFERENT, &ON_SET_ALWAYS};
    // As for lifetimes, an unknown id asserts, so ids from records need checking before they get
    // here.
    TVK_ASSERT_MSG(id < ENUM_SIZE, "VarTransmitLevel: Invalid VarTransmitLevel ID requested");
    return id < ENUM_SIZE ? kAll[id] : nullptr;
}

}  // namespace tvk::game
