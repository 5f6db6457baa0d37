// Interface ops and the client's own buttons end to end: a client logged in
// to the test world, whose game server records what it sends. Ops 1 to 10
// send their message only when the server enabled them, after the op hook
// ran; the design buttons stay on the client, accepting the design and the
// logout grace go on to the op's message. Also the target verb, and the
// settings player variables drive (their records from cachegen's varp
// encoder).
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bytepacking/packet.h"
#include "cachegen/classic_record_encoder.h"
#include "client_home.h"
#include "log_capture.h"
#include "quellclient/client/client.h"
#include "quellclient/interfaces/interface_buttons.h"
#include "quellclient/interfaces/tests/walk_tree.h"
#include "quellclient/options/device_options.h"
#include "quellclient/quell_client.h"
#include "quellclient/titlescreen/title_screen.h"
#include "quellmark/quellrendercore/quell_render_core.h"
#include "quellmark/torvik3/shared/client_prot.h"
#include "quellmark/vd2lib/configdecoder/client_var_cache.h"
#include "quellmark/vd2lib/configdecoder/if_type.h"
#include "quellmark/vd2lib/configdecoder/tests/config_archive.h"
#include "quellmark/vd2lib/configdecoder/varp_type.h"
#include "quellmark/vd2lib/shared/server_active.h"
#include "testworld/world.h"
#include "wait_for.h"
#include "world_login.h"

namespace tvk::quellmark {
namespace {

using shared::ClientProt;
using testworld::GameServer;
using vd2lib::IfType;
using vd2lib::ServerActive;

// Interface 11 in the upper 16 bits and component 5 in the lower, 0x000B0005, which is how it
// appears at the front of the op payload checked below.
constexpr int32_t COMPONENT = (11 << 16) | 5;

// Fixture that joins a whole client to a test world. Tests press buttons through IfButtonX. Hooks
// end up in m_engine, which records them, and messages travel to the game server, where Recorded
// collects them. The script engine, the title screen's texts and the variable caches are shared
// statics, so what is changed has to be put back.
class InterfaceButtonsTest : public ::testing::Test {
protected:
    InterfaceButtonsTest() {
        m_app = std::make_unique<QuellClient>();
        // Read after the client has been built, so that the engine restored at the end is the one
        // in place once the client exists.
        m_previousEngine = g_SRStatics.GetEngine();
        g_SRStatics.SetEngine(&m_engine);
    }
    ~InterfaceButtonsTest() override {
        // The shared pointer must stop referring to m_engine before this fixture goes away. The
        // client is then destroyed explicitly, and the title screen's static user name and message
        // are emptied for the next test.
        g_SRStatics.SetEngine(m_previousEngine);
        m_app.reset();
        TitleScreen::m_loginUser.clear();
        TitleScreen::LoginMes("", "", "");
    }
    Client& client() { return m_app->GetClient(); }
    GameServer& server() { return m_world.Game(); }
    // The enabled flags do not sit on the component but in the tree's server map, keyed by
    // component and sub id. Calling this again with the same sub id replaces the earlier flags.
    std::shared_ptr<IfType> Component(int32_t sub, int32_t flags) {
        auto c = std::make_shared<IfType>(COMPONENT);
        c->m_subId = sub;
        client().GetInterfaceTree().GetServerActive()[ServerActive::Key(COMPONENT, sub)] = flags;
        return c;
    }
    // What the server recorded of the interface messages, once count of
    // them are in (the game sends others of its own, its window status).
    std::vector<GameServer::ClientMessage> Recorded(size_t count) {
        // Messages cross a connection, so this polls for up to ten seconds. On a timeout it
        // returns what has arrived, which is why callers assert the size before they index.
        std::vector<GameServer::ClientMessage> out;
        tvk::test::WaitFor([&] {
            // Each poll reads the server's full list again; without clearing, earlier messages
            // would be counted twice.
            out.clear();
            for (const GameServer::ClientMessage& m : server().ClientMessages())
                if (IsInterfaceMessage(m.type)) out.push_back(m);
            return out.size() >= count;
        }, std::chrono::seconds(10));
        return out;
    }
    // Keeps the ten op messages, the accepted design and the modal close, and leaves out the rest
    // of the client's traffic.
    static bool IsInterfaceMessage(int32_t type) {
        for (int32_t op : InterfaceButtons::OP_MESSAGES)
            if (type == op) return true;
        return type == ClientProt::IF_PLAYERDESIGN || type == ClientProt::CLOSE_MODAL;
    }

