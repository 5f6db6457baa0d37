// The small operations server messages use: the camera's yaw target, the end
// of a song told to the server, the friend privacy values and the selection
// of map keys by a predicate that may change the entries.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "file_test_folder.h"
#include "quellclient/client/client.h"
#include "quellclient/connection/server_connection.h"
#include "quellclient/messages/transmit_ring.h"
#include "quellclient/quell_client.h"
#include "quellclient/titlescreen/title_screen.h"
#include "quellmark/torvik3/shared/client_prot.h"
#include "quellmark/vd2lib/social/friend_privacy_utils.h"
#include "tvl/containers/get_keys_if.h"

namespace tvk::quellmark {
namespace {
using shared::ClientProt;

// A full turn is 2048. The result is the wanted yaw shifted by one turn when it lies more than
// half a turn from the current one, so that moving straight towards it goes the short way. It may
// therefore lie outside 0 to 2047.
TEST(ClientMessageSupportTest, WrapYawAngleTakesTheShortWay) {
    struct Case {
        int32_t current;
        int32_t yaw;
        int32_t wrapped;
    };
    // From 10 to 2000 is 1990, more than 1024, so the target becomes 2000 - 2048 = -48. From 2000
    // to 10 it becomes 10 + 2048 = 2058. A distance of exactly 1024 is left alone in both
    // directions; 1025 is the first that shifts.
    const Case cases[] = {
        {10, 2000, -48}, {1000, 2000, 2000}, {2000, 10, 2058}, {0, 1024, 1024},
        {0, 1025, -1023}, {1024, 0, 0}, {1025, 0, 2048}, {500, 500, 500},
    };
    auto app = std::make_unique<QuellClient>();
    for (const Case& c : cases) {
        app->GetClient().GetCameraState().SetCamera({0, 0, 0, 0, c.current});
        EXPECT_EQ(app->GetClient().GetCameraState().WrapYawAngle(c.yaw), c.wrapped) << c.current << " -> " << c.yaw;
    }
}

TEST(ClientMessageSupportTest, SongEndIsToldOnlyWhenItCanBeHeard) {
    struct Case {
        const char* name;
        bool connected;
        int32_t song;
        int32_t volume;
        bool jingle;
        bool sent;
    };
    // The first song id has four different bytes, so the payload check also shows their order.
    // Each later row breaks one condition.
    const Case cases[] = {
        {"audible song", true, 0x01020304, 80, false, true},
        {"song below 0", true, -1, 80, false, false},
        {"music off", true, 5, 0, false, false},
        {"jingle playing", true, 5, 80, true, false},
        {"no connection", false, 5, 80, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto app = std::make_unique<QuellClient>();
        Client& client = app->GetClient();
        if (c.connected) client.GetGameSession().GetOrCreateConnection().BeginGameSession({1, 2, 3, 4});
        client.GetGameOptions().SetMidiVolume(c.volume);
        client.GetSoundSystem().SetJinglePlaying(c.jingle);
        client.GetSoundSystem().OnMidiEnd(c.song);
        std::vector<shared::ClientMessage> sent;
        // The row without a connection has nothing to take messages from; its list stays empty,
        // which is the expected result.
        if (client.GetGameSession().GetConnection() != nullptr)
            sent = client.GetGameSession().GetConnection()->TakeOutgoingMessages();
        ASSERT_EQ(sent.size(), c.sent ? 1u : 0u);
        // The checks below read sent[0], which exists only in rows that send.
        if (!c.sent) continue;
        EXPECT_EQ(sent[0].GetType(), ClientProt::SOUND_SONGEND);
        const uint8_t* data = sent[0].p.GetDataPtr();
        // Skips the message's first byte; what follows is the song id with its highest byte first.
        EXPECT_EQ(std::vector<uint8_t>(data + 1, data + sent[0].p.GetPos()), (std::vector<uint8_t> {1, 2, 3, 4}));
    }
}

TEST(ClientMessageSupportTest, MusicManagersListenerReachesTheClient) {
    auto app = std::make_unique<QuellClient>();
    Client& client = app->GetClient();
    // SongEnded is static and takes no client, so it has to find this one through Instance(). The
    // session and the volume are set because a song end is otherwise not sent.
    ASSERT_EQ(Client::Instance(), &client);
    client.GetGameSession().GetOrCreateConnection().BeginGameSession({1, 2, 3, 4});
    client.GetGameOptions().SetMidiVolume(100);
    SoundSystem::SongEnded(7);
    const std::vector<shared::ClientMessage> sent = client.GetGameSession().GetConnection()->TakeOutgoingMessages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].GetType(), ClientProt::SOUND_SONGEND);
}

TEST(ClientMessageSupportTest, TransmitRingKeepsTheLast32AndCountsEveryPush) {
    TransmitRing ring;
    for (int32_t id = 100; id < 140; ++id) ring.Push(id);
    // The count is the number of pushes, not of ids held, and a push lands at its number modulo
    // 32. Push 39 (id 139) is at index 7, and index 8 still holds push 8 (id 108), the oldest one
    // left.
    EXPECT_EQ(ring.count, 40);
    EXPECT_EQ(ring.ids[0], 132) << "push 32 went back to index 0";
    EXPECT_EQ(ring.ids[7], 139);
    EXPECT_EQ(ring.ids[8], 108);
    // At takes the push number, not the index: 39 wraps to index 7.
    EXPECT_EQ(ring.At(39), 139);
    EXPECT_EQ(ring.At(8), 108);
}

TEST(ClientMessageSupportTest, AuthenticatorModeSendsARememberedPassCode) {
    struct Case {
        int32_t hash;
        bool stored;
        int32_t mode;
    };
    // The code is stored under hash 5, so the rows with hash 0 find none and get mode 2. Only a
    // matching, nonzero hash gives mode 0.
    const Case cases[] = {{0, false, 2}, {0, true, 2}, {5, false, 2}, {5, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.hash << " " << c.stored);
        test::TempFolder folder;
        auto app = std::make_unique<QuellClient>();
        Client& client = app->GetClient();
        client.GetComputerSettings().SetTotpPassCodes(std::make_unique<TotpPassCodes>(Filename(folder.Path().c_str()), nullptr));
        client.GetLoginAttempt().SetLoginManager(std::make_unique<LoginManager>(nullptr));
        client.GetLoginAttempt().GetLoginManager()->SetAuthenticatorUserHash(c.hash);
        if (c.stored) client.GetComputerSettings().GetTotpPassCodes()->PutTotpPassCode(5, 123456);
        client.DeriveTOTPMode(false);
        EXPECT_EQ(client.GetLoginAttempt().GetTOTPMode(), c.mode);
        // A typed code is trusted for later logins when the player ticked it.
        TitleScreen::m_loginTotpRememberUser = true;
        client.DeriveTOTPMode(true);
        EXPECT_EQ(client.GetLoginAttempt().GetTOTPMode(), 1);
        TitleScreen::m_loginTotpRememberUser = false;
        client.DeriveTOTPMode(true);
        EXPECT_EQ(client.GetLoginAttempt().GetTOTPMode(), 3);
        // The flag is static and shared by all clients in the process, so it must not stay false
        // for the next case or test.
        TitleScreen::m_loginTotpRememberUser = true;
    }
}

TEST(ClientMessageSupportTest, FriendPrivacyBySaveValue) {
    // 0 to 2 map to themselves; values outside that range give -1 instead of being clamped.
    const std::pair<int32_t, int32_t> cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, -1}, {-1, -1}, {255, -1}};
    for (const auto& [value, setting] : cases) EXPECT_EQ(vd2lib::FriendPrivacyUtils::GetBySaveValue(value), setting);
}

TEST(ClientMessageSupportTest, GetKeysIfMayChangeTheEntriesItIsGiven) {
    struct Entry {
        bool marked;
    };
    std::map<int, Entry> open {{1, {true}}, {2, {false}}, {3, {true}}, {4, {false}}};
    // Clears each mark and selects the entries that had none.
    const std::vector<int> unmarked = helpers::GetKeysIf(open, [](Entry& e) {
        // The mark is read before it is cleared; otherwise the predicate would select all four
        // entries.
        const bool wasMarked = e.marked;
        e.marked = false;
        return !wasMarked;
    });
    EXPECT_EQ(unmarked, (std::vector<int> {2, 4}));
    // Marks are cleared in the caller's map, so the predicate was given the entries themselves and
    // not copies.
    for (const auto& [key, entry] : open) EXPECT_FALSE(entry.marked) << key;
}

}  // namespace
}  // namespace tvk::quellmark
