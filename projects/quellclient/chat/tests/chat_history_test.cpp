// The chat history: rings of 100 lines per chat type, UIDs across types,
// time-stamp modes, crown tags and the console echo of type 99.
#include "quellclient/chat/chat_history.h"

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "quellclient/client/client.h"
#include "quellclient/quell_client.h"

namespace tvk {
namespace {

using quellmark::ChatHistory;
using quellmark::Client;

// The history is static and outlives each test, so it is emptied on both sides of a test;
// otherwise UIDs would not start at 0.
class ChatHistoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_app = std::make_unique<QuellClient>();
        ChatHistory::ResetHistory();
        ChatHistory::SetTimestampMode(0);
    }
    void TearDown() override {
        ChatHistory::ResetHistory();
        // Done while the client still exists, so that the mode also reaches its game options.
        ChatHistory::SetTimestampMode(0);
        m_app.reset();
    }
    Client& client() { return m_app->GetClient(); }

    std::unique_ptr<QuellClient> m_app;
};

TEST_F(ChatHistoryTest, TheHundredAndFirstLineEvictsTheOldestOfItsType) {
    // The lines get UIDs 0 to 100. The last one refills slot 0, so UID 0 is gone and UID 1 becomes
    // the oldest.
    for (int i = 0; i < 101; ++i) client().AddChat(2, "", "line " + std::to_string(i));
    EXPECT_EQ(ChatHistory::GetHistoryLength(2), 100);
    EXPECT_EQ(ChatHistory::GetLineByUID(0), nullptr);
    ASSERT_NE(ChatHistory::GetLineByUID(1), nullptr);
    EXPECT_EQ(ChatHistory::GetPreviousActiveUID(1), -1);
    // UID 1 would come next, but the walk cannot start from a UID that is no longer held.
    EXPECT_EQ(ChatHistory::GetNextActiveUID(0), -1);
    EXPECT_EQ(ChatHistory::GetLine(2, 0)->GetText(), "line 100");
    EXPECT_EQ(ChatHistory::GetLine(2, 0)->GetUID(), 100);
    // Index 99 counts back from slot 0 and wraps round to slot 1.
    EXPECT_EQ(ChatHistory::GetLine(2, 99)->GetText(), "line 1");
    EXPECT_EQ(ChatHistory::GetLine(2, 100), nullptr);
    EXPECT_EQ(ChatHistory::GetLine(2, -1), nullptr);
    EXPECT_EQ(ChatHistory::GetLine(3, 0), nullptr);
    EXPECT_EQ(ChatHistory::GetHistoryLength(3), 0);
}

TEST_F(ChatHistoryTest, AHeldPointerSeesTheRefilledLine) {
    client().AddChat(5, "", "first");
    const auto held = ChatHistory::GetLine(5, 0);
    // The first 99 lines fill the free slots; the hundredth returns to slot 0 and refills the held
    // line under UID 100.
    for (int i = 0; i < 100; ++i) client().AddChat(5, "", "later");
    EXPECT_EQ(held->GetUID(), 100);
    EXPECT_EQ(held->GetText(), "later");
}

TEST_F(ChatHistoryTest, UidsWalkAcrossTypesInCreationOrder) {
    client().AddChat(0, "", "a");
    client().AddChat(1, "", "b");
    client().AddChat(0, "", "c");
    EXPECT_EQ(ChatHistory::GetNextActiveUID(0), 1);
    EXPECT_EQ(ChatHistory::GetNextActiveUID(1), 2);
    EXPECT_EQ(ChatHistory::GetNextActiveUID(2), -1);
    EXPECT_EQ(ChatHistory::GetPreviousActiveUID(2), 1);
    EXPECT_EQ(ChatHistory::GetPreviousActiveUID(0), -1);
    EXPECT_EQ(ChatHistory::GetNextActiveUID(7), -1);
    // Index 1 is "a", not "b": GetLine counts within one type, whereas the UID walk crosses types.
    EXPECT_EQ(ChatHistory::GetLine(0, 1)->GetText(), "a");
}

TEST_F(ChatHistoryTest, ResetStartsTheUidsAgain) {
    client().AddChat(0, "", "a");
    client().AddChat(0, "", "b");
    ChatHistory::ResetHistory();
    EXPECT_EQ(ChatHistory::GetHistoryLength(0), 0);
    EXPECT_EQ(ChatHistory::GetLineByUID(1), nullptr);
    client().AddChat(0, "", "c");
    // The counter restarts too, so the first line after a reset has UID 0 again.
    EXPECT_EQ(ChatHistory::GetLine(0, 0)->GetUID(), 0);
}

