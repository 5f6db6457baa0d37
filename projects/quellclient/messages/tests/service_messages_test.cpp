// The logout, transfer and service messages through a real client's game
// loop: the identifier's CRC, the transfer to a (beta) world, addresses the
// server asks to open, the market stamps, server ticks, the minimap toggle
// and the warning-only types; the haptic presets and the brightness change;
// and the test world's game server playing them over loopback after a login.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "cachegen/market_record_encoder.h"
#include "client_home.h"
#include "in_game_client.h"
#include "log_capture.h"
#include "quellclient/client/client.h"
#include "quellclient/connection/server_connection.h"
#include "quellclient/options/device_options.h"
#include "quellclient/quell_client.h"
#include "quellclient/titlescreen/title_screen.h"
#include "quellmark/clientlib/app/application_context.h"
#include "quellmark/clientlib/cache/vovo_vodur3_cache.h"
#include "quellmark/torvik3/core/utils/safe_time.h"
#include "quellmark/torvik3/shared/client_prot.h"
#include "quellmark/torvik3/shared/server_prot.h"
#include "testworld/world.h"
#include "testworld/world_messages/message_writer.h"
#include "wait_for.h"
#include "world_login.h"

namespace tvk::quellmark {
using shared::ClientProt;

using shared::ServerProt;
namespace {

using Bytes = std::vector<uint8_t>;
using testworld::MessageWriter;

// CRC-32 (reflected, polynomial 0xEDB88320), written here bit by bit so the
// client's table is checked against an independent form.
uint32_t Crc32(const Bytes& data, size_t n) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        crc ^= data[i];
        // 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is mixed in only when a 1 is shifted out: 1 becomes 0xEDB88320, 2 becomes 1.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Builds the 28-byte identifier message: 24 copies of fill, then their CRC. The wrong CRC differs
// from the right one in its lowest bit alone, so a partial comparison could miss it.
Bytes UidMessage(uint8_t fill, bool rightCrc) {
    Bytes uid(24, fill);
    MessageWriter w;
    for (uint8_t b : uid) w.P1(b);
    w.P4(Crc32(uid, uid.size()) ^ (rightCrc ? 0u : 1u));
    return w.GetBytes();
}

// Opens nothing: records what it was asked to open.
class RecordingContext : public DesktopApplicationContext {
public:
    using DesktopApplicationContext::DesktopApplicationContext;
    // Answers true, so the caller takes the request as carried out. The two lists grow together,
    // and an entry in externals belongs to the address at the same index in opened.
    bool OpenURL(const std::string& url, bool external) override {
        opened.push_back(url);
        externals.push_back(external);
        return true;
    }
    std::vector<std::string> opened;
    std::vector<bool> externals;
};

// Puts a RecordingContext in place of the static application context for the length of a test, so
// that a request to open a page is written down and not carried out. Tests queue payloads, call
// Run for one tick and read the client's state.
class ServiceMessagesTest : public tvk::test::InGameClientTest {
protected:
    void SetUp() override {
        // The identifier store is static, so it is dropped before the base class sets up;
        // otherwise one left by an earlier test could still be there.
        VovoVodur3Cache::m_uidDat.reset();
        InGameClientTest::SetUp();
        m_context = tvk::make_shared<RecordingContext>(m_app->GetSteamSDK());
        m_savedContext = javapal::RadiZeved::m_pApplicationContext;
        javapal::RadiZeved::m_pApplicationContext = m_context;
        client().GetSettings().SetModeWhereForTesting(int32_t(ModeWhere::LOCAL.id));
    }
    void TearDown() override {
        javapal::RadiZeved::m_pApplicationContext = m_savedContext;
        InGameClientTest::TearDown();
    }
    void Run() { client().GameLoop(); }

