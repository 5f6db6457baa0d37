// The session's script commands end to end: a real client logged in to the
// test world runs scripts in the fixture encoder's text form; the dialog
// answers, chat settings and chat messages they send are what the test
// world records, the social lists are filled by the test world's friend,
// ignore and channel updates, and the client's switches, options and
// history are read back by the scripts themselves.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bytepacking/packet.h"
#include "client_home.h"
#include "game/shared/chat/word_pack.h"
#include "log_capture.h"
#include "quellclient/chat/chat_history.h"
#include "quellclient/client/client.h"
#include "quellclient/clientvars/server_values.h"
#include "quellclient/config/config_document.h"
#include "quellclient/input/client_input_state.h"
#include "quellclient/options/computer_settings.h"
#include "quellclient/options/device_options.h"
#include "quellclient/quell_client.h"
#include "quellclient/scene/receive_player_positions.h"
#include "quellclient/social/friend_system.h"
#include "quellclient/social/social_lists.h"
#include "quellclient/script/tests/script_text_test.h"
#include "quellclient/titlescreen/title_screen.h"
#include "quellmark/clientlib/javapal/radi_zeved.h"
#include "quellmark/torvik3/shared/client_prot.h"
#include "quellmark/torvik3/shared/server_prot.h"
#include "recording_context.h"
#include "testworld/world.h"
#include "testworld/world_messages/friend_list_messages.h"
#include "testworld/world_messages/social_messages.h"
#include "wait_for.h"
#include "world_login.h"

namespace tvk::quellmark::test {
namespace {

using shared::ClientProt;
using shared::ServerProt;
using testworld::GameServer;
using Bytes = std::vector<uint8_t>;

// Every byte coded in 8 bits, so a packed text reads back as itself.
std::unique_ptr<game::WordPack> FlatWordPack() {
    // 256 codes of 8 bits fill the code space exactly, so no byte value is left without a code.
    // The client packs with one such pack and a test can unpack with another.
    const std::vector<unsigned char> lengths(256, 8);
    BucketPacket table(lengths.data(), lengths.size());
    return std::make_unique<game::WordPack>(table);
}

// Adds no terminator; where a payload ends its strings with a zero byte, the caller puts it into
// the text.
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Each test has its own test world and its own logged-in client. Scripts change the client
// directly or make it send messages, and the tests look at the client, at the script's results or
// at what the world recorded.
class SessionCommands : public ::testing::Test {
protected:
    SessionCommands() { m_app = std::make_unique<QuellClient>(); }
    // The client is ended here, before any member is destroyed, so the world it is connected to is
    // still running.
    ~SessionCommands() override { tvk::test::EndLoggedInClient(m_app); }
    void SetUp() override {
        ASSERT_TRUE(tvk::test::LogInToTestWorld(m_world, client()));
        // The main state is set by hand after the login, so the tests begin in the game state.
        client().GetMainStates().SetMainState(STATE_GAME);
        // The chat texts are packed with this table, which the tests can rebuild to read them.
        client().GetAssetLoader().GetAssets().SetWordPackForTesting(FlatWordPack());
        client().SetDeviceOptions(std::make_unique<option::DeviceOptions>());
        // The domain pair is static, so it is saved here and put back in TearDown for the tests
        // that follow.
        m_savedDomains = javapal::RadiZeved::GetTrustedDomains();
        javapal::RadiZeved::SetTrustedDomains("quellmark.test", "quell.example");
        UseInterpreter();
        ASSERT_NE(g_SRStatics.GetHost(), nullptr);
        // Commands reach the client through the host, so it must point to the client this fixture
        // logged in.
        ASSERT_EQ(g_SRStatics.GetHost()->GetClient(), &client());
    }
    void TearDown() override {
        EndInterpreter(m_archive, HasFailure());
        javapal::RadiZeved::SetTrustedDomains(m_savedDomains[0], m_savedDomains[1]);
    }
    Client& client() { return m_app->GetClient(); }
    GameServer& server() { return m_world.Game(); }

