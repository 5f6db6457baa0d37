#pragma once
// The player's variables with client-side prediction. A local change is
// read at once and hides the server's value for the confirmation delay
// after the last local change; a server value that arrives meanwhile is
// applied once that delay has passed, and one that arrives with nothing
// pending is applied by the next Service. The owner sets the config
// provider (a variable whose record is gone stays pending) and calls
// Service each frame until it returns -1. Times are the frame clock's
// milliseconds. Not locked: one thread uses it.
#include <cstdint>
#include <unordered_map>

#include "game/marrow5/vars/var_domain.h"

namespace tvk::game {

class ConfigProvider;

class PlayerVarDomain final : public VarDomain {
public:
    struct DelayedVariable {
        uint64_t dueTime = 0;
        bool serverValueWaiting = false;
    };

    PlayerVarDomain();

    void SetConfigProvider(const ConfigProvider* provider) { m_configProvider = provider; }
    const ConfigProvider* GetConfigProvider() const { return m_configProvider; }

    // The client value; server values are never read here.
    const VarValue& GetVarValue(const shared_ptr<VarType>& var) const override;
    // A local change.
    void SetVarValue(const shared_ptr<VarType>& var, const VarValue& value) override;
    void SetVarBitValue(const shared_ptr<VarBitType>& varbit, int32_t fieldValue, bool* ok) override;
    void SetVarValueFromServer(const shared_ptr<VarType>& var, const VarValue& value);
    void SetVarBitValueFromServer(const shared_ptr<VarBitType>& varbit, int32_t fieldValue);

    // Applies at most one confirmed server value and returns its variable
    // id; -1 when none is due.
    int32_t Service();
    void Reset();
    // The quest points of every finished quest, cached until a variable
    // changes. A quest record not loaded yet counts nothing and keeps the
    // sum from being cached.
    int32_t GetTotalQuestPoints();

    uint64_t GetConfirmationDelay() const { return m_confirmationDelay; }
    bool IsPending(int32_t id) const { return m_pending.count(id) != 0; }
    size_t GetPendingCount() const { return m_pending.size(); }

private:
    static constexpr uint64_t IMMEDIATE_TIME = 1;

    uint64_t m_immediateTime = IMMEDIATE_TIME;
    uint64_t m_confirmationDelay = 500;
    const ConfigProvider* m_configProvider = nullptr;
    std::unordered_map<int32_t, VarValue> m_serverValues;
    std::unordered_map<int32_t, VarValue> m_clientValues;
    std::unordered_map<int32_t, DelayedVariable> m_pending;
    int32_t m_totalQuestPoints = -1;
};

}  // namespace tvk::game