    shared_ptr<RecordingContext> m_context;
    shared_ptr<ApplicationContext> m_savedContext;
};

TEST_F(ServiceMessagesTest, IdentifierIsStoredOnlyWithItsCrc) {
    // The wrong CRC goes first: once an identifier is held, HasCachedUID could no longer show that
    // a message was refused.
    Queue(ServerProt::UPDATE_UID192, UidMessage(0x5A, false));
    Run();
    EXPECT_FALSE(client().GetPackedUID().HasCachedUID());
    Queue(ServerProt::UPDATE_UID192, UidMessage(0x5A, true));
    Run();
    ASSERT_TRUE(client().GetPackedUID().HasCachedUID());
    BucketPacket packet(uint64_t(24));
    client().GetPackedUID().SerialiseCurrentPackedUIDToPacket(packet);
    EXPECT_EQ(Bytes(packet.GetDataPtr(), packet.GetDataPtr() + 24), Bytes(24, 0x5A));
}

TEST_F(ServiceMessagesTest, TransferToABetaWorldEntersTheWorldHopAndSwitches) {
    // The payload is a zero-terminated host, a two-byte world number and four bytes of flags. The
    // flag 0x10000 brings the beta cache suffix, and the port is 40000 plus the world number, so
    // world 77 gives 40077.
    Queue(ServerProt::LOGOUT_TRANSFER, MessageWriter().PString("beta.example").P2(77).P4(0x10000).GetBytes());
    Run();
    EXPECT_EQ(client().GetMainStates().GetMainState(), STATE_WORLD_HOP);
    EXPECT_EQ(client().GetGameSession().GetConnection(), nullptr);
    EXPECT_EQ(client().GetSettings().GetWorldId(), 77);
    EXPECT_EQ(client().GetSettings().GetGameHost(), "beta.example");
    EXPECT_EQ(client().GetConfigDocument().GetWorldFlags(), 0x10000);
    EXPECT_EQ(client().GetConfigDocument().GetCacheDirSuffix(), Client::BETA_CACHE_DIR_SUFFIX);
    EXPECT_EQ(client().GetLoginAttempt().GetWorldAddress(), "beta.example:40077");
}

TEST_F(ServiceMessagesTest, TransferToAnotherWorldKeepsNoBetaSuffix) {
    // The beta suffix is set beforehand, so the check below shows that a transfer without flag
    // 0x10000 replaces it. Flag 0x1 marks a members world.
    client().GetConfigDocument().SetCacheDirSuffix(Client::BETA_CACHE_DIR_SUFFIX);
    Queue(ServerProt::LOGOUT_TRANSFER, MessageWriter().PString("w3.example").P2(3).P4(0x1).GetBytes());
    Run();
    EXPECT_EQ(client().GetConfigDocument().GetCacheDirSuffix(), "");
    EXPECT_TRUE(client().GetSettings().IsMembersWorld());
}

TEST_F(ServiceMessagesTest, OnlyWebPagesOnTrustedHostsAreOpened) {
    test::LogCapture log;
    const char* dropped[] = {"http://evil.example/", "file:///etc/passwd", "javascript:alert(1)",
                             "ftp://127.0.0.1/x", "http://127.0.0.1.evil.example/", "https://user@evil.example/"};
    for (const char* address : dropped) Queue(ServerProt::URL_OPEN, MessageWriter().PString(address).GetBytes());
    Queue(ServerProt::URL_OPEN, MessageWriter().PString("http://127.0.0.1:8080/news?id=1").GetBytes());
    const std::array<std::string, 2> domains = javapal::RadiZeved::GetTrustedDomains();
    javapal::RadiZeved::SetTrustedDomains("quellmark.example", "quellmark.test");
    Queue(ServerProt::URL_OPEN, MessageWriter().PString("https://www.quellmark.example/help").GetBytes());
    Run();
    javapal::RadiZeved::SetTrustedDomains(domains[0], domains[1]);
    EXPECT_EQ(m_context->opened,
              (std::vector<std::string> {"http://127.0.0.1:8080/news?id=1", "https://www.quellmark.example/help"}));
    EXPECT_EQ(m_context->externals, (std::vector<bool> {true, true}));
    EXPECT_TRUE(log.Contains("URL_OPEN: dropped an address"));
    // The query is not logged with a dropped address.
    Queue(ServerProt::URL_OPEN, MessageWriter().PString("http://evil.example/x?token=secret").GetBytes());
    Run();
    EXPECT_FALSE(log.Contains("token=secret"));
}

TEST_F(ServiceMessagesTest, MarketOffersStampEvenWhenCleared) {
    client().GetStockMarket().SetActiveOffers(std::make_unique<vd2lib::ActiveOffersReply>(), 0);
    Run();  // one tick moves the interface cycle on
    // A first byte of 0 means that no offers follow. The list held until now goes away, yet the
    // stamp still moves above 0.
    Queue(ServerProt::UPDATE_STOCKMARKET_OFFERS, {0});
    Run();
    EXPECT_FALSE(client().GetStockMarket().HasActiveOffers());
    const int32_t stamped = client().GetStockMarket().GetOffersTransmit();
    EXPECT_GT(stamped, 0);
    // A server clock five seconds behind gives an offset of about 5000, since the offset is local
    // time minus server time. The margin of 1000 ms covers the time that passes before the message
    // is handled.
    const int64_t serverTime = core::SafeTime::CurrentTimeMillis() - 5000;
    MessageWriter present;
    present.P1(1).P4(uint32_t(uint64_t(serverTime) >> 32)).P4(uint32_t(serverTime));
    Queue(ServerProt::UPDATE_STOCKMARKET_OFFERS, present.GetBytes());
    Run();
    EXPECT_TRUE(client().GetStockMarket().HasActiveOffers());
    EXPECT_EQ(client().GetStockMarket().GetActiveOffers()->GetActiveOfferCount(), 0);
    EXPECT_NEAR(double(client().GetStockMarket().GetServerTimeOffset()), 5000.0, 1000.0);
    EXPECT_GT(client().GetStockMarket().GetOffersTransmit(), stamped);
}

TEST_F(ServiceMessagesTest, MarketOffersAndSlotsDecodeTheirRecords) {
    Run();
    const int64_t serverTime = core::SafeTime::CurrentTimeMillis();
    MessageWriter present;
    present.P1(1).P4(uint32_t(uint64_t(serverTime) >> 32)).P4(uint32_t(serverTime));
    Bytes bytes = present.GetBytes();
    const std::vector<cachegen::ClientActiveOffer> listed = {{"Seller", "", 3, serverTime - 60000, 120, 5},
                                                             {"Other", "Old", 4, serverTime - 1000, 95, 2}};
    const std::vector<uint8_t> offers = cachegen::EncodeActiveOffersClient(1511, 1, listed);
    bytes.insert(bytes.end(), offers.begin(), offers.end());
    Queue(ServerProt::UPDATE_STOCKMARKET_OFFERS, bytes);

    cachegen::MarketOfferRecord mine;
    // The two facts share a byte: 0x0A is 8 + 2, where the 2 comes back as the status and the 8 as
    // type 1.
    mine.typeStatus = 0x0A;  // selling, status 2
    mine.item = 4151;
    mine.price = 1000;
    mine.added = 3;
    mine.completed = 1;
    mine.gold = 1000;
    // The slot index comes first, then the 19-byte record. The length is checked below because
    // extra bytes would be ignored and a short payload dropped, which would hide the cause.
    Bytes slot = {5};
    const std::vector<uint8_t> offer = cachegen::EncodeMarketOffer(mine, false);
    slot.insert(slot.end(), offer.begin(), offer.end());
    ASSERT_EQ(slot.size(), 20u);
    Queue(ServerProt::UPDATE_STOCKMARKET_SLOT, slot);
    Run();

    ASSERT_TRUE(client().GetStockMarket().HasActiveOffers());
    EXPECT_EQ(client().GetStockMarket().GetActiveOffers()->GetActiveOfferCount(), 2);
    const vd2lib::StockPlayerOffer& kept = client().GetStockMarket().GetSlot(5);
    EXPECT_EQ(kept.GetOfferStatus(), 2);
    EXPECT_EQ(kept.GetOfferType(), 1);
    EXPECT_EQ(kept.GetItem(), 4151);
    EXPECT_EQ(kept.GetPrice(), 1000);
    EXPECT_EQ(kept.GetAddedCount(), 3);
    EXPECT_EQ(kept.GetCompletedCount(), 1);

    // An emptied slot forgets its offer.
    Bytes emptied(20, 0);
    // The rest of the record stays zero. Without this index the message would be about slot 0, and
    // slot 5 would keep its item.
    emptied[0] = 5;
    Queue(ServerProt::UPDATE_STOCKMARKET_SLOT, emptied);
    Run();
    EXPECT_EQ(client().GetStockMarket().GetSlot(5).GetItem(), 0);
    EXPECT_EQ(client().GetMainStates().GetMainState(), STATE_GAME);
}

TEST_F(ServiceMessagesTest, MarketSlotBeyondTheEighthIsIgnored) {
    Run();
    Bytes beyond(20, 0);
    // Slots run from 0 to 7, so 8 is the first index outside. The payload has its full 20 bytes,
    // which leaves the index as the reason to ignore it; the same message for slot 2 does move the
    // stamp.
    beyond[0] = 8;
    Queue(ServerProt::UPDATE_STOCKMARKET_SLOT, beyond);
    Run();
    EXPECT_EQ(client().GetStockMarket().GetSlotTransmit(), 0);
    Bytes emptied(20, 0);
    emptied[0] = 2;
    Queue(ServerProt::UPDATE_STOCKMARKET_SLOT, emptied);
    Run();
    EXPECT_GT(client().GetStockMarket().GetSlotTransmit(), 0);
}

TEST_F(ServiceMessagesTest, TicksMinimapAndWarningOnlyTypes) {
    test::LogCapture log;
    for (int i = 0; i < 3; ++i) Queue(ServerProt::SERVER_TICK_END, {});
    Queue(ServerProt::MINIMAP_TOGGLE, {2});
    Queue(ServerProt::UPDATE_SITESETTINGS, MessageWriter().PString("lang=en").GetBytes());
    Queue(ServerProt::SET_HEATMAP_ENABLED, {1});
    Queue(ServerProt::REFLECTION_CHECKER, {1, 2, 3});
    Run();
    EXPECT_EQ(client().GetServerValues().GetServerTickCount(), 3);
    EXPECT_EQ(client().GetServerValues().GetMinimapToggle(), 2);
    EXPECT_TRUE(log.Contains("unimplemented message SITE_SETTINGS. Dumped setting [lang=en]"));
    EXPECT_TRUE(log.Contains("Unimplemented Serverprot SET_HEATMAP_ENABLED"));
    EXPECT_TRUE(log.Contains("Unimplemented Serverprot REFLECTION_CHECKER"));
    EXPECT_EQ(client().GetMainStates().GetMainState(), STATE_GAME);
    // A logout ends the count.
    Queue(ServerProt::LOGOUT, {});
    Run();
    EXPECT_EQ(client().GetServerValues().GetServerTickCount(), 0);
}

TEST_F(ServiceMessagesTest, CutShortPayloadsAreDropped) {
    test::LogCapture log;
    // The string itself is complete, and the message ends before the world number and the flags.
    // The client then stays in the game with its world flags still 0.
    Queue(ServerProt::LOGOUT_TRANSFER, MessageWriter().PString("unterminated").GetBytes());
    // The 1 announces offers, but only two of the eight time bytes follow, so neither the list nor
    // the stamp may change.
    Queue(ServerProt::UPDATE_STOCKMARKET_OFFERS, {1, 0, 0});
    Run();
    EXPECT_EQ(client().GetMainStates().GetMainState(), STATE_GAME);
    EXPECT_EQ(client().GetConfigDocument().GetWorldFlags(), 0);
    EXPECT_FALSE(client().GetStockMarket().HasActiveOffers());
    EXPECT_EQ(client().GetStockMarket().GetOffersTransmit(), 0);
    EXPECT_TRUE(log.Contains("Dropping server message 80"));
}

TEST(HapticPresets, GradedImpactsFollowTheStrength) {
    struct Case {
        int32_t preset, strength, used;
    };
    // Presets 4 to 6 are raised by the strength and stop at 6: 4 with 1 gives 5, while 5 with 2
    // would be 7 and gives 6. Presets 0 and 3 pass through even at strength 2.
    const Case cases[] = {{5, 2, 6}, {5, 0, 5}, {4, 1, 5}, {6, 0, 6}, {6, 2, 6}, {3, 2, 3}, {0, 2, 0}, {4, 0, 4}};
    for (const Case& c : cases) {
        EXPECT_EQ(DeviceFeedback::HapticPresetFor(c.preset, c.strength), c.used) << c.preset << " " << c.strength;
    }
}

TEST_F(ServiceMessagesTest, VibrateHandsTheRaisedPresetOn) {
    // The strength is a device option.
    tvk::test::ClientHome home;
    VovoVodur3Cache::GetRootStorage().CreateDirectories();
    client().SetDeviceOptions(std::make_unique<option::DeviceOptions>());
    client().GetComputerSettings().SetHapticFeedbackStrength(2);
    EXPECT_EQ(client().GetDeviceFeedback().Vibrate(5), 6);
    EXPECT_EQ(client().GetDeviceFeedback().Vibrate(3), 3);
    m_app->ExecuteMainThreadEvents();
}

TEST_F(ServiceMessagesTest, UnchangedBrightnessDoesNothing) {
    // The first report counts as a change; repeating the same value returns false and leaves the
    // counter at 1.
    EXPECT_TRUE(client().GetDeviceFeedback().OnBrightnessChanged(0.8f));
    EXPECT_EQ(client().GetDeviceFeedback().GetBrightnessChanges(), 1);
    EXPECT_FALSE(client().GetDeviceFeedback().OnBrightnessChanged(0.8f));
    EXPECT_EQ(client().GetDeviceFeedback().GetBrightnessChanges(), 1);
    EXPECT_TRUE(client().GetDeviceFeedback().OnBrightnessChanged(0.9f));
    EXPECT_EQ(client().GetDeviceFeedback().GetBrightnessChanges(), 2);
}

// Works without the fixture, on a client that has logged in over a real socket. TcpIn is called
// directly in place of GameLoop, and arrival is polled for because the bytes come in on their own
// time.
TEST(ServiceMessagesWorld, GameServerPlaysServiceMessagesOverLoopback) {
    testworld::World world {{}, nullptr};
    auto app = std::make_unique<QuellClient>();
    Client& client = app->GetClient();
    ASSERT_TRUE(test::LogInToTestWorld(world, client));

    world.Game().SendServerMessage(ServerProt::SERVER_TICK_END, {});
    world.Game().SendServerMessage(ServerProt::SERVER_TICK_END, {});
    // Refused for its CRC but still counted as handled, so the four messages sent here raise the
    // count by 4.
    world.Game().SendServerMessage(ServerProt::UPDATE_UID192, UidMessage(0x21, false));
    world.Game().SendServerMessage(ServerProt::SEND_PING, MessageWriter().P4(1).P4(2).GetBytes());
    const int64_t before = client.GetGameSession().GetServerMessagesHandled();
    ASSERT_TRUE(test::WaitFor([&] {
        client.GetGameSession().TcpIn();
        return client.GetGameSession().GetServerMessagesHandled() - before >= 4;
    }));
    // The ping's answer reaches the server. A transfer closes the socket at
    // once, dropping what the writer has not sent yet, so the transfer is
    // sent only once the answer has arrived.
    std::vector<Bytes> pings;
    ASSERT_TRUE(test::WaitFor([&] {
        // The list is rebuilt on each poll; otherwise a reply seen in two polls would be counted
        // twice.
        pings.clear();
        for (const testworld::GameServer::ClientMessage& m : world.Game().ClientMessages()) {
            if (m.type == ClientProt::SEND_PING_REPLY) pings.push_back(m.payload);
        }
        return !pings.empty();
    }));
    ASSERT_EQ(pings.size(), 1u);
    const uint8_t fps = uint8_t(javapal::RadiZeved::GetFPS());
    // The value 1 comes back as 01 00 00 00, lowest byte first, and 2 as 00 00 02 00, its high
    // half first and the bytes of each half swapped.
    EXPECT_EQ(pings[0], (Bytes {fps, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x80}));
    world.Game().SendServerMessage(ServerProt::LOGOUT_TRANSFER,
                                   MessageWriter().PString("127.0.0.1").P2(9).P4(0x10000).GetBytes());
    ASSERT_TRUE(test::WaitFor([&] {
        client.GetGameSession().TcpIn();
        return client.GetGameSession().GetServerMessagesHandled() - before >= 5;
    }));
    EXPECT_FALSE(client.GetPackedUID().HasCachedUID());
    EXPECT_EQ(client.GetMainStates().GetMainState(), STATE_WORLD_HOP);
    EXPECT_EQ(client.GetGameSession().GetConnection(), nullptr);
    EXPECT_EQ(client.GetConfigDocument().GetCacheDirSuffix(), Client::BETA_CACHE_DIR_SUFFIX);
    EXPECT_EQ(client.GetLoginAttempt().GetWorldAddress(), "127.0.0.1:40009");
    EXPECT_TRUE(world.Game().WaitForDisconnect());
    // client refers into app, so it must not be used from here on. The user name is static and
    // would otherwise remain for later tests.
    app.reset();
    TitleScreen::m_loginUser.clear();
}

}  // namespace
}  // namespace tvk::quellmark
