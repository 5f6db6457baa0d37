#pragma once
// The logged-in account's own data: its client variables (built from the
// config archive's definitions once loading has them, loaded and saved per
// account), its object tags (made when the client finishes initialising,
// loaded at login and saved at logout), its loot record (opened at login,
// closed at logout), its membership, and the local player's display name.
#include <cstdint>
#include <memory>
#include <string>

#include "quellclient/clientvars/client_var_values.h"
#include "quellclient/loottracker/loot_tracker_save_handler.h"
#include "quellclient/objtags/obj_tag_manager.h"

namespace tvk::quellmark {

class AccountData {
public:
    // Built from the config archive's definitions once loading has them.
    void SetClientVarValues(std::unique_ptr<ClientVarValues> values) { m_clientVarValues = std::move(values); }
    ClientVarValues* GetClientVarValues() const { return m_clientVarValues.get(); }
    int32_t GetMembership() const { return m_membership; }
    void SetMembership(int32_t membership) { m_membership = membership; }
    // None until the client finishes initialising.
    objtags::ObjTagManager* GetObjTags() const { return m_objTags.get(); }
    // A new tag manager in place of any earlier one. The earlier one saves
    // the logged-in account's tags as it goes, and the new one reads them
    // back, so a second initialisation loses none.
    void MakeObjTags();
    loottracker::LootTrackerSaveHandler& GetLootTracker() { return m_lootTracker; }
    const std::string& GetLocalPlayerDisplayName() const { return m_localPlayerDisplayName; }
    void SetLocalPlayerDisplayName(const std::string& name) { m_localPlayerDisplayName = name; }
    // -1 until the first successful login; a logout keeps it.
    int64_t GetAccountId() const { return m_accountId; }
    void SetAccountId(int64_t id) { m_accountId = id; }

private:
    // The client's own code works on these fields directly.
    friend class Client;
    friend class LoginAttempt;
    friend class AssetLoader;

    std::unique_ptr<ClientVarValues> m_clientVarValues;
    std::unique_ptr<objtags::ObjTagManager> m_objTags;
    loottracker::LootTrackerSaveHandler m_lootTracker;
    int32_t m_membership = 0;
    std::string m_localPlayerDisplayName;
    int64_t m_accountId = -1;
};

}  // namespace tvk::quellmark
