#pragma once
// The game client the message targets drive: made once per process (making
// one costs far more than any input), with a context that opens no browser
// for an address a server message names, and a socketless game session that
// a target starts again whenever a message has ended it.
// The client's clock stands still at the moment the game loop last ran, so a
// message that breaks the protocol takes the lost-connection path to the
// reconnect state, as a playing client would, rather than a logout whose
// title screen costs a hundred times more than any input.
#include <memory>
#include <string>

#include "quellclient/chat/chat_history.h"
#include "quellclient/client/client.h"
#include "quellclient/connection/server_connection.h"
#include "quellclient/quell_client.h"
#include "quellclient/social/friend_system.h"
#include "quellclient/social/social_lists.h"
#include "hal/time/system_timer.h"
#include "quellmark/clientlib/app/application_context.h"
#include "quellmark/clientlib/javapal/radi_zeved.h"
#include "quellmark/torvik3/core/utils/safe_time.h"
#include "quellmark/vd2lib/social/clan_settings.h"
#include "quellmark/vd2lib/social/friend_chat_channel.h"

namespace tvk::fuzz {

class NoBrowserContext : public quellmark::DesktopApplicationContext {
public:
    using DesktopApplicationContext::DesktopApplicationContext;
    bool OpenURL(const std::string&, bool) override { return false; }
};

inline quellmark::Client& FuzzGameClient() {
    static std::unique_ptr<QuellClient> app = [] {
        auto made = std::make_unique<QuellClient>();
        quellmark::javapal::RadiZeved::m_pApplicationContext = tvk::make_shared<NoBrowserContext>(made->GetSteamSDK());
        SystemTimer::SetTimeSourceForTesting(
            [] { return SystemTimer::ConvertMStoNS(uint64_t(quellmark::javapal::RadiZeved::GetLastGameLoopTimeMillis())); });
        quellmark::core::SafeTime::ResetForTesting();
        return made;
    }();
    return app->GetClient();
}

// A dropped session's end report is taken first, then a new session begins
// in the game state.
inline void StartGameSession(quellmark::Client& client) {
    quellmark::ServerConnection& connection = client.GetGameSession().GetOrCreateConnection();
    quellmark::shared::ServerMessage discarded;
    while (connection.GetNextServerMessage(discarded)) {
    }
    connection.BeginGameSession({1, 2, 3, 4});
    client.GetMainStates().SetMainState(quellmark::STATE_GAME);
    client.ResetIdleTimeRemaining();
}

// The chat and social state a login starts from. What an input's messages
// add (chat lines, list entries, channels) is put back after it, so that the
// input frees what it allocated: otherwise libFuzzer runs its leak check
// over the whole client's heap after it.
inline void ForgetChatAndSocialState(quellmark::Client& client) {
    quellmark::ChatHistory::ResetHistory();
    quellmark::SocialLists& social = client.GetSocialLists();
    social.GetFriendSystem().Reset();
    social.SetFriendChatChannel(nullptr);
    social.ClearClanChannels();
    for (int32_t slot = -1; slot < quellmark::SocialLists::CLAN_SLOTS; ++slot) social.HeldClanSettings(slot).reset();
}

}  // namespace tvk::fuzz
