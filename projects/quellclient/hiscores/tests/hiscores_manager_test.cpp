// High-score lookups through the game server: the request message and its
// counter, the reply as the test world encodes it (data, error texts, stale
// and malformed replies), and the plain-text reply of the web endpoint.
#include "quellclient/hiscores/hiscores_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "in_game_recording_client.h"
#include "quellmark/torvik3/shared/client_prot.h"
#include "quellmark/torvik3/shared/server_prot.h"
#include "recording_message_sink.h"
#include "testworld/world_messages/social_messages.h"
#include "tvl/diagnostics/error_capture.h"

namespace tvk::quellmark {
namespace {
using shared::ClientProt;
using shared::ServerProt;

namespace so = testworld::social;
using Bytes = std::vector<uint8_t>;

// Drives the manager from both ends: lookups leave as messages recorded in m_sink, and replies
// built by the test world come back through Dispatch or, by way of Unpack, straight into
// UnpackHiscoresPacket. The request counter ties the two together, since a reply is taken when its
// first byte equals the counter of the latest lookup. The outcome is then read through the status,
// the error text and the entry getters. SetUp runs the base fixture first because the manager is
// made from its client.
class HiscoresTest : public ::tvk::test::InGameRecordingClientTest {
protected:
    void SetUp() override {
        InGameRecordingClientTest::SetUp();
        // What finishing the initialisation makes.
        client().GetChatState().MakeHiscoresManager(client());
    }
    HiscoresManager& hiscores() { return *client().GetChatState().GetHiscoresManager(); }
    // Unpacked directly; the texts the capture got.
    std::vector<std::string> Unpack(const Bytes& reply) {
        BucketPacket packet(reply.data(), reply.size());
        ErrorCapture capture(true);
        hiscores().UnpackHiscoresPacket(packet, capture);
        return capture.Messages();
    }
    // Being const, it goes through m_app instead of the non-const hiscores().
    std::string ErrorText() const {
        std::string text;
        m_app->GetClient().GetChatState().GetHiscoresManager()->GetErrorString(text);
        return text;
    }
    static so::HiscoresData SomeData() {
        so::HiscoresData data;
        // Each skill is index, rank, experience. 4000000000 is above the signed 32-bit maximum of
        // 2147483647, so a signed read would turn it negative; the overall value below needs more
        // than 32 bits.
        data.skills = {{0, 12, 1300000}, {5, 7, 4000000000u}};
        data.overallRank = 99;
        data.overallValue = 123456789012ll;
        data.activities = {{3, 41, 250}};
        return data;
    }
};

TEST_F(HiscoresTest, ALookupSendsTheCounterTheTableAndTheName) {
    hiscores().RequestHiscoresData("Some Player", HiscoresInstance::ULTIMATE);
    hiscores().RequestHiscoresData("Bob", HiscoresInstance::VUDIVAD);
    ASSERT_EQ(m_sink.GetSent().size(), 2u);
    const test::RecordingMessageSink::Sent& first = m_sink.GetSent()[0];
    EXPECT_EQ(first.type, ClientProt::HISCORES_REQUEST);
    const std::string name = "Some Player";
    // The first byte counts what follows it: the counter, the table id, 11 name characters and the
    // closing zero make 14. ULTIMATE has index 5 and ids are one higher from index 2 on, hence 6.
    Bytes expected {uint8_t(name.size() + 3), 1, 6};
    expected.insert(expected.end(), name.begin(), name.end());
    expected.push_back(0);
    EXPECT_EQ(first.payload, expected);
    // The counter moves on to 2 although the first lookup was not answered. VUDIVAD has index 1,
    // below the gap in the ids, so its id is 1 too.
    EXPECT_EQ(m_sink.GetSent()[1].payload, (Bytes {6, 2, 1, 'B', 'o', 'b', 0}));
    EXPECT_EQ(hiscores().GetStatus(), HiscoresManager::STATUS_PENDING);
}

// Names up to the display-name maximum (12 characters here) are asked for;
// a longer one is not sent and ends the lookup in its error state.
TEST_F(HiscoresTest, ANameOverTheDisplayNameMaximumIsNotSent) {
    hiscores().RequestHiscoresData("Twelve Chars", HiscoresInstance::NORMAL);
    EXPECT_EQ(m_sink.GetSent().size(), 1u);
    hiscores().RequestHiscoresData("Thirteen Char", HiscoresInstance::NORMAL);
    // Still the one message from the 12-character name; the 13-character one ended before sending.
    EXPECT_EQ(m_sink.GetSent().size(), 1u);
    EXPECT_EQ(hiscores().GetStatus(), HiscoresManager::STATUS_ERROR);
    EXPECT_EQ(ErrorText(), "Player name is too long");
    // Characters count, not bytes.
    hiscores().RequestHiscoresData("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
                                   HiscoresInstance::NORMAL);
    // This name has 12 characters of two bytes each, 24 bytes in all. It goes out, and raises the
    // count from 1 to 2.
    EXPECT_EQ(m_sink.GetSent().size(), 2u);
}

TEST_F(HiscoresTest, TableIdsSkipTwo) {
    // The cases sit on both sides of the gap: index 1 gives 1, index 2 gives 3, index 7 gives 8
    // and index 9 gives 10.
    const std::pair<HiscoresInstance, int32_t> cases[] = {
        {HiscoresInstance::NORMAL, 0}, {HiscoresInstance::VUDIVAD, 1}, {HiscoresInstance::HARDCORE_VUDIVAD, 3},
        {HiscoresInstance::GIM, 8}, {HiscoresInstance::FRESH_START, 10}};
    for (const auto& [instance, id] : cases) EXPECT_EQ(HiscoresInstanceToID(instance), id);
    EXPECT_STREQ(HiscoresInstanceName(HiscoresInstance::HARDCORE_GIM), "quellmark_hardcore_gim_hiscores");
}

TEST_F(HiscoresTest, AReplyThroughTheDispatcherFillsTheRecord) {
    hiscores().RequestHiscoresData("Bob", HiscoresInstance::NORMAL);
    // The reply carries counter 1, that of the first lookup on a manager whose counter starts at
    // 0.
    ASSERT_TRUE(Dispatch(ServerProt::HISCORES_REPLY, so::HiscoresReply(1, SomeData())));
    EXPECT_EQ(hiscores().GetStatus(), HiscoresManager::STATUS_READY);
    HiscoresEntry entry;
    hiscores().GetSkillEntry(entry, 5);
    EXPECT_EQ(entry, (HiscoresEntry {7, 4000000000ll}));
    hiscores().GetSkillEntry(entry, 1);
    // Skill 1 is not in the reply, and an absent index reads as rank -1 and value -1 instead of
    // failing.
    EXPECT_EQ(entry, HiscoresManager::NULL_ENTRY);
    hiscores().GetActivityEntry(entry, 3);
    EXPECT_EQ(entry, (HiscoresEntry {41, 250}));
    hiscores().GetOverallRank(entry);
    EXPECT_EQ(entry, (HiscoresEntry {99, 123456789012ll}));
    // Names map to nothing in this client.
    hiscores().GetSkillEntry(entry, "Attack");
    EXPECT_EQ(entry, HiscoresManager::NULL_ENTRY);
}

// Both lookups ask for the same name and table, so the counter alone tells their replies apart.
// Reply 1 is passed over without raising the capture and leaves the lookup pending; reply 2
// completes it.
TEST_F(HiscoresTest, AStaleReplyChangesNothing) {
    hiscores().RequestHiscoresData("Bob", HiscoresInstance::NORMAL);
    hiscores().RequestHiscoresData("Bob", HiscoresInstance::NORMAL);
    EXPECT_TRUE(Unpack(so::HiscoresReply(1, SomeData())).empty());
    EXPECT_EQ(hiscores().GetStatus(), HiscoresManager::STATUS_PENDING);
    EXPECT_TRUE(Unpack(so::HiscoresReply(2, SomeData())).empty());
    EXPECT_EQ(hiscores().GetStatus(), HiscoresManager::STATUS_READY);
}

TEST_F(HiscoresTest, TheCounterWrapsAndRepliesStillMatch) {
    // The counter is a uint8_t, so the 256th lookup takes it from 255 back to 0. Zero has no
    // special meaning: it is sent and matched like the other values.
    for (int i = 0; i < 256; ++i) hiscores().RequestHiscoresData("Bob", HiscoresInstance::NORMAL);
    EXPECT_EQ(hiscores().GetRequestCounter(), 0);
    EXPECT_EQ(m_sink.GetSent().back().payload[1], 0);
    EXPECT_TRUE(Unpack(so::HiscoresReply(0, SomeData())).empty());
    EXPECT_EQ(hiscores().GetStatus(), HiscoresManager::STATUS_READY);
}

TEST_F(HiscoresTest, RepliesThatEndInAnError) {
    so::HiscoresData empty;
    const Bytes whole = so::HiscoresReply(1, SomeData());
    Bytes badVersion = whole;
    // A reply starts with the counter in byte 0, the status in byte 1 and the version in byte 2.
    // Changing one byte of a good reply isolates one check.
    badVersion[2] = 2;
    Bytes badStatus = whole;
    badStatus[1] = 7;
    struct Case {
        const char* what;
        Bytes reply;
        std::string error;
        bool critical;  // also raised in the capture
    };
    // The cut points follow from the layout: three leading bytes, then two skill entries of 10
    // bytes. Ten bytes end among the skills; 30 leave at most 7 for the overall rank and
    // experience. The last case can be read in full but holds nothing, so it sets the manager's
    // error without raising the capture.
    const std::vector<Case> cases = {
        {"server's text", so::HiscoresError(1, "Player not found"), "Player not found", true},
        {"unknown status", badStatus, "Unknown server response", true},
        {"version", badVersion, "Version mismatch from server", true},
        {"skills cut", Bytes(whole.begin(), whole.begin() + 10), "Bad response from server", true},
        {"overall cut", Bytes(whole.begin(), whole.begin() + 30), "Bad response from server", true},
        {"activities cut short", Bytes(whole.begin(), whole.end() - 1), "Bad response from server", true},
        {"no entries", so::HiscoresReply(1, empty), "No data found", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hiscores().Reset();
        hiscores().RequestFromP2PService("Bob", HiscoresInstance::NORMAL);
        Bytes reply = c.reply;
        // The cases were built with counter 1. Writing in the current counter makes the reply
        // match this pass's lookup; a mismatch would be ignored as stale and the status would stay
        // pending.
        reply[0] = hiscores().GetRequestCounter();
        const std::vector<std::string> raised = Unpack(reply);
        EXPECT_EQ(hiscores().GetStatus(), HiscoresManager::STATUS_ERROR);
        EXPECT_EQ(ErrorText(), c.error);
        if (c.critical) {
            ASSERT_EQ(raised.size(), 1u);
            EXPECT_EQ(raised[0], c.error);
        } else {
            EXPECT_TRUE(raised.empty());
        }
        HiscoresEntry entry;
        hiscores().GetSkillEntry(entry, 0);
        // SomeData has an entry for skill 0, and in the case with the activities cut short it was
        // complete before the failure. Reading the null entry shows that nothing of a failed reply
        // is kept.
        EXPECT_EQ(entry, HiscoresManager::NULL_ENTRY);
    }
}

TEST_F(HiscoresTest, PlainTextReplies) {
    // The second line break leaves an empty line, which must be skipped and not counted as a
    // skill; otherwise the lines after it would shift by one.
    std::string body = "5,99,1000\n\n";
    for (int i = 0; i < HiscoresManager::SKILL_LINES; ++i)
        body += i == 3 ? "-1,-1,-1\n" : std::to_string(i + 1) + ",1," + std::to_string(100 * i) + "\n";
    // Lines after the 23 skills are activities, with two fields instead of three. The last one has
    // no line break and still counts.
    body += "0,12\n3,7000000000";
    ASSERT_TRUE(hiscores().UnpackLiteResponse(body));
    HiscoresEntry entry;
    hiscores().GetOverallRank(entry);
    // Ranks are stored one lower than in the text, so 5 becomes 4. The middle field, 99, is not
    // kept.
    EXPECT_EQ(entry, (HiscoresEntry {4, 1000}));
    hiscores().GetSkillEntry(entry, 3);
    // A rank of -1 stays -1 instead of being lowered to -2.
    EXPECT_EQ(entry, (HiscoresEntry {-1, -1}));
    hiscores().GetSkillEntry(entry, 22);
    EXPECT_EQ(entry, (HiscoresEntry {22, 2200}));
    hiscores().GetActivityEntry(entry, 0);
    // Rank 0 is not lowered either, as -1 would make it look unranked.
    EXPECT_EQ(entry, (HiscoresEntry {0, 12}));
    hiscores().GetActivityEntry(entry, 1);
    EXPECT_EQ(entry, (HiscoresEntry {2, 7000000000ll}));
    EXPECT_EQ(hiscores().GetStatus(), HiscoresManager::STATUS_READY);
}

TEST_F(HiscoresTest, MalformedPlainTextLeavesOnlyTheError) {
    std::string skills;
    for (int i = 0; i < HiscoresManager::SKILL_LINES; ++i) skills += "1,1,1\n";
    // The cases cover a field that is no number, a missing field, wrong separators, a rank one
    // above the 32-bit maximum and a bad activity after 23 good skills. The text names the section
    // in which reading stopped.
    const std::pair<std::string, std::string> cases[] = {
        {"x,1,1\n", "Overall rank data in response malformed"},
        {"1,1\n", "Overall rank data in response malformed"},
        {"1,1,1\n1,1,1\n1;1;1\n", "Skill rank data in response malformed"},
        {"1,1,1\n2147483648,1,1\n", "Skill rank data in response malformed"},
        {"1,1,1\n" + skills + "1,x\n", "Game rank data in response malformed"},
    };
    for (const auto& [body, error] : cases) {
        EXPECT_FALSE(hiscores().UnpackLiteResponse(body)) << body;
        EXPECT_EQ(ErrorText(), error) << body;
        EXPECT_EQ(hiscores().GetStatus(), HiscoresManager::STATUS_ERROR);
        HiscoresEntry entry;
        hiscores().GetOverallRank(entry);
        // In the last three cases the overall line was valid, yet its entry is gone too: one bad
        // line discards the whole reply.
        EXPECT_EQ(entry, HiscoresManager::NULL_ENTRY);
    }
    // Only the overall line: nothing to show, no error yet.
    hiscores().Reset();
    EXPECT_TRUE(hiscores().UnpackLiteResponse("1,1,1\n"));
    EXPECT_EQ(hiscores().GetStatus(), HiscoresManager::STATUS_NONE);
}

TEST_F(HiscoresTest, TheEndpointAddressCarriesTheNameAsOneQueryValue) {
    // The space becomes a plus sign, and the ampersand and equals sign are percent-encoded.
    // Unescaped, they would end the player value and start a second parameter.
    EXPECT_EQ(HiscoresManager::MakeLiteUrl("https://secure.example/l=en/a=0/", HiscoresInstance::SEASONAL,
                                           "Tom & Jerry=1"),
              "https://secure.example/l=en/a=0/m=hiscore_quellmark_seasonal/index_lite.ws?player=Tom+%26+Jerry%3D1");
}

}  // namespace
}  // namespace tvk::quellmark