    tvk::test::ClientHome m_home;
    testworld::World m_world {{}, nullptr};
    std::unique_ptr<QuellClient> m_app;
    ScriptEngine* m_previousEngine = nullptr;
    test::RecordingEngine m_engine;
};

// Eleven ops are tried on one component. All of them run the hook, but only the nine enabled ones
// are sent, so the hook comes before the check of the flags.
TEST_F(InterfaceButtonsTest, EnabledOpsSendTheirMessageWithComponentSubIndexAndObject) {
    ASSERT_TRUE(tvk::test::LogInToTestWorld(m_world, client()));
    client().GetMainStates().SetMainState(STATE_GAME);
    // Op n is enabled by bit n: every op but 6 is.
    const int32_t flags = 0x7FE & ~(1 << 6);
    // 0x7FE sets bits 1 to 10, and taking out bit 6 leaves 0x7BE: nine ops. Bit 11 is clear as
    // well, so op 11 is refused like op 6.
    const std::shared_ptr<IfType> c = Component(3, flags);
    c->m_onOp = test::Hook(700);
    // The "Skipping" lines are looked for in the log, so debug logging is on just for the presses.
    client().GetInterfaceTree().SetDebugLogging(true);
    tvk::test::LogCapture log;
    for (int32_t op = 1; op <= 11; ++op) client().IfButtonX(op, c, "Wield", 995);
    client().GetInterfaceTree().SetDebugLogging(false);
    EXPECT_TRUE(log.Contains("Skipping ifbuttonx transmit for op:6 as if_setevents not set for that op"));
    EXPECT_TRUE(log.Contains("Skipping ifbuttonx transmit for op:11 as if_setevents not set for that op"));

    // The op hook ran for every op, the op and its text given.
    ASSERT_EQ(m_engine.requests.size(), 11u);
    // Requests count from 0 and ops from 1, so entry 3 belongs to op 4.
    EXPECT_EQ(m_engine.requests[3].m_opIndex, 4);
    EXPECT_EQ(m_engine.requests[3].m_opBase, "Wield");
    EXPECT_EQ(m_engine.requests[3].m_source, c);

    const std::vector<GameServer::ClientMessage> sent = Recorded(9);
    ASSERT_EQ(sent.size(), 9u);
    size_t at = 0;
    for (int32_t op = 1; op <= 10; ++op) {
        if (op == 6) continue;
        EXPECT_EQ(sent[at].type, InterfaceButtons::OP_MESSAGES[size_t(op - 1)]) << "op " << op;
        // Moves on only for ops that were sent: op 5 is entry 4 and op 7 is entry 5. This also
        // checks that the messages arrive in the order of the presses.
        ++at;
    }
    EXPECT_EQ(InterfaceButtons::OP_MESSAGES[3], 5);
    // Big-endian: the component 0x000B0005 in four bytes, the sub id 3 in two, and object 995 =
    // 0x03E3 in two.
    const std::vector<uint8_t> op4 = {0x00, 0x0B, 0x00, 0x05, 0x00, 0x03, 0x03, 0xE3};
    EXPECT_EQ(sent[3].payload, op4);
}

// Op 1 is enabled throughout, so a button that wrongly went on to its op would show up as an extra
// IF_BUTTON1.
TEST_F(InterfaceButtonsTest, ClientButtonsActBeforeTheOpAndOnlyAcceptingAndTheGraceGoOn) {
    ASSERT_TRUE(tvk::test::LogInToTestWorld(m_world, client()));
    client().GetMainStates().SetMainState(STATE_GAME);
    // Bit 1 alone enables op 1; sub id -1 stands for the component itself rather than a child.
    const std::shared_ptr<IfType> c = Component(-1, 1 << 1);
    // Every design button: none reaches the server.
    for (int32_t code = 300; code <= 325; ++code) {
        c->m_contentType = code;
        client().IfButtonX(1, c, "", -1);
    }
    c->m_contentType = 999;  // no such button: nothing either
    client().IfButtonX(1, c, "", -1);
    c->m_contentType = InterfaceButtons::BUTTON_DESIGN_ACCEPT;
    // Gives two messages: the design first, then the op's own IF_BUTTON1.
    client().IfButtonX(1, c, "", -1);
    // Set to 0 beforehand, so the 250 read below can only come from the button.
    client().GetGameSession().SetExpectedDisconnectTicks(0);
    c->m_contentType = InterfaceButtons::BUTTON_LOGOUT_GRACE;
    client().IfButtonX(1, c, "", -1);
    EXPECT_EQ(client().GetGameSession().GetExpectedDisconnectTicks(), 250);
    // The modal close tells the server too, with nothing open.
    client().GetInterfaceTree().CloseModal();

    // Order is part of the check. A message leaked by one of the design buttons would have come
    // first and pushed IF_PLAYERDESIGN out of entry 0.
    const std::vector<GameServer::ClientMessage> sent = Recorded(4);
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0].type, ClientProt::IF_PLAYERDESIGN);
    // One byte for each value: 1 + 7 + 5 = 13.
    EXPECT_EQ(sent[0].payload.size(), 13u) << "body type, seven parts, five colours";
    EXPECT_EQ(sent[1].type, ClientProt::IF_BUTTON1);
    EXPECT_EQ(sent[2].type, ClientProt::IF_BUTTON1);
    EXPECT_EQ(sent[3].type, ClientProt::CLOSE_MODAL);
    EXPECT_TRUE(sent[3].payload.empty());
}

