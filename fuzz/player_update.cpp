// Player updates as the server sends them, through the client's decoder: a
// login's placement block, then updates (each with its declared size, which
// the fuzzer may get wrong), and appearance blocks on their own. A protocol
// error is reported and the session starts again; nothing reads outside its
// packet and the player table always matches the decoder's lists.
#include "fuzz_registry.h"
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "fuzz_input.h"
#include "game/shared/chat/word_pack.h"
#include "quellclient/client/client.h"
#include "quellclient/quell_client.h"
#include "quellclient/scene/client_player.h"
#include "quellclient/scene/receive_player_positions.h"

namespace {

using tvk::quellmark::Client;
using tvk::quellmark::ReceivePlayerPositions;

Client& GameClient() {
    static std::unique_ptr<tvk::QuellClient> app = [] {
        auto made = std::make_unique<tvk::QuellClient>();
        const std::vector<unsigned char> lengths(256, 8);
        tvk::BucketPacket table(lengths.data(), lengths.size());
        made->GetClient().GetAssetLoader().GetAssets().SetWordPackForTesting(std::make_unique<tvk::game::WordPack>(table));
        made->GetClient().GetBuildArea().SetCentreZoneForTesting(400, 400);
        return made;
    }();
    return app->GetClient();
}

tvk::quellmark::core::SuperPacket Packet(std::string_view bytes) {
    return tvk::quellmark::core::SuperPacket(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

bool StartSession(Client& client, std::string_view login) {
    ReceivePlayerPositions::Reset();
    client.GetPlayerTable().ResetPlayers();
    client.GetPlayerTable().SetLocalPlayer(1);
    tvk::quellmark::core::SuperPacket packet = Packet(login);
    return ReceivePlayerPositions::GetAbsolutePlayerPositions(client, packet);
}

void CheckTable(Client& client) {
    int32_t players = 0;
    for (int32_t i = 0; i < tvk::quellmark::PlayerTable::MAX_PLAYERS; ++i) players += client.GetPlayerTable().GetPlayer(i) != nullptr ? 1 : 0;
    FUZZ_CHECK(players == ReceivePlayerPositions::m_lastNum);
}

}  // namespace

TVK_FUZZ_TARGET(player_update) {
    tvk::fuzz::FuzzInput in(data, size);
    Client& client = GameClient();
    client.GetConfigDocument().SetServerMajorVersion(in.Choice(2) == 0 ? 212 : 216);
    // The placement block is a little over 4600 bytes.
    if (!StartSession(client, in.Bytes(in.U16() % 5000))) return 0;
    while (!in.Empty()) {
        const uint32_t kind = in.Choice(3);
        const std::string_view bytes = in.Bytes(in.U16() % 2048);
        if (kind == 2) {
            tvk::quellmark::GamePacket block(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
            tvk::quellmark::ClientPlayer player;
            player.SetAppearance(block, client.GetPlayerTable().GetAppearanceRules());
            FUZZ_CHECK(block.GetPos() <= block.GetSize());
            continue;
        }
        tvk::quellmark::core::SuperPacket packet = Packet(bytes);
        const int32_t declared = kind == 0 ? int32_t(bytes.size()) : int32_t(in.U16());
        if (!ReceivePlayerPositions::GetPlayerInfo(client, packet, declared)) return 0;
        FUZZ_CHECK(packet.GetPos() <= packet.GetSize());
        CheckTable(client);
    }
    return 0;
}
