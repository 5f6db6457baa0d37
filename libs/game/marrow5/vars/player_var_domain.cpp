/*
 * Keeps a client and a server value for each variable and decides when the server's replaces the
 * client's. Local changes write the client map and start a delay; server changes write only the
 * server map and mark the variable in m_pending. Service later copies a due server value across,
 * so nothing from the server becomes readable without it.
 */
#include "game/marrow5/vars/player_var_domain.h"

#include <vector>

#include "game/marrow5/config/config_provider.h"
#include "game/marrow5/types/quest_type.h"
#include "hal/time/frame_time.h"

namespace tvk::game {

PlayerVarDomain::PlayerVarDomain() {
    // Room to avoid early rehashing, not a limit.
    m_serverValues.reserve(2048);
    m_clientValues.reserve(2048);
    m_pending.reserve(128);
}

const VarValue& PlayerVarDomain::GetVarValue(const shared_ptr<VarType>& var) const {
    return HeldOrDefault(m_clientValues, var);
}

void PlayerVarDomain::SetVarValue(const shared_ptr<VarType>& var, const VarValue& value) {
    if (!var) return;
    const int32_t id = var->GetMyID();
    m_clientValues[id] = value;
    m_totalQuestPoints = -1;
    // The whole entry is replaced, which also clears serverValueWaiting: a server value received
    // earlier stays stored but is not applied unless the server sends again.
    m_pending[id] = DelayedVariable{FrameTime::GetCurrentTimeMS() + m_confirmationDelay, false};
}

void PlayerVarDomain::SetVarBitValue(const shared_ptr<VarBitType>& varbit, int32_t fieldValue, bool* ok) {
    if (!varbit || !varbit->GetBaseVar()) {
        if (ok != nullptr) *ok = false;
        return;
    }
    const shared_ptr<VarType>& base = varbit->GetBaseVar();
    // Stored also when refused, so that the delay starts again.
    SetVarValue(base, VarValue(WithField(*varbit, GetVarValue(base), fieldValue, ok)));
}

void PlayerVarDomain::SetVarValueFromServer(const shared_ptr<VarType>& var, const VarValue& value) {
    if (!var) return;
    const int32_t id = var->GetMyID();
    m_serverValues[id] = value;
    const auto found = m_pending.find(id);
    if (found == m_pending.end()) {
        // Time 1 is already past on a running clock, so the next Service finds it due.
        m_pending.emplace(id, DelayedVariable{m_immediateTime, true});
        return;
    }
    DelayedVariable& entry = found->second;
    // A local change is waiting: the server's value waits the delay from
    // now. A server value already waiting keeps its time.
    if (entry.dueTime != m_immediateTime && !entry.serverValueWaiting) {
        // With a local change at 1000 the entry is due at 1500. A server value at 1200 moves that
        // to 1700; another at 1400 only replaces the stored value.
        entry.dueTime = FrameTime::GetCurrentTimeMS() + m_confirmationDelay;
        entry.serverValueWaiting = true;
    }
}

void PlayerVarDomain::SetVarBitValueFromServer(const shared_ptr<VarBitType>& varbit, int32_t fieldValue) {
    if (!varbit || !varbit->GetBaseVar()) return;
    const shared_ptr<VarType>& base = varbit->GetBaseVar();
    VarValue& server = m_serverValues[base->GetMyID()];
    // A first field update starts from the variable's default, so the bits outside the field are
    // defined.
    if (server.IsUndefined()) server = base->GetDefaultValue();
    // Built on the server's copy, not the client's, so local predictions do not leak into it.
    const int32_t whole = WithField(*varbit, server, fieldValue, nullptr);
    SetVarValueFromServer(base, VarValue(whole));
}

int32_t PlayerVarDomain::Service() {
    const uint64_t now = FrameTime::GetCurrentTimeMS();
    std::vector<int32_t> dropped;
    int32_t applied = -1;
    for (const auto& [id, entry] : m_pending) {
        // A variable with no record (yet) is kept until it has one.
        if (m_configProvider == nullptr || !m_configProvider->GetVarType(VarDomainType::PLAYER, id)) continue;
        // An entry due exactly now waits for a later call.
        if (entry.dueTime >= now) continue;
        dropped.push_back(id);
        // A local change that expires with no server value is just dropped, and the client keeps
        // its value.
        if (entry.serverValueWaiting) {
            applied = id;
            break;
        }
    }
    // Erased after the loop, because erasing inside it would invalidate the iterator in use.
    for (const int32_t id : dropped) m_pending.erase(id);
    if (applied != -1) {
        m_clientValues[applied] = m_serverValues[applied];
        m_totalQuestPoints = -1;
    }
    return applied;
}

void PlayerVarDomain::Reset() {
    m_serverValues.clear();
    m_clientValues.clear();
    m_pending.clear();
    m_totalQuestPoints = -1;
}

int32_t PlayerVarDomain::GetTotalQuestPoints() {
    if (m_totalQuestPoints != -1) return m_totalQuestPoints;
    if (m_configProvider == nullptr) return 0;
    auto* quests = static_cast<QuestTypeList*>(m_configProvider->GetList(CaskConfigGroup::QUESTTYPE));
    if (quests == nullptr) return 0;
    int32_t total = 0;
    bool complete = true;
    const uint32_t count = quests->GetMaxEntryIndex();
    for (uint32_t id = 0; id < count; ++id) {
        const DataStatus* status = nullptr;
        const shared_ptr<QuestType>& quest = quests->List(int(id), &status);
        if (status == &DataStatus::NOTLOADED) complete = false;
        if (quest && quest->FinishedQuest(*this)) total += quest->GetQuestPoints();
    }
    // An incomplete sum is returned but not kept, so the next call counts again.
    if (complete) m_totalQuestPoints = total;
    return total;
}

}  // namespace tvk::game