    // Runs the text (instructions split at "; ") through the client's host.
    ScriptRun RunText(const std::string& code) { return RunLineAs(m_archive, m_nextScript++, ScriptFromLine(code)); }
    // The messages of one type the test world has recorded, after waiting
    // for count of them (or the time-out).
    std::vector<Bytes> Recorded(int32_t type, size_t count) {
        // The list may be shorter than count after a time-out or longer if more has arrived, so
        // callers compare the size or the whole list.
        std::vector<Bytes> out;
        tvk::test::WaitFor([&] {
            // The condition is polled, and each pass reads the world's record from its start.
            // Without the clear, earlier messages would be counted again.
            out.clear();
            for (const GameServer::ClientMessage& m : server().ClientMessages())
                if (m.type == type) out.push_back(m.payload);
            return out.size() >= count;
        }, std::chrono::seconds(count == 0 ? 1 : 10));
        return out;
    }
    // Server messages applied by the client's own game loop.
    void Deliver(int32_t type, const Bytes& payload, const std::function<bool()>& done) {
        // Sending alone changes nothing in the client. The message is applied when the loop below
        // runs GameLoop on the test's own thread, and done() is asked after each turn.
        server().SendServerMessage(type, payload);
        // A time-out leaves only this helper, not the calling test, which then goes on with its
        // failure recorded.
        ASSERT_TRUE(tvk::test::WaitFor([&] {
            client().GameLoop();
            return done();
        }, std::chrono::seconds(10)));
    }
    // The text is not escaped. It must hold no quote, and no "; " either, since RunText splits
    // there.
    static std::string Str(const std::string& s) { return "push_constant_string \"" + s + "\""; }
    static std::string Int(int32_t v) { return "push_constant_int " + std::to_string(v); }

