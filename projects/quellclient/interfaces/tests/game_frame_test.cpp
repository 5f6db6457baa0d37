// The run fixture's game frame in a real client logged in to the live test
// world: the world script opens the frame at the top with the minimap and
// the chat box on its layers; the chat box's scripts keep the prompt, send
// what is typed as public chat on Return and show the lines the world
// echoes; the world's probe script logs what the client holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "log_capture.h"
#include "quellclient/chat/chat_history.h"
#include "quellclient/client/client.h"
#include "quellclient/interfaces/input_field_keyboard_handler.h"
#include "quellclient/input/client_input_handler.h"
#include "quellclient/interfaces/interface_loop.h"
#include "quellclient/minimenu/minimenu_entry.h"
#include "quellclient/scene/client_player.h"
#include "quellclient/scene/npc_table.h"
#include "quellclient/scene/player_table.h"
#include "quellmark/vd2lib/configdecoder/if_type.h"
#include "run_fixture.h"
#include "test_world.h"
#include "testworld/npc_wander.h"
#include "testworld/world_script.h"
#include "world_script_client.h"

namespace tvk::quellmark {
namespace {

using testworld::WorldScript;
using vd2lib::IfType;

// The chat box's components (group 3): the five lines, bottom one newest,
// the prompt and the hidden holder of the typed text.
constexpr int32_t kChat = WorldScript::CHAT_INTERFACE << 16;
constexpr int32_t kNewestLine = kChat | 6;
constexpr int32_t kPrompt = kChat | 7;
constexpr int32_t kTyped = kChat | 8;
// Ann's public chat in the login's player updates.
constexpr const char* kGreeting = "Ann: Welcome to the test world";

class GameFrameTest : public test::WorldScriptClientTest {
protected:
    static std::vector<std::string> LiveArgs() {
        return {"--world-script", "on", "--world-map", TVK_RUN_FIXTURE_DESCRIPTION, "--world-tick", "60"};
    }
    void EnterLive(const test::TestWorld& world) {
        ASSERT_NO_FATAL_FAILURE(LoadToTheTitleScreen(world));
        ASSERT_NO_FATAL_FAILURE(LoginToTheScriptedWorld(world));
        // The window's keys reach the game's handler (the device would
        // register it).
        client().RegisterInputHandler(&client().GetInputHandler(), ClientInputHandler::INPUT_SLOT);
        // The first tick of the session names the local player.
        ASSERT_TRUE(Step([&] {
            const ClientPlayer* local = client().GetPlayerTable().GetLocalPlayer();
            return local != nullptr && !local->GetName().empty() && Text(kPrompt) == local->GetName() + ": *";
        }, 10000)) << world.Log() << "\nprompt: " << Text(kPrompt) << " top " << client().GetInterfaceTree().GetToplevelInterface()
                   << " subs " << client().GetInterfaceTree().GetSubInterfaces().size() << " key hook "
                   << (IfType::Get(kChat) ? IfType::Get(kChat)->m_onKey.size() : 99) << " name "
                   << (client().GetPlayerTable().GetLocalPlayer() ? client().GetPlayerTable().GetLocalPlayer()->GetName() : "-");
    }
    // Without a render device the game tick stops before the input and the
    // interface walk: each step here runs them as the tick would.
    template <class Done>
    bool Step(Done done, int limit) {
        return Run([&] {
            if (done()) return true;
            if (client().GetMainStates().GetMainState() == STATE_GAME) {
                client().DispatchInput();
                client().GetInterfaceLoop().Tick(765, 503);
            }
            return false;
        }, limit);
    }
    static std::string Text(int32_t component) {
        const IfType::Ptr c = IfType::Get(component);
        return c ? c->m_text : std::string("(none)");
    }
    // Typed as the keyboard types: a character a key, then Return.
    void Type(const std::string& text, bool returnAfter) {
        input::InputEventQueue& events = client().GetInputEventQueue();
        for (const char c : text) {
            events.KeyTyped(char16_t(c), ++m_time);
            Step([] { return false; }, 1);
        }
        if (returnAfter) {
            events.KeyPressed(InputFieldKeyboardHandler::KEY_RETURN, ++m_time);
            events.KeyReleased(InputFieldKeyboardHandler::KEY_RETURN, ++m_time);
            Step([] { return false; }, 1);
        }
    }
    uint64_t m_time = 1000;
};

TEST_F(GameFrameTest, TheFrameOpensWithTheMinimapAndTheChatBoxOnItsLayers) {
    test::TestWorld world(test::RunFixtureServed(), LiveArgs());
    ASSERT_NO_FATAL_FAILURE(EnterLive(world));
    InterfaceTree& tree = client().GetInterfaceTree();
    EXPECT_EQ(tree.GetToplevelInterface(), WorldScript::HUD_INTERFACE);
    const InterfaceTree::SubInterfaceMap& subs = tree.GetSubInterfaces();
    ASSERT_EQ(subs.count(WorldScript::MINIMAP_LAYER), 1u);
    ASSERT_EQ(subs.count(WorldScript::CHAT_LAYER), 1u);
    EXPECT_EQ(subs.at(WorldScript::MINIMAP_LAYER).m_interface, WorldScript::MINIMAP_INTERFACE);
    EXPECT_EQ(subs.at(WorldScript::CHAT_LAYER).m_interface, WorldScript::CHAT_INTERFACE);
    // The world view and the minimap keep their content types.
    EXPECT_EQ(IfType::Get(WorldScript::HUD_INTERFACE << 16 | 1)->m_contentType, 1337);
    EXPECT_EQ(IfType::Get(WorldScript::MINIMAP_INTERFACE << 16)->m_contentType, 1338);
    // The chat box's opening script set its key, chat and timer hooks.
    const IfType::Ptr root = IfType::Get(kChat);
    ASSERT_TRUE(root);
    // Laid out on its layer: the chat box fills it, its background too.
    EXPECT_EQ(root->m_renderWidth, 500);
    EXPECT_EQ(root->m_renderHeight, 124);
    EXPECT_EQ(IfType::Get(kChat | 1)->m_renderWidth, 500);
    EXPECT_EQ(IfType::Get(kNewestLine)->m_renderY, 68);
    EXPECT_FALSE(client().Hide(IfType::Get(kNewestLine)));
    EXPECT_EQ(root->m_onKey.size(), 3u);
    EXPECT_EQ(root->m_onCounter1418.size(), 1u);
    EXPECT_EQ(root->m_onTimer.size(), 1u);
    // Ann's greeting in the login's updates is the one public line yet.
    EXPECT_EQ(Text(kNewestLine), kGreeting);
    for (int32_t line = 2; line <= 5; ++line) EXPECT_EQ(Text(kChat | line), "") << line;
}

// Typing edits the prompt; Return sends the text as public chat, which the
// world echoes: the line shows at the bottom of the chat box and over the
// player, and the prompt is empty again.
TEST_F(GameFrameTest, ReturnSaysTheTypedTextAndTheEchoedLineShows) {
    test::TestWorld world(test::RunFixtureServed(), LiveArgs());
    ASSERT_NO_FATAL_FAILURE(EnterLive(world));
    ChatHistory::ResetHistory();
    const std::string name = client().GetPlayerTable().GetLocalPlayer()->GetName();
    Type("hello worlf", false);
    // Backspace takes the last character back.
    client().GetInputEventQueue().KeyPressed(InputFieldKeyboardHandler::KEY_BACKSPACE, ++m_time);
    client().GetInputEventQueue().KeyTyped(char16_t(8), ++m_time);
    Step([] { return false; }, 1);
    Type("d", false);
    ASSERT_TRUE(Step([&] { return Text(kPrompt) == name + ": hello world*"; }, 200)) << Text(kPrompt);
    EXPECT_EQ(Text(kTyped), "hello world");
    Type("", true);
    ASSERT_TRUE(Step([&] { return ChatHistory::GetHistoryLength(2) == 1 && Text(kNewestLine) != kGreeting; }, 10000))
        << world.Log();
    EXPECT_NE(world.Log().find("game client message 37 answered with 1"), std::string::npos) << world.Log();
    EXPECT_EQ(Text(kNewestLine), ChatHistory::GetLine(2, 0)->GetDisplayName() + ": Hello world");
    EXPECT_EQ(ChatHistory::GetLine(2, 0)->GetDisplayName(), name);
    // The history was emptied before: the greeting is gone with it.
    EXPECT_EQ(Text(kChat | 5), "");
    EXPECT_EQ(client().GetPlayerTable().GetLocalPlayer()->m_chatText, "Hello world");
    EXPECT_EQ(Text(kTyped), "");
    ASSERT_TRUE(Step([&] { return Text(kPrompt) == name + ": *"; }, 200)) << Text(kPrompt);
    // Return with nothing typed says nothing.
    Type("", true);
    Step([] { return false; }, 200);
    EXPECT_EQ(ChatHistory::GetHistoryLength(2), 1);
}

// The chat box shows the game's messages beside the public chat, the five
// newest of both, newest at the bottom: what the world answers to an
// examine or a "Talk-to" (the wanderer's under its name) among the lines
// said; lines of other chat types are passed over.
TEST_F(GameFrameTest, TheChatBoxShowsTheGamesMessagesBesideThePublicChat) {
    test::TestWorld world(test::RunFixtureServed(), LiveArgs());
    ASSERT_NO_FATAL_FAILURE(EnterLive(world));
    ASSERT_TRUE(Step([&] { return client().GetNpcTable().GetNpc(testworld::NpcWander::INDEX) != nullptr; }, 10000));
    const std::string name = client().GetPlayerTable().GetLocalPlayer()->GetName();
    const auto shown = [&] {
        std::vector<std::string> out;
        for (int32_t line = 2; line <= 6; ++line) out.push_back(Text(kChat | line));
        return out;
    };
    // Ann's greeting alone, at the bottom.
    EXPECT_EQ(shown(), (std::vector<std::string> {"", "", "", "", kGreeting}));
    constexpr int32_t kOak = 5;
    const int32_t pen = WorldScript::PLAYER_X - WorldScript::BASE_X;
    const minimenu::MinimenuSubject none;
    client().DoAction(pen + 17, pen + 14, 1002, kOak, "", none, -1, -1, nullptr);  // examine
    ASSERT_TRUE(Step([&] { return ChatHistory::GetHistoryLength(0) == 1; }, 10000)) << world.Log();
    client().AddChat(4, "", "a line of another type");
    client().DoAction(0, 0, 1003, testworld::NpcWander::INDEX, "", none, -1, -1, nullptr);  // examine
    ASSERT_TRUE(Step([&] { return ChatHistory::GetHistoryLength(0) == 2; }, 10000)) << world.Log();
    Type("hello", true);
    ASSERT_TRUE(Step([&] { return ChatHistory::GetHistoryLength(2) == 2; }, 10000)) << world.Log();
    client().DoAction(0, 0, 9, testworld::NpcWander::INDEX, "", none, -1, -1, nullptr);  // "Talk-to"
    const std::string greeting = std::string(WorldScript::WANDERER_NAME) + ": " + WorldScript::WANDERER_GREETING;
    ASSERT_TRUE(Step([&] { return Text(kNewestLine) == greeting; }, 10000)) << world.Log() << Text(kNewestLine);
    EXPECT_EQ(shown(), (std::vector<std::string> {kGreeting, "It is an Oak.", "It is the wanderer.",
                                                  name + ": Hello", greeting}));
    EXPECT_NE(world.Log().find("game message from Wanderer \"" + std::string(WorldScript::WANDERER_GREETING) + "\""),
              std::string::npos)
        << world.Log();
    // One more and the oldest, Ann's greeting, leaves the top.
    client().DoAction(0, 0, 1003, testworld::NpcWander::INDEX, "", none, -1, -1, nullptr);
    ASSERT_TRUE(Step([&] { return Text(kNewestLine) == "It is the wanderer."; }, 10000)) << world.Log();
    EXPECT_EQ(shown(), (std::vector<std::string> {"It is an Oak.", "It is the wanderer.", name + ": Hello", greeting,
                                                  "It is the wanderer."}));
    // The probe logs the game's newest message with its count.
    test::LogCapture log;
    EXPECT_NE(world.HttpGet("/runclientscript?" + std::to_string(WorldScript::PROBE_SCRIPT)).find("200"),
              std::string::npos);
    ASSERT_TRUE(Step([&] { return log.Contains("probe menu "); }, 10000)) << world.Log();
    EXPECT_TRUE(log.Contains("probe game 4: It is the wanderer.")) << ::testing::PrintToString(log.Lines());
}

// "/runclientscript?110" has the client run the probe, which logs the
// player's tile, the public chat with the loop cycle its newest line came in
// at (the cycle a line said over a player is timed from), and the
// minimenu's entries.
TEST_F(GameFrameTest, TheProbeLogsTheTileTheChatAndTheMenu) {
    test::TestWorld world(test::RunFixtureServed(), LiveArgs());
    ASSERT_NO_FATAL_FAILURE(EnterLive(world));
    test::LogCapture log;
    EXPECT_NE(world.HttpGet("/runclientscript?" + std::to_string(WorldScript::PROBE_SCRIPT)).find("200"),
              std::string::npos);
    ASSERT_TRUE(Step([&] { return log.Contains("probe menu "); }, 10000)) << world.Log();
    EXPECT_TRUE(log.Contains("probe tile " + std::to_string(WorldScript::PLAYER_X) + ", " +
                             std::to_string(WorldScript::PLAYER_Z)));
    EXPECT_TRUE(log.Contains("probe chat 1: Ann: Welcome to the test world")) << ::testing::PrintToString(log.Lines());
    const std::shared_ptr<ChatLine> welcome = ChatHistory::GetLine(2, 0);
    ASSERT_NE(welcome, nullptr);
    EXPECT_GT(welcome->GetCycle(), 0);
    std::string chatCycle;
    for (const std::string& line : log.Lines())
        if (const size_t at = line.find("probe chatcycle "); at != std::string::npos) chatCycle = line.substr(at + 16);
    EXPECT_EQ(chatCycle, std::to_string(welcome->GetCycle())) << ::testing::PrintToString(log.Lines());
    EXPECT_TRUE(log.Contains("probe game 0: ")) << ::testing::PrintToString(log.Lines());
    EXPECT_TRUE(log.Contains("probe menu 0")) << ::testing::PrintToString(log.Lines());
    EXPECT_EQ(world.HttpGet("/runclientscript?x").find("200"), std::string::npos);
}

}  // namespace
}  // namespace tvk::quellmark
