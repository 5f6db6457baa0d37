// Server messages of any type and payload through the client's game loop, as
// the connection queues them: a payload short of its fields is dropped, any
// other applied; nothing stops the client, and a session that a message
// ended is started again for the next.
#include <cstdint>
#include <memory>
#include <string_view>

#include "fuzz_input.h"
#include "quellclient/client/client.h"
#include "quellclient/connection/server_connection.h"
#include "quellclient/quell_client.h"
#include "quellmark/clientlib/app/application_context.h"
#include "quellmark/torvik3/shared/server_prot.h"

namespace {

// An address the server asks to open on a trusted host would start the
// desktop's browser: the fuzzed client's context opens nothing.
class NoBrowserContext : public tvk::quellmark::DesktopApplicationContext {
public:
    using DesktopApplicationContext::DesktopApplicationContext;
    bool OpenURL(const std::string&, bool) override { return false; }
};

tvk::quellmark::Client& GameClient() {
    static std::unique_ptr<tvk::QuellClient> app = [] {
        auto made = std::make_unique<tvk::QuellClient>();
        tvk::quellmark::javapal::RadiZeved::m_pApplicationContext =
            tvk::make_shared<NoBrowserContext>(made->GetSteamSDK());
        return made;
    }();
    return app->GetClient();
}

void StartSession(tvk::quellmark::Client& client) {
    client.GetOrCreateGameConnection().BeginGameSession({1, 2, 3, 4});
    client.SetMainState(tvk::quellmark::STATE_GAME);
    client.ResetIdleTimeRemaining();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using tvk::quellmark::shared::ServerMessage;
    using tvk::quellmark::shared::ServerProt;
    tvk::fuzz::FuzzInput in(data, size);
    tvk::quellmark::Client& client = GameClient();
    StartSession(client);
    while (!in.Empty()) {
        const int32_t type = static_cast<int32_t>(in.Choice(ServerProt::NUM_PROT_IDS));
        const std::string_view payload = in.Block();
        client.GetOrCreateGameConnection().QueueServerMessage(ServerMessage(
            type, tvk::quellmark::core::SuperPacket(reinterpret_cast<const unsigned char*>(payload.data()),
                                                    payload.size())));
        client.GameLoop();
        client.GetOrCreateGameConnection().TakeOutgoingMessages();
        if (client.GetMainState() != tvk::quellmark::STATE_GAME) StartSession(client);
    }
    return 0;
}