    // The order matters: the home and the world are made before the constructor creates the
    // client, and they are destroyed after it.
    tvk::test::ClientHome m_home;
    testworld::World m_world {{}, nullptr};
    std::unique_ptr<QuellClient> m_app;
    ScriptArchive m_archive;
    // Goes up with every run, so each text becomes a script of its own in the archive.
    int32_t m_nextScript = 1;
    std::array<std::string, 2> m_savedDomains;
};

TEST_F(SessionCommands, DialogAnswersReachTheServerAndTextsThatDoNotFitAreNotSent) {
    // A text that is no number counts as 0 instead of being dropped, and a leading sign is
    // accepted.
    RunText(Str("12a") + "; 3104 0; " + Str("-7") + "; 3104 0; " + Str("+40") + "; 3104 0");
    const std::vector<Bytes> counts = Recorded(ClientProt::RESUME_P_COUNTDIALOG, 3);
    ASSERT_EQ(counts.size(), 3u);
    EXPECT_EQ(counts[0], (Bytes {0, 0, 0, 0}));
    // Four bytes, highest first: -7 is 0xFFFFFFF9.
    EXPECT_EQ(counts[1], (Bytes {0xFF, 0xFF, 0xFF, 0xF9}));
    EXPECT_EQ(counts[2], (Bytes {0, 0, 0, 40}));

    // Messages keep their order on the connection: once the last one (91) is
    // recorded, everything sent before it has been.
    const std::string tooLong(255, 'x');
    // The first operand of the second 3116, too long to be sent. The 255 characters above fail on
    // their terminator: with it they are 256 bytes, one more than a length byte can hold.
    const std::string big(501, 'y');
    const ScriptRun run = RunText(Str("hi") + "; 3105 0; " + Str(tooLong) + "; 3105 0; " + Str("Zed") + "; 3106 0; " +
                                  Str("ab") + "; " + Str("cd") + "; " + Int(3) + "; 3116 0; " + Str(big) + "; " +
                                  Str("e") + "; " + Int(4) + "; 3116 0; " + Int(513) + "; 3115 0; push_constant_int 1");
    // 3116 takes all three operands even when it sends nothing.
    EXPECT_EQ(run.ints, std::vector<int32_t> {1});
    EXPECT_TRUE(run.strings.empty());
    // 513 is 2 * 256 + 1, sent as two bytes, high byte first. Waiting for this message first makes
    // the exact lists below final.
    EXPECT_EQ(Recorded(ClientProt::UNNAMED_91, 1), (std::vector<Bytes> {Bytes {2, 1}}));
    // Comparing the whole list also proves that the long text was not sent: it would be a second
    // entry.
    EXPECT_EQ(Recorded(ClientProt::RESUME_P_STRINGDIALOG, 1), std::vector<Bytes> {Text(std::string("hi") + '\0')});
    EXPECT_EQ(Recorded(ClientProt::RESUME_P_NAMEDIALOG, 1), std::vector<Bytes> {Text(std::string("Zed") + '\0')});
    // b, then c, then a.
    Bytes expected = Text(std::string("cd") + '\0');
    // The full payload is "cd" with its zero byte, 3, then "ab" with its zero byte: seven bytes.
    expected.push_back(3);
    const Bytes a = Text(std::string("ab") + '\0');
    expected.insert(expected.end(), a.begin(), a.end());
    EXPECT_EQ(Recorded(ClientProt::UNNAMED_22, 1), std::vector<Bytes> {expected});
}

TEST_F(SessionCommands, ChatPrivacyIsStoredAndSentWithAnUnknownPrivateValueAsOne) {
    // 5001 takes all three values in one go. The 9 is no known private setting and is stored as 1,
    // and 5000, 5005 and 5016 read back 2, 1, 1.
    const ScriptRun run = RunText(Int(2) + "; " + Int(9) + "; " + Int(1) + "; 5001 0; 5000 0; 5005 0; 5016 0");
    EXPECT_EQ(run.ints, (std::vector<int32_t> {2, 1, 1}));
    // The server gets the corrected value too, so both sides agree.
    EXPECT_EQ(Recorded(ClientProt::SET_CHATFILTERSETTINGS, 1), (std::vector<Bytes> {Bytes {2, 1, 1}}));
    RunText(Int(0) + "; " + Int(2) + "; " + Int(0) + "; 5001 0");
    // A private value of 2 is known and passes unchanged. Waiting for two messages makes back()
    // the one from this second script.
    EXPECT_EQ(Recorded(ClientProt::SET_CHATFILTERSETTINGS, 2).back(), (Bytes {0, 2, 0}));
}

TEST_F(SessionCommands, MessagesToPlayersPrivateAndTypedChat) {
    // A name that does not fit the length byte sends nothing.
    RunText(Str("Bob") + "; " + Int(3) + "; " + Int(4) + "; 5002 0; " + Str(std::string(260, 'n')) + "; " + Int(1) +
            "; " + Int(1) + "; 5002 0");

    // The private message is packed by the client, so its payload is read back piece by piece
    // instead of being compared as bytes.
    RunText(Str("Ann") + "; " + Str("hello") + "; 5009 0");
    const std::vector<Bytes> privates = Recorded(ClientProt::MESSAGE_PRIVATE, 1);
    ASSERT_EQ(privates.size(), 1u);
    // The name comes first, ended by a zero byte, and the packed text follows. Reading the name
    // moves the packet on to where unpacking has to start.
    BucketPacket p(privates[0].data(), privates[0].size());
    EXPECT_EQ(p.gStringCP1252ToUTF8(false), "Ann");
    std::string text;
    EXPECT_TRUE(FlatWordPack()->UnpackCP1252AsUTF8(text, p));
    EXPECT_EQ(text, "hello");

    // The typed chat is sent last. Once it is recorded, both 5002 calls have had their effect, and
    // the check below can tell that only Bob's message exists.
    RunText(Int(0) + "; " + Str("hi all") + "; 5008 0");
    EXPECT_EQ(Recorded(ClientProt::MESSAGE_PUBLIC, 1).size(), 1u);
    // Of the two numbers pushed after the name, 3 goes out as 2, while 4 goes out as it is.
    EXPECT_EQ(Recorded(ClientProt::UNNAMED_84, 1), (std::vector<Bytes> {Bytes {'B', 'o', 'b', 0, 2, 4}}))
        << "the long name was not sent";
}

TEST_F(SessionCommands, CheatTextsGoOnlyToTheServerAndTheErrorTestFails) {
    // The 1 pushed after the command shows that the script ran on past it.
    const ScriptRun hard = RunText(Str("harderror") + "; 5020 0; push_constant_int 1");
    EXPECT_FALSE(hard.raised);
    EXPECT_EQ(hard.ints, std::vector<int32_t> {1});
    EXPECT_EQ(Recorded(ClientProt::CLIENT_CHEAT, 1).size(), 1u);
    // One more turn of the loop gives a local effect the chance to appear; the client must still
    // be in the game and connected.
    client().GameLoop();
    EXPECT_EQ(client().GetMainStates().GetMainState(), STATE_GAME);
    EXPECT_TRUE(client().GetGameSession().IsConnected());
    // The word is matched whatever its case. Here the command itself fails the script, so the 1
    // after it is never pushed.
    for (const char* spelling : {"errortest", "ErrorTest", "ERRORTEST"}) {
        SCOPED_TRACE(spelling);
        const ScriptRun run = RunText(Str(spelling) + "; 5020 0; push_constant_int 1");
        EXPECT_TRUE(run.raised);
        EXPECT_EQ(run.message, "errorTest");
        EXPECT_TRUE(run.ints.empty());
    }
}

TEST_F(SessionCommands, TheHistoryKeywordFilterAndTimeStampMode) {
    // 3100 adds a line with no type given, 3102 one of type 7. The count of 1 for type 7 further
    // down shows that "first" is not among them.
    RunText(Str("first") + "; 3100 0; " + Int(7) + "; " + Str("second") + "; 3102 0");
    // 5003 takes a type and a position within that type, and gives three ints and three strings.
    // The first int is the line's uid, which 5004 takes to find the same line again.
    const ScriptRun line = RunText(Int(7) + "; " + Int(0) + "; 5003 0");
    ASSERT_EQ(line.ints.size(), 3u);
    EXPECT_EQ(line.strings, (std::vector<std::string> {"", "", "second"}));
    EXPECT_EQ(line.ints[2], 0);
    const int32_t uid = line.ints[0];
    const ScriptRun byUid = RunText(Int(uid) + "; 5004 0");
    EXPECT_EQ(byUid.ints.at(0), 7) << "the line's message type";
    EXPECT_EQ(byUid.strings.at(2), "second");
    EXPECT_EQ(RunText(Int(7) + "; 5017 0").ints, std::vector<int32_t> {1});
    // At the history's length there is no line.
    const ScriptRun none = RunText(Int(7) + "; " + Int(1) + "; 5003 0");
    // The results of a missing line keep their number, with -1 for the uid and empty strings, so a
    // script's stack stays in step.
    EXPECT_EQ(none.ints, (std::vector<int32_t> {-1, 0, 0}));
    EXPECT_EQ(none.strings, (std::vector<std::string> {"", "", ""}));
    // The long form gives one int and one string more than 5003, for a missing line too.
    const ScriptRun noneLong = RunText(Int(7) + "; " + Int(1) + "; 5030 0");
    EXPECT_EQ(noneLong.ints, (std::vector<int32_t> {-1, 0, 0, 0}));
    EXPECT_EQ(noneLong.strings.size(), 4u);
    // For a uid that no line has, the answer is -1.
    EXPECT_EQ(RunText(Int(99999) + "; 5018 0").ints, std::vector<int32_t> {-1});

    // The keyword is stored trimmed and in lower case.
    EXPECT_EQ(RunText(Str("  HeLLo ") + "; 5021 0; 5022 0").strings, std::vector<std::string> {"hello"});
    // Modes above 2 are stored as 2, so 7 reads back as 2 while 1 stays 1.
    EXPECT_EQ(RunText(Int(7) + "; 5024 0; 5025 0").ints, std::vector<int32_t> {2});
    EXPECT_EQ(RunText(Int(1) + "; 5024 0; 5025 0").ints, std::vector<int32_t> {1});
    tvk::test::LogCapture log;
    RunText(Str("100%s done") + "; 5023 0");
    // The percent sign has to arrive as written: the text is logged as data, not used as a format.
    EXPECT_TRUE(log.Contains("100%s done"));
}

TEST_F(SessionCommands, FriendsIgnoresAndTheChannelFromTheServersUpdates) {
    // Before the lists arrive.
    EXPECT_EQ(RunText("3600 0; 3621 0").ints, (std::vector<int32_t> {-2, -1}));
    EXPECT_EQ(RunText(Int(0) + "; 3601 0").strings, (std::vector<std::string> {"", ""}));
    // Without a channel the comparator command still takes its int.
    const ScriptRun noChannel = RunText(Int(5) + "; " + Int(1) + "; 3645 0; 3612 0");
    // 3645 took the 1 and left the 5 below it; the 0 is the user count of 3612 without a channel.
    EXPECT_EQ(noChannel.ints, (std::vector<int32_t> {5, 0}));

    namespace so = testworld::social;
    // Cleo and Bert share world 3 and Anna is given none, so sorting by world leaves a tie that
    // the name has to settle.
    std::vector<so::FriendEntry> friends(3);
    friends[0].name = "Cleo";
    friends[0].world = 3;
    friends[1].name = "Anna";
    friends[1].previousName = "Annie";
    friends[2].name = "Bert";
    friends[2].world = 3;
    friends[2].rank = 2;
    FriendSystem& system = client().GetSocialLists().GetFriendSystem();
    Deliver(ServerProt::UPDATE_FRIENDLIST, so::FriendListUpdate(friends), [&] { return system.IsReady(); });
    Deliver(ServerProt::UPDATE_IGNORELIST, so::IgnoreListUpdate({{"Zed", "", false}, {"Amy", "", false}}),
            [&] { return system.GetIgnores().GetNumEntries() == 2; });
    EXPECT_EQ(RunText("3600 0; 3621 0").ints, (std::vector<int32_t> {3, 2}));

    // Runs the sort, then reads entries 0 to 2. Each 3601 pushes a name and a previous name, so
    // the three names are strings 0, 2 and 4.
    auto names = [&](const std::string& sortCommands) {
        const ScriptRun run = RunText(sortCommands + "; " + Int(0) + "; 3601 0; " + Int(1) + "; 3601 0; " + Int(2) +
                                      "; 3601 0");
        return std::vector<std::string> {run.strings[0], run.strings[2], run.strings[4]};
    };
    // Name, then world: the world comparator is dropped behind the name.
    EXPECT_EQ(names("3628 0; " + Int(1) + "; 3630 0; " + Int(1) + "; 3631 0; 3639 0"),
              (std::vector<std::string> {"Anna", "Bert", "Cleo"}));
    // World (descending), then name.
    EXPECT_EQ(names("3628 0; " + Int(2) + "; 3631 0; " + Int(1) + "; 3630 0; 3639 0"),
              (std::vector<std::string> {"Bert", "Cleo", "Anna"}));
    // From here on the friends are in the order of the last sort: Bert, Cleo, Anna.
    EXPECT_EQ(RunText(Int(2) + "; 3601 0").strings, (std::vector<std::string> {"Anna", "Annie"}));
    // Entry 0 is Bert, with world 3 and rank 2. Entry 3 is past the end and gives 0 instead of
    // failing the script.
    EXPECT_EQ(RunText(Int(0) + "; 3602 0; " + Int(0) + "; 3603 0; " + Int(3) + "; 3602 0").ints,
              (std::vector<int32_t> {3, 2, 0}));
    // Names are found whatever their case, so "bert" matches Bert.
    EXPECT_EQ(RunText(Str("bert") + "; 3609 0; " + Str("Zed") + "; 3623 0; " + Str("Nobody") + "; 3609 0").ints,
              (std::vector<int32_t> {1, 1, 0}));
    // Ignores by name, descending.
    const ScriptRun ignores = RunText("3640 0; " + Int(0) + "; 3642 0; 3643 0; " + Int(0) + "; 3622 0");
    EXPECT_EQ(ignores.strings, (std::vector<std::string> {"Zed", ""}));

    // The channel pointer is null until this update has been applied, which is what the wait below
    // looks for.
    so::FriendChatFull channel;
    channel.owner = "Cleo";
    channel.channelHash = 1234567;
    channel.kickRank = -2;
    channel.users = std::vector<so::FriendChatUser> {{"Bert", 3, 1, "W3"}, {"Anna", 5, 4, "W5"}};
    Deliver(ServerProt::UPDATE_FRIENDCHAT_CHANNEL_FULL_V2, so::FriendChatFullUpdate(channel, 2),
            [&] { return client().GetSocialLists().GetFriendChatChannel() != nullptr; });
    const ScriptRun users = RunText("3612 0; 3616 0; 3644 0; " + Int(1) + "; 3657 0; 3655 0; " + Int(0) + "; 3613 0; " +
                                    Int(0) + "; 3615 0; " + Int(0) + "; 3626 0; " + Int(-1) + "; 3613 0; 3625 0");
    // Two users, the kick rank -2, then the answers of 3615 and 3626 for entry 0.
    EXPECT_EQ(users.ints, (std::vector<int32_t> {2, -2, 1, 1}));
    // The sort has put Bert first. Entry -1 gives an empty string instead of failing the script,
    // and the last string is the owner.
    EXPECT_EQ(users.strings, (std::vector<std::string> {"Bert", "", "Cleo"}));
}

TEST_F(SessionCommands, SwitchesOptionsAndSessionValues) {
    ClientSwitches& switches = client().GetClientSwitches();
    // Each command changes only its own bit. The final 3120 with 0 takes back the bit its first
    // call set, and the bits of 3121 and 3123 remain: 2 + 8 = 10.
    RunText(Int(1) + "; 3120 0; " + Int(1) + "; 3121 0; " + Int(1) + "; 3123 0; " + Int(0) + "; 3120 0");
    EXPECT_EQ(switches.GetPlayerNameMask(), 2u | 8u);
    RunText("3124 0");
    // 3124 takes no operand and clears the whole mask at once.
    EXPECT_EQ(switches.GetPlayerNameMask(), 0u);
    RunText(Int(0) + "; 3125 0; " + Int(2) + "; 3126 0; " + Int(5) + "; 3183 0");
    EXPECT_FALSE(switches.m_clickFeedback);
    // 3126 takes 2 as off, whereas 3183 takes 5 as on.
    EXPECT_FALSE(switches.m_messageBox);
    EXPECT_TRUE(client().GetInputState().GetAntiDrag());
    // The switch is kept as on or off, so it reads back as 1, not as the 5 that set it.
    EXPECT_EQ(RunText("3184 0").ints, std::vector<int32_t> {1});
    // The middle button's switch is the one the input handlers read.
    RunText(Int(1) + "; 3110 0");
    EXPECT_TRUE(client().GetInputState().GetMiddleButtonCamera());
    // Only 1 turns this switch on; 2 turns it off again.
    RunText(Int(2) + "; 3110 0");
    EXPECT_FALSE(client().GetInputState().GetMiddleButtonCamera());

    // The device options SetUp installed. They are read here directly because a limit below 0 must
    // be stored as 0.
    option::DeviceOptions* device = client().GetComputerSettings().GetDeviceOptions();
    ASSERT_NE(device, nullptr);
    RunText(Int(-30) + "; 3133 0");
    EXPECT_EQ(device->GetFpsLimit(), 0);
    // 3147 gives the opposite of what 3146 was given: 0 after 1, and 1 after 0.
    EXPECT_EQ(RunText(Int(1) + "; 3146 0; 3147 0; " + Int(0) + "; 3146 0; 3147 0").ints, (std::vector<int32_t> {0, 1}));
    // An option neither set knows fails the script after pushing 0.
    const ScriptRun unknown = RunText(Int(31999) + "; 3210 0");
    EXPECT_TRUE(unknown.raised);
    EXPECT_EQ(unknown.ints, std::vector<int32_t> {0});
    // For the same unknown option this command still gives its two results, both -1.
    EXPECT_EQ(RunText(Int(31999) + "; 3217 0").ints, (std::vector<int32_t> {-1, -1}));

    const int32_t packed = (1 << 28) | (3200 << 14) | 3200;
    // 3310 picks the level out of the packed coordinate, and the coordinate -1 gives -1.
    EXPECT_EQ(RunText(Int(packed) + "; 3309 0; " + Int(packed) + "; 3310 0; " + Int(packed) + "; 3311 0; " + Int(-1) +
                      "; 3310 0")
                  .ints,
              (std::vector<int32_t> {3200, 1, 3200, -1}));
    const int32_t origin = (3200 << 14) | 3200;
    // 3325 moves a coordinate: from (0, 3200, 3200), one level up, one tile up in x and one down
    // in z gives (1, 3201, 3199).
    EXPECT_EQ(RunText(Int(origin) + "; " + Int(1) + "; " + Int(1) + "; " + Int(-1) + "; 3325 0").ints,
              std::vector<int32_t> {(1 << 28) | (3201 << 14) | 3199});

    client().GetServerValues().SetRunEnergy(9999);
    // The server's value counts in hundredths: 3321 divides and drops the rest, 9999 / 100 = 99,
    // while 3331 gives it whole.
    EXPECT_EQ(RunText("3321 0; 3331 0").ints, (std::vector<int32_t> {99, 9999}));
    tvk::test::LogCapture log;
    // A skill number outside the range gives 0 and a log line, so the script keeps its results in
    // step.
    EXPECT_EQ(RunText(Int(25) + "; 3305 0; " + Int(-1) + "; 3307 0").ints, (std::vector<int32_t> {0, 0}));
    EXPECT_TRUE(log.Contains("Skill 25 outside 0 to 24"));

    // Against a server of major version 214 the song command takes one int.
    client().GetConfigDocument().SetServerMajorVersion(214);
    // Only the 9 on top was taken, so the 8 is left over as the result.
    EXPECT_EQ(RunText(Int(8) + "; " + Int(9) + "; 3201 0").ints, std::vector<int32_t> {8});
    client().GetConfigDocument().SetServerMajorVersion(216);
    // For version 216 the same number takes five ints. Any left on the stack would show up in the
    // result.
    EXPECT_TRUE(RunText(Int(1) + "; " + Int(2) + "; " + Int(3) + "; " + Int(4) + "; " + Int(5) + "; 3201 0").ints.empty());
}

TEST_F(SessionCommands, OnlyHttpsPagesOnOurDomainsWithoutCredentialsAreOpened) {
    std::unique_ptr<Steam> steam;
    // This context notes each address it is asked to open instead of starting a browser.
    auto context = tvk::make_shared<tvk::test::RecordingContext>(steam);
    // The client outlives this test body, so its own context is kept and put back at the end.
    const shared_ptr<ApplicationContext> previous = client().GetApplicationContext();
    client().SetApplicationContext(context);
    // Read back from the pair SetUp installed, so the addresses below follow if that pair changes.
    const std::string domain = javapal::RadiZeved::GetTrustedDomains()[0];
    ASSERT_FALSE(domain.empty());
    const std::string good = "https://www." + domain + "/news";
    // Each address after the first breaks one rule or more: plain http, a user and password before
    // the host, the domain only in the query of another host, a file path, and a bare IP address.
    for (const std::string& url : {good, "http://www." + domain + "/news", "https://user:pw@www." + domain + "/",
                                   std::string("https://example.org/?www.") + domain, std::string("file:///etc/passwd"),
                                   std::string("https://127.0.0.1/")})
        RunText(Str(url) + "; " + Int(1) + "; 3113 0");
    // Comparing the whole list shows both that the good address was opened once and that none of
    // the others was.
    EXPECT_EQ(context->m_opened, std::vector<std::string> {good});
    client().SetApplicationContext(previous);
}

}  // namespace
}  // namespace tvk::quellmark::test
