// The client's per-account data and its hiscores replies.
#include <string>

#include "logger/logger.h"
#include "quellclient/chat/chat_history.h"
#include "quellclient/client/client.h"
#include "quellclient/clientvars/client_var_values.h"
#include "quellclient/hiscores/hiscores_manager.h"
#include "quellclient/social/friend_system.h"
#include "quellmark/clientlib/cache/vovo_vodur3_cache.h"
#include "quellmark/vd2lib/social/clan_channel.h"
#include "quellmark/vd2lib/social/friend_chat_channel.h"
#include "tvl/diagnostics/error_capture.h"

namespace tvk::quellmark {

void Client::InitAndLoadPerAccountData(int64_t accountId) {
    // The id names a folder: only its decimal digits may reach the path.
    VovoVodur3Cache::SetLoggedInAccountId(std::to_string(accountId));
    VovoVodur3Cache::CreateCache();
    highlight::HighlightManager& highlights = m_worldEffects.GetHighlightManager();
    highlights.ResetAll();
    highlights.LoadFromFiles();
    m_accountData.m_lootTracker.Init();
    if (m_accountData.m_clientVarValues) {
        m_accountData.m_clientVarValues->ResetForNewLogin();
        m_accountData.m_clientVarValues->LoadPermVars();
    }
    if (m_accountData.m_objTags != nullptr) {
        m_accountData.m_objTags->ResetAll();
        m_accountData.m_objTags->LoadTags();
    }
}

void Client::SavePermClientVars() {
    if (m_accountData.m_clientVarValues && m_accountData.m_clientVarValues->ArePermVarsModified())
        m_accountData.m_clientVarValues->SavePermVars();
}

// A reply that cannot be read leaves the lookup in its error state and is
// logged; the connection goes on (the next lookup starts afresh).
void Client::UnpackHiscoresPacket(core::SuperPacket& packet) {
    if (m_chatState.m_hiscoresManager == nullptr) {
        // Nothing asked for it before initialisation finished.
        LOG_WARN("Hiscores reply before the client finished initialising: dropped");
        return;
    }
    ErrorCapture capture(true);
    m_chatState.m_hiscoresManager->UnpackHiscoresPacket(packet, capture);
    if (capture.IsRaised() && !capture.Messages().empty())
        LOG_WARN("Hiscores reply: %s", capture.Messages().front().c_str());
}

}  // namespace tvk::quellmark
