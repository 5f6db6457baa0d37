// The server messages whose payload the dispatcher's own handlers read as
// they apply it (logouts and transfers, addresses, the identifier, the stock
// market, the minimap, site settings, pings, clan variables, stats, energy,
// weight, the reboot timer, camera modes and keys): one message a step, the
// first byte picking the type, straight through the dispatcher. The client
// is made once per process; a message that ends the session ends the input,
// which starts the session again before it returns.
#include "fuzz_registry.h"
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "fuzz_game_client.h"
#include "fuzz_input.h"
#include "quellclient/messages/server_message_dispatch.h"
#include "quellmark/torvik3/shared/server_prot.h"

namespace {

// The types by their table names, looked up once.
const std::vector<int32_t>& InlineTypes() {
    static const std::vector<int32_t> types = [] {
        static const char* const kNames[] = {
            "LOGOUT_WITHREASON", "LOGOUT_TRANSFER",   "URL_OPEN",        "UPDATE_UID192",
            "UPDATE_STOCKMARKET_OFFERS", "UPDATE_STOCKMARKET_SLOT", "MINIMAP_TOGGLE", "UPDATE_SITESETTINGS",
            "SEND_PING",         "VARCLAN",           "VARCLAN_ENABLE",  "VARCLAN_DISABLE",
            "UPDATE_STAT",       "UPDATE_INV_STOP_TRANSMIT", "UPDATE_RUN_ENERGY", "UPDATE_RUN_WEIGHT",
            "UPDATE_REBOOT_TIMER", "CAM_SETMODE",     "CAM_FREECAM_KEY",
        };
        std::vector<int32_t> found;
        for (int32_t type = 0; type < tvk::quellmark::shared::ServerProt::NUM_PROT_IDS; ++type) {
            for (const char* name : kNames) {
                if (std::strcmp(tvk::quellmark::messages::ServerMessageLabel(type), name) == 0) found.push_back(type);
            }
        }
        FUZZ_CHECK(found.size() == std::size(kNames));
        return found;
    }();
    return types;
}

}  // namespace

TVK_FUZZ_TARGET(inline_server_messages) {
    tvk::fuzz::FuzzInput in(data, size);
    tvk::quellmark::Client& client = tvk::fuzz::FuzzGameClient();
    const std::vector<int32_t>& types = InlineTypes();
    if (client.GetMainStates().GetMainState() != tvk::quellmark::STATE_GAME) tvk::fuzz::StartGameSession(client);
    while (!in.Empty()) {
        const int32_t type = types[in.Choice(uint32_t(types.size()))];
        const std::string_view payload = in.Block();
        tvk::quellmark::shared::ServerMessage message(
            type, tvk::quellmark::core::SuperPacket(reinterpret_cast<const unsigned char*>(payload.data()),
                                                    payload.size()));
        tvk::quellmark::messages::DispatchServerMessage(client, message);
        client.GetGameSession().GetOrCreateConnection().TakeOutgoingMessages();
        // A message that ended the session ends the input: the session after
        // it would start as every input's does, and a logout's title screen
        // costs more than the rest of an input.
        if (client.GetMainStates().GetMainState() != tvk::quellmark::STATE_GAME) break;
    }
    // The title screen a logout opened closes with the new session inside
    // this input: what it allocated is freed again, and libFuzzer, which
    // runs an input a second time to look for a leak when its mallocs
    // outnumber its frees, runs it once.
    if (client.GetMainStates().GetMainState() != tvk::quellmark::STATE_GAME) tvk::fuzz::StartGameSession(client);
    return 0;
}