// The verb is shown only if the flags hold a target bit and the text has something besides spaces.
// It is then returned untrimmed, as " Use " shows.
TEST_F(InterfaceButtonsTest, TheTargetVerbNeedsATargetMaskAndMoreThanSpaces) {
    struct Case {
        int32_t flags;
        const char* verb;
        const char* shown;
    };
    // 0x1F << 11 covers bits 11 to 15, and 1 << 16 shows that bit 16 alone is enough too. With no
    // flags even a good verb gives an empty string.
    const Case cases[] = {{0x1F << 11, "Cast", "Cast"}, {0x1F << 11, "   ", ""}, {0x1F << 11, "", ""},
                          {0x1F << 11, " Use ", " Use "}, {0, "Cast", ""}, {1 << 16, "Cast", "Cast"}};
    for (const Case& k : cases) {
        const std::shared_ptr<IfType> c = Component(-1, k.flags);
        c->m_targetVerb = k.verb;
        EXPECT_EQ(client().TargetVerb(*c), k.shown) << "'" << k.verb << "' with " << k.flags;
    }
}

// Each variable is stored and then applied through its record's client code. The cases cover
// values in range, values just past it and negative ones, as each setting treats those in its own
// way.
TEST_F(InterfaceButtonsTest, PlayerVariablesDriveTheSettingsTheirRecordsName) {
    using configdecoder::VarpType;
    // Variable n has the client code of entry n.
    const std::vector<int> codes = {1, 3, 4, 5, 6, 9, 10, 17, 18, 19, 22, 0, 2};
    // The position in the list is the variable's number: variable 0 has code 1, variable 1 code 3,
    // variable 4 code 6, variable 10 code 22. Code 0 is encoded as a record without a client code.
    std::vector<cachegen::Bytes> records;
    for (int code : codes) records.push_back(cachegen::EncodeVarp(code == 0 ? std::nullopt : std::optional<uint16_t>(code)));
    configdecoder::test::ConfigArchive config({{VarpType::CONFIG_GROUP, records}});
    ASSERT_TRUE(config.ok);
    // The brightness option's handler asks the render core from the logic thread.
    static_cast<QuellRenderCore_LogicThread_Common&>(m_app->GetRenderCore()).SetThreadID();
    client().SetDeviceOptions(std::make_unique<option::DeviceOptions>());
    // Drops records cached earlier, so that the definitions come from the archive built here.
    VarpType::ResetCache();
    VarpType::Init(config.archive);
    option::GameOptions& game = client().GetGameOptions();
    option::DeviceOptions& device = *client().GetComputerSettings().GetDeviceOptions();
    ClientVarSettings& settings = client().GetClientVarSettings();
    minimenu::Minimenu& menu = client().GetMinimenu();
    // ClientVar is given only the variable's number, so the value has to be in the cache before
    // the call.
    auto set = [&](int32_t var, int32_t value) {
        ClientVarCache::m_var.Set(var, value);
        client().GetClientVarSettings().ClientVar(var);
    };
    struct Brightness {
        int32_t value, brightness;
    };
    // 1 to 4 give 20 to 80 in steps of 20. Values outside that range, here 0 and -1, give 80, the
    // same as 4.
    for (const Brightness& b : {Brightness {0, 80}, {1, 20}, {2, 40}, {3, 60}, {4, 80}, {-1, 80}}) {
        set(0, b.value);
        EXPECT_EQ(device.GetBrightness(), b.brightness) << b.value;
    }
    // 60 is not one of the steps, so it proves that the two bad values below leave the volume
    // alone. Valid values run downwards as 100 - 25 x value: 0 gives 100, 1 gives 75, 2 gives 50
    // and 4 gives 0.
    game.SetMidiVolume(60);
    set(1, 5);
    EXPECT_EQ(game.GetMidiVolume(), 60) << "5 is past the steps";
    set(1, -1);
    EXPECT_EQ(game.GetMidiVolume(), 60) << "a negative value fails 0 to 4";
    set(1, 4);
    EXPECT_EQ(game.GetMidiVolume(), 0);
    set(1, 1);
    EXPECT_EQ(game.GetMidiVolume(), 75);
    set(2, 2);
    EXPECT_EQ(game.GetWaveVolume(), 50);
    set(6, 0);
    EXPECT_EQ(game.GetAmbientVolume(), 100);
    set(3, 1);
    EXPECT_TRUE(menu.UsingOneButtonMouse());
    set(3, 2);
    EXPECT_FALSE(menu.UsingOneButtonMouse());
    set(4, -7);
    set(5, 12);
    set(7, 0x12345);
    // Variable 4 feeds two places: the setting keeps the raw number with its sign, while the chat
    // effects only ask whether it is 0.
    EXPECT_EQ(settings.GetSetting6(), -7);
    EXPECT_TRUE(client().GetSceneDraw().GetChatEffectsOff()) << "any value but 0 turns the effects off";
    set(4, 0);
    EXPECT_FALSE(client().GetSceneDraw().GetChatEffectsOff());
    set(4, 1);
    EXPECT_TRUE(client().GetSceneDraw().GetChatEffectsOff());
    EXPECT_EQ(settings.GetSetting6(), 1);
    EXPECT_EQ(settings.GetSetting9(), 12);
    // Only the low 16 bits are kept: 0x12345 becomes 0x2345.
    EXPECT_EQ(settings.GetSetting17(), 0x2345);
    set(8, 4);
    // 4 is the highest value taken for players and 3 the highest for NPCs; one more falls back to
    // 0 in both.
    EXPECT_EQ(menu.GetAttackPriorityPlayer(), 4);
    set(8, 5);
    EXPECT_EQ(menu.GetAttackPriorityPlayer(), 0);
    set(10, 3);
    EXPECT_EQ(menu.GetAttackPriorityNpc(), 3);
    set(10, 4);
    EXPECT_EQ(menu.GetAttackPriorityNpc(), 0);
    set(9, 0x1801);
    // The bits from 11 up are dropped, so 0x1801 leaves 1. A value of -1 is kept whole and not
    // masked.
    EXPECT_EQ(settings.GetSingledOutPlayer(), 0x001);
    set(9, -1);
    EXPECT_EQ(settings.GetSingledOutPlayer(), -1);
    // Codes 0 and 2 change nothing, but older interfaces still redraw.
    const int32_t before = client().GetInterfaceTree().GetLegacyUpdates();
    set(11, 3);
    set(12, 3);
    EXPECT_EQ(client().GetInterfaceTree().GetLegacyUpdates(), before + 2);
    // Still the 75 set through variable 1, so neither of the last two variables touched the
    // volume.
    EXPECT_EQ(game.GetMidiVolume(), 75);
    // Cache and records are static, and the archive is local to this test, so both are emptied and
    // the archive is let go before it is destroyed.
    ClientVarCache::m_var.Clear();
    VarpType::ResetCache();
    VarpType::Init(nullptr);
}

}  // namespace
}  // namespace tvk::quellmark
