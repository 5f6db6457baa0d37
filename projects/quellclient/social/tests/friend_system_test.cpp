// The friend system inside a real client object: the local checks and their
// chat notices, the messages that pass them, and the log-in and log-out
// announcements.
#include "quellclient/social/friend_system.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "quellclient/chat/chat_history.h"
#include "quellclient/client/client.h"
#include "quellclient/quell_client.h"
#include "recording_client.h"
#include "tvl/diagnostics/error_capture.h"

namespace tvk::quellmark {
namespace {

using Bytes = std::vector<uint8_t>;

// The leading length byte counts the closing zero as well: "Other" gives 6, the five letters, then
// 0.
Bytes NameBytes(const std::string& name) {
    Bytes bytes {static_cast<uint8_t>(name.size() + 1)};
    bytes.insert(bytes.end(), name.begin(), name.end());
    bytes.push_back(0);
    return bytes;
}

// A friend list update entry: offline, or online on a world.
void FriendEntry(Bytes& out, const std::string& name, int world) {
    out.push_back(0);
    out.insert(out.end(), name.begin(), name.end());
    // The first zero ends the name and the second is an empty previous name. The world follows,
    // high byte first, so world 5 is written as 0, 5.
    out.insert(out.end(), {0, 0, static_cast<uint8_t>(world >> 8), static_cast<uint8_t>(world), 0, 0});
    // Only an online entry has these six extra bytes. Writing them for world 0 would shift
    // everything after them in the packet.
    if (world != 0) out.insert(out.end(), {0, 0, 0, 0, 0, 0});
    out.push_back(0);
}

// Runs each test on a client whose outgoing messages are recorded in m_sink, so a test can check
// both the chat notice and what was sent.
class FriendSystemTest : public tvk::test::RecordingClientTest {
protected:
    void SetUp() override {
        // The chat history is static and outlives a test. Without the reset, a line left by an
        // earlier test could satisfy LastNotice or upset a length check.
        ChatHistory::ResetHistory();
        RecordingClientTest::SetUp();
        client().GetAccountData().SetLocalPlayerDisplayName("Me Myself");
        friends().Reset();
    }
    FriendSystem& friends() { return client().GetSocialLists().GetFriendSystem(); }
    void Update(const Bytes& bytes) {
        BucketPacket packet(bytes.data(), bytes.size());
        ErrorCapture errors(true);
        friends().ProcessFriendListUpdate(packet, packet.GetSize(), errors);
        // A packet built wrongly by a helper shows up here, not as a puzzling failure later in the
        // test.
        EXPECT_FALSE(errors.IsRaised());
    }
    // Adds friend0 up to friend(count - 1), all offline, in a single update.
    void FillFriends(int count) {
        Bytes bytes;
        for (int i = 0; i < count; ++i) FriendEntry(bytes, "friend" + std::to_string(i), 0);
        Update(bytes);
    }
    // Ignore entries are shorter than friend entries, with three zeros after the name, and go
    // straight to the ignore list's own update.
    void FillIgnores(int count) {
        Bytes bytes;
        for (int i = 0; i < count; ++i) {
            const std::string name = "ignored" + std::to_string(i);
            bytes.push_back(0);
            bytes.insert(bytes.end(), name.begin(), name.end());
            bytes.insert(bytes.end(), {0, 0, 0});
        }
        BucketPacket packet(bytes.data(), bytes.size());
        ErrorCapture errors(true);
        friends().GetIgnores().ProcessUpdate(packet, packet.GetSize(), errors);
    }
    static std::string LastNotice(int type) {
        std::shared_ptr<ChatLine> line = ChatHistory::GetLine(type, 0);
        // With no line of that type the result is an empty string, so a missing notice fails the
        // comparison and no null line is read.
        return line ? line->GetText() : "";
    }

};

// The names differ from the listed ones in case or underscore on purpose: "me_myself" has to match
// "Me Myself" and "FRIEND0" has to match "friend0". The notices must still quote the name as it
// was typed.
TEST_F(FriendSystemTest, RefusedAddsGiveTheirNoticeAndSendNothing) {
    FillFriends(1);
    FillIgnores(1);
    struct Case {
        const char* name;
        std::string notice;
    };
    const Case cases[] = {
        {"me_myself", "You can't add yourself to your own friend list"},
        {"FRIEND0", "FRIEND0 is already on your friend list"},
        {"Ignored0", "Please remove Ignored0 from your ignore list first"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        friends().AddFriend(c.name);
        EXPECT_EQ(LastNotice(FriendSystem::NOTICE_CHAT_TYPE), c.notice);
    }
    const Case ignoreCases[] = {
        {"Me Myself", "You can't add yourself to your own ignore list"},
        {"ignored0", "ignored0 is already on your ignore list"},
        {"friend0", "Please remove friend0 from your friend list first"},
    };
    for (const Case& c : ignoreCases) {
        SCOPED_TRACE(c.name);
        friends().AddIgnore(c.name);
        EXPECT_EQ(LastNotice(FriendSystem::NOTICE_CHAT_TYPE), c.notice);
    }
    EXPECT_TRUE(m_sink.GetSent().empty());
}

TEST_F(FriendSystemTest, AFriendsPreviousNameCountsAsAlreadyListed) {
    // This entry is built by hand because FriendEntry leaves the previous name empty. "Newname" is
    // the current name and "Oldname" the previous one.
    Bytes bytes {1};
    for (char c : std::string("Newname")) bytes.push_back(static_cast<uint8_t>(c));
    bytes.push_back(0);
    for (char c : std::string("Oldname")) bytes.push_back(static_cast<uint8_t>(c));
    // The first zero ends "Oldname" and the next two are world 0, so the friend is offline and the
    // six online bytes are left out.
    bytes.insert(bytes.end(), {0, 0, 0, 0, 0, 0});
    Update(bytes);
    friends().AddFriend("Oldname");
    EXPECT_EQ(LastNotice(FriendSystem::NOTICE_CHAT_TYPE), "Oldname is already on your friend list");
    EXPECT_TRUE(m_sink.GetSent().empty());
}

TEST_F(FriendSystemTest, FreeListsAreFullAt200FriendsAnd100Ignores) {
    FillFriends(200);
    FillIgnores(100);
    client().GetAccountData().SetMembership(0);
    // Full comes first, even for oneself.
    friends().AddFriend("Me Myself");
    EXPECT_EQ(LastNotice(FriendSystem::NOTICE_CHAT_TYPE),
              "Your friend list is full. Max of 200 for free users, and 400 for members");
    friends().AddIgnore("someone");
    EXPECT_EQ(LastNotice(FriendSystem::NOTICE_CHAT_TYPE),
              "Your ignore list is full. Max of 100 for free users, and 400 for members");
    EXPECT_TRUE(m_sink.GetSent().empty());

    // The lists still hold 200 friends and 100 ignores. Only the membership changes, and the same
    // sizes are now below the limit of 400, so both requests go out.
    client().GetAccountData().SetMembership(1);
    friends().AddFriend("Someone");
    friends().AddIgnore("Other");
    ASSERT_EQ(m_sink.GetSent().size(), 2u);
    EXPECT_EQ(m_sink.GetSent()[0].type, FriendSystem::ADD_FRIEND);
    EXPECT_EQ(m_sink.GetSent()[0].payload, NameBytes("Someone"));
    EXPECT_EQ(m_sink.GetSent()[1].type, FriendSystem::ADD_IGNORE);
    EXPECT_EQ(m_sink.GetSent()[1].payload, NameBytes("Other"));
}

// The notice is the same text for members, so the membership set here matters only for where the
// limit falls.
TEST_F(FriendSystemTest, MembersListIsFullAt400) {
    client().GetAccountData().SetMembership(1);
    FillFriends(400);
    friends().AddFriend("One More");
    EXPECT_EQ(LastNotice(FriendSystem::NOTICE_CHAT_TYPE),
              "Your friend list is full. Max of 200 for free users, and 400 for members");
    EXPECT_TRUE(m_sink.GetSent().empty());
}

TEST_F(FriendSystemTest, DeletesChangeTheListAndSendOnlyWhenAsked) {
    FillFriends(3);
    FillIgnores(2);
    // A recognisable cycle, so that the stamp checked below can only have come from the delete.
    client().GetInterfaceTree().SetInterfaceLoopCycleForTesting(77);
    friends().DelFriend("friend1");
    EXPECT_EQ(friends().GetFriends().GetNumEntries(), 2);
    EXPECT_EQ(client().GetSocialLists().GetFriendListTransmitCycle(), 77);
    // With false the entry leaves the local list and no message is sent, which is why "ignored0"
    // is absent from the messages checked below.
    friends().DelIgnore("ignored0", false);
    EXPECT_EQ(friends().GetIgnores().GetNumEntries(), 1);
    friends().DelIgnore("ignored1", true);
    // Nobody by this name is listed, so nothing is sent. Five calls therefore leave three
    // messages.
    friends().DelFriend("nobody");
    friends().SetFriendRank("friend0", 3);
    ASSERT_EQ(m_sink.GetSent().size(), 3u);
    EXPECT_EQ(m_sink.GetSent()[0].type, FriendSystem::DEL_FRIEND);
    EXPECT_EQ(m_sink.GetSent()[0].payload, NameBytes("friend1"));
    EXPECT_EQ(m_sink.GetSent()[1].type, FriendSystem::DEL_IGNORE);
    EXPECT_EQ(m_sink.GetSent()[1].payload, NameBytes("ignored1"));
    EXPECT_EQ(m_sink.GetSent()[2].type, FriendSystem::SET_FRIEND_RANK);
    Bytes rank = NameBytes("friend0");
    // The rank byte sits between the length and the name and is counted in the length: "friend0"
    // alone has length 8, so the message starts 9, 3.
    rank[0] += 1;
    rank.insert(rank.begin() + 1, 3);
    EXPECT_EQ(m_sink.GetSent()[2].payload, rank);
}

TEST_F(FriendSystemTest, NothingIsSentWithoutAConnection) {
    // The name would pass every local check, so the missing sink is the only thing that can hold
    // the message back.
    client().GetGameSession().SetMessageSink(nullptr);
    friends().AddFriend("Someone");
    EXPECT_TRUE(m_sink.GetSent().empty());
}

TEST_F(FriendSystemTest, LogInIsAnnouncedFiveToSixSecondsAfterTheUpdate) {
    // The friend has to be known as offline first, since it is the change to online that makes the
    // event.
    Bytes offline;
    FriendEntry(offline, "Pal", 0);
    Update(offline);
    EXPECT_TRUE(friends().IsReady());
    Bytes online;
    FriendEntry(online, "Pal", 5);
    Update(online);
    ASSERT_EQ(friends().GetFriends().GetEvents().size(), 1u);
    // Event times are whole seconds, widened here before the multiplication. An update at 12.999 s
    // that is stamped 12 is announced at 18.000 s, about 5 s later, and one at 12.000 s a full 6 s
    // later. The two Service calls test both sides of that edge.
    const int64_t eventMs = int64_t(friends().GetFriends().GetEvents()[0].m_time) * 1000;
    friends().Service(eventMs + 5999);
    EXPECT_EQ(ChatHistory::GetHistoryLength(FriendSystem::LOGIN_CHAT_TYPE), 0);
    friends().Service(eventMs + 6000);
    EXPECT_EQ(LastNotice(FriendSystem::LOGIN_CHAT_TYPE), "Pal has logged in.");
    EXPECT_TRUE(friends().GetFriends().GetEvents().empty());
    EXPECT_TRUE(friends().IsOnlineFriend("pal"));
}

// Checks that the game loop itself calls Service, which the other tests call directly. The session
// and main state are set first so that the loop runs its in-game tick.
TEST_F(FriendSystemTest, TheGameTickAnnouncesFriendEvents) {
    client().GetGameSession().GetOrCreateConnection().BeginGameSession({1, 2, 3, 4});
    client().GetMainStates().SetMainState(STATE_GAME);
    Bytes online;
    FriendEntry(online, "Pal", 0);
    Update(online);
    // The buffer is reused, so it is emptied first; otherwise the offline entry would be sent
    // again ahead of the online one.
    online.clear();
    FriendEntry(online, "Pal", 5);
    Update(online);
    ASSERT_EQ(friends().GetFriends().GetEvents().size(), 1u);
    // Move the event back in time instead of waiting for the clock.
    friends().GetFriends().GetEvents()[0].m_time -= 10;
    client().GameLoop();
    EXPECT_EQ(LastNotice(FriendSystem::LOGIN_CHAT_TYPE), "Pal has logged in.");
}

// Going offline again before the announcement marks the waiting event as suppressed and adds no
// second one. Even a minute later Service neither announces nor removes it.
TEST_F(FriendSystemTest, SuppressedEventStaysAndIsNeverAnnounced) {
    Bytes offline;
    FriendEntry(offline, "Pal", 0);
    Update(offline);
    Bytes online;
    FriendEntry(online, "Pal", 5);
    Update(online);
    Update(offline);
    const int64_t eventMs = int64_t(friends().GetFriends().GetEvents()[0].m_time) * 1000;
    friends().Service(eventMs + 60000);
    EXPECT_EQ(ChatHistory::GetHistoryLength(FriendSystem::LOGIN_CHAT_TYPE), 0);
    ASSERT_EQ(friends().GetFriends().GetEvents().size(), 1u);
    EXPECT_TRUE(friends().GetFriends().GetEvents()[0].m_suppressed);
}

TEST_F(FriendSystemTest, ServerRemovalFromTheIgnoreListSendsNothing) {
    FillIgnores(1);
    // A removal entry starts with 4 and holds just the name and its closing zero. The server
    // already knows of it, so no delete message may be sent back.
    const Bytes removal {4, 'i', 'g', 'n', 'o', 'r', 'e', 'd', '0', 0};
    BucketPacket packet(removal.data(), removal.size());
    ErrorCapture errors(true);
    friends().GetIgnores().ProcessUpdate(packet, packet.GetSize(), errors);
    EXPECT_EQ(friends().GetIgnores().GetNumEntries(), 0);
    EXPECT_TRUE(m_sink.GetSent().empty());
}

}  // namespace
}  // namespace tvk::quellmark