TEST_F(ChatHistoryTest, TimestampModesPrefixAndRestoreTheText) {
    client().AddChat(0, "", "hello");
    const auto line = ChatHistory::GetLine(0, 0);
    ChatHistory::SetTimestampMode(2);
    const std::string shown = line->GetDisplayText();
    // Only the shape is checked, as the time depends on the clock. The stamp fills positions 0 to
    // 6, with the colon at 3 and the closing bracket at 6, and a space follows.
    ASSERT_EQ(shown.size(), std::string("[HH:MM] hello").size());
    EXPECT_EQ(shown[0], '[');
    EXPECT_EQ(shown[3], ':');
    EXPECT_EQ(shown.substr(6), "] hello");
    EXPECT_EQ(line->GetTimeStamp(), shown.substr(0, 7));
    ChatHistory::SetTimestampMode(1);
    // The pointer taken before the mode changes still serves, because SetTimestampMode rewrites
    // the lines in place.
    EXPECT_EQ(line->GetDisplayText().substr(7), " hello");
    ChatHistory::SetTimestampMode(0);
    EXPECT_EQ(line->GetDisplayText(), "hello");
    EXPECT_EQ(line->GetTimeStamp(), "");
    // A line filled while a mode is set carries the stamp at once.
    ChatHistory::SetTimestampMode(2);
    client().AddChat(0, "", "later");
    EXPECT_EQ(ChatHistory::GetLine(0, 0)->GetDisplayText().substr(7), " later");
}

TEST_F(ChatHistoryTest, CrownTagsAreDroppedFromTheDisplayName) {
    struct Case {
        const char* name;
        const char* displayName;
    };
    const Case cases[] = {
        {"<img=0>Mod Ann", "Mod Ann"},    // the first crown with an icon
        {"<img=52>Zed", "Zed"},            // the last crown, two digits
        {"<img=47>Kay", "Kay"},
        {"<img=4>Bob", "<img=4>Bob"},      // no crown uses icon 4
        {"<img=0><img=1>Two", "<img=1>Two"},  // only one leading tag
        {"Plain", "Plain"},
        {"x<img=0>", "x<img=0>"},
    };
    for (const Case& c : cases) EXPECT_EQ(Client::RemoveChatCrownTags(c.name), c.displayName) << c.name;
    client().AddChat(2, "<img=1>Alice", "hi");
    EXPECT_EQ(ChatHistory::GetLine(2, 0)->GetDisplayName(), "Alice");
    // The raw name keeps its tag; only the display name loses it.
    EXPECT_EQ(ChatHistory::GetLine(2, 0)->GetName(), "<img=1>Alice");
}

TEST_F(ChatHistoryTest, AnUnnamedLineIsNeitherFriendNorIgnored) {
    client().AddChat(0, "", "notice");
    const auto line = ChatHistory::GetLine(0, 0);
    EXPECT_EQ(line->GetDisplayName(), "");
    EXPECT_FALSE(line->IsFriend());
    EXPECT_FALSE(line->IsIgnore());
    EXPECT_EQ(line->GetFriendChatRank(), 0);
}

TEST_F(ChatHistoryTest, LinesStampTheLoopCycleAndSignalTheTransmitHook) {
    client().AddChat(0, "", "a");
    // No game loop runs between the two calls, so the cycle stored in the line still equals the
    // current one.
    EXPECT_EQ(ChatHistory::GetLine(0, 0)->GetCycle(), client().GetGameSession().GetLoopCycle());
    EXPECT_EQ(client().GetInterfaceTree().GetChatTransmitCycle(), client().GetInterfaceTree().GetInterfaceLoopCycle());
}

TEST_F(ChatHistoryTest, TypeNinetyNineEchoesLiterallyToTheConsole) {
    console::Console console;
    client().SetConsole(&console);
    // The percent signs would be altered or misread if the text were ever used as a format string.
    client().AddChat(99, "", "100% %s done");
    client().AddChat(3, "", "not echoed");
    // The console is a local object, so the client must let go of it before the test ends. This
    // stands ahead of the ASSERT, which returns at once when it fails.
    client().SetConsole(nullptr);
    ASSERT_FALSE(console.GetMessageHistory().empty());
    // That the last console line is still this one also shows that the type 3 line was not echoed.
    EXPECT_EQ(std::string(console.GetMessageHistory().back().m_text.c_str()), "100% %s done");
    EXPECT_EQ(console.GetMessageHistory().back().m_type, console::LINETYPE_RESULT);
    EXPECT_EQ(ChatHistory::GetLine(99, 0)->GetText(), "100% %s done");
}

TEST_F(ChatHistoryTest, TheCopyBufferHoldsEveryLine) {
    client().AddChat(2, "Bob", "hi");
    client().AddChat(0, "", "notice");
    const std::string copy = ChatHistory::GetCopyBuffer();
    EXPECT_NE(copy.find("Bob:hi\n"), std::string::npos);
    EXPECT_NE(copy.find("notice\n"), std::string::npos);
    // The map has no fixed order, so each line is searched for separately; the total of 7 + 7
    // characters then rules out anything extra. Mode 0 from SetUp keeps stamps out of the count.
    EXPECT_EQ(copy.size(), std::string("Bob:hi\nnotice\n").size());
}

}  // namespace
}  // namespace tvk
