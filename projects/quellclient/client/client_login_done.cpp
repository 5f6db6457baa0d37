// What a completed login or reconnection resets in the client's services.
#include <algorithm>
#include <iterator>

#include "quellclient/chat/chat_history.h"
#include "quellclient/client/client.h"
#include "quellclient/clientvars/client_var_values.h"
#include "quellclient/inventory/client_inv_cache.h"
#include "quellclient/loading/classic_store.h"
#include "quellmark/torvik3/cask/cask_loader.h"
#include "quellclient/scene/receive_player_positions.h"
#include "quellclient/social/friend_system.h"
#include "quellclient/titlescreen/title_screen.h"
#include "quellmark/torvik3/core/utils/safe_time.h"

namespace tvk::quellmark {

namespace {
// A session that ended longer ago than this starts with an empty chat.
constexpr int64_t CHAT_KEPT_AFTER_LOGOUT_MS = 900000;
}  // namespace

void Client::LoginDone() {
    // What the login box says should it be drawn before the game takes over.
    TitleScreen::LoginMes("Success!", "Login completed", "but logindone isn't implemented yet");
    // The developer quick-login remembers a password login that worked.
    LoginManager* const manager = m_loginAttempt.GetLoginManager();
    if (manager && !TitleScreen::m_loginUser.empty() && !TitleScreen::m_loginPass.empty())
        manager->SaveDevCredentialsToFile();
    InitAndLoadPerAccountData(m_loginAttempt.m_accountStorageId);
    // Groups given up after failed checks get a fresh chance with a new login.
    if (torvik3::CaskLoader* loader = m_assetLoader.GetClassicStore().GetCaskLoader()) loader->ForgetGivenUpGroups();
    // The credential served its login; the title screen prepares the next.
    if (manager) manager->ResetLoginCredentials();
    m_gameSession.SetExpectedDisconnectTicks(0);
    ResetIdleTimeRemaining();
    m_inputHandler.ResetOnLogin();
    ChatHistory::SetTimestampMode(0);
    // The history goes after a long absence, and when the player was last
    // where other players' chat is held back.
    if ((m_loginAttempt.m_logoutTimeMillis != -1 &&
         m_loginAttempt.m_logoutTimeMillis < m_loginAttempt.m_loginStartTime - CHAT_KEPT_AFTER_LOGOUT_MS) ||
        m_playerTable.IsSpecialArea())
        ChatHistory::ResetHistory();
    // A new session starts with no players and no appearances kept.
    ReceivePlayerPositions::Reset();
    m_playerTable.ResetPlayers();
    m_socialLists.GetFriendSystem().Reset();
    // The server sets the right-click options on players again.
    m_minimenu.ResetOnLogin();
    m_actionState.ResetItemSelection();
    if (m_accountData.m_clientVarValues) m_accountData.m_clientVarValues->ResetTempVars();
    // The server opens the interfaces and sends every inventory again.
    m_interfaceTree.CloseAllSubinterfaces();
    ClientInvCache::DeleteAll();
    m_screenAreas.RedrawAll();
    m_windowLayout.SendWindowMode();
    // A later out-of-date reply may reload the configs again.
    m_loginAttempt.m_configsReloaded = false;
}

void Client::ReconnectDone() {
    ClientInvCache::DeleteAll();
    m_mainStates.SetMainState(STATE_GAME);
    m_windowLayout.SendWindowMode();
}

}  // namespace tvk::quellmark
