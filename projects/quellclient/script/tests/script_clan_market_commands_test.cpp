// Clan and market commands run by the interpreter inside a real client in
// the game: the clan settings and channels come from the test world's
// messages, the offers from the market records cachegen writes, each
// applied by the client's own message dispatch.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cachegen/market_record_encoder.h"
#include "in_game_client.h"
#include "log_capture.h"
#include "quellclient/client/client.h"
#include "quellclient/market/stock_market.h"
#include "quellclient/script/tests/script_client_fixture.h"
#include "quellmark/torvik3/core/utils/safe_time.h"
#include "quellmark/torvik3/shared/server_prot.h"
#include "testworld/world_messages/message_writer.h"
#include "testworld/world_messages/social_messages.h"

namespace tvk::quellmark::test {
namespace {

using shared::ServerProt;
using testworld::MessageWriter;
namespace so = testworld::social;

// Feeds encoded server messages to an in-game client through its own dispatch, then reads the
// result back with script commands. The active settings and channel live in g_SRStatics, which
// outlasts a test's client, so both are dropped before and after each test. The interpreter goes
// in after the base has set up the client and comes out before the base takes it down.
class ClanMarketCommands : public tvk::test::InGameClientTest {
protected:
    void SetUp() override {
        InGameClientTest::SetUp();
        UseInterpreter();
        g_SRStatics.m_activeClanSettings.reset();
        g_SRStatics.m_activeClanChannel.reset();
    }
    void TearDown() override {
        EndInterpreter(m_archive, HasFailure());
        g_SRStatics.m_activeClanSettings.reset();
        g_SRStatics.m_activeClanChannel.reset();
        InGameClientTest::TearDown();
    }
    ScriptRun RunScript(const std::string& code) { return RunLine(m_archive, m_next, code); }
    // Both slots the tests fill get the same record, so results can tell which slot is active only
    // through the stored slot number.
    void HoldSettings(int32_t slot) {
        so::ClanSettingsRecord record;
        record.updateNum = 1;
        record.name = "Quellers";
        record.allowNonMembers = true;
        record.rankTalk = -1;
        record.rankKick = 100;
        record.rankLootShare = 3;
        record.coinShare = 1;
        // The reads below return these figures: 3814 takes its bits from 205, 3820 answers 17, and
        // 3822 answers the last field.
        record.members = {{"Carol", 126, 205, 17, false}, {"Abel", 0, -1, 4, true}};
        ASSERT_TRUE(Dispatch(ServerProt::CLANSETTINGS_FULL, so::ClanSettingsFull(slot, record)));
    }
    // The ranks differ from those of the settings record, 50 against 100 for kicking, so a read of
    // the wrong record would show.
    void HoldChannel(int32_t slot) {
        so::ClanChannelRecord record;
        record.clanHash = 77;
        record.updateNum = 1;
        record.name = "Quellers";
        record.rankKick = 50;
        record.rankTalk = -1;
        record.users = {{1001, "Carol", 126, 301, false}, {1002, "Abel", 0, 17, false}};
        ASSERT_TRUE(Dispatch(ServerProt::CLANCHANNEL_FULL, so::ClanChannelFull(slot, record)));
    }

    ScriptArchive m_archive;
    // RunLine counts this up, so that each line becomes a new script in the archive.
    int32_t m_next = 1;
};

TEST_F(ClanMarketCommands, ClanSettingsOfTheOwnAccountAndOfASlot) {
    // Nothing has been received yet, so choosing the own clan's settings answers 0 and makes none
    // active.
    EXPECT_EQ(RunScript("3800 0").ints, (std::vector<int32_t> {0}));
    HoldSettings(-1);
    HoldSettings(2);
    const ScriptRun own = RunScript("3800 0; 3802 0; 3803 0; 3804 0; 3805 0; 3806 0; 3807 0; 3809 0; 3812 0");
    // 3802 pushes the name to the string stack; the other eight commands give these ints in order:
    // the choice succeeded, non-members allowed, talk -1, kick 100, loot share 3, coin share 1,
    // two members, and 0 from 3812.
    EXPECT_EQ(own.ints, (std::vector<int32_t> {1, 1, -1, 100, 3, 1, 2, 0}));
    EXPECT_EQ(own.strings, (std::vector<std::string> {"Quellers"}));

    struct Case {
        std::string code;
        std::vector<int32_t> ints;
        std::vector<std::string> strings;
    } cases[] = {
        {"push_constant_int 2; 3801 0", {1}, {}},
        {"push_constant_int 1; 3801 0", {0}, {}},
        {"push_constant_int 7; 3801 0; push_constant_int -3; 3801 0", {0, 0}, {}},
        {"push_constant_int 1; 3810 0; push_constant_int 1; 3811 0", {0}, {"Abel"}},
        // Bits 4 to 7 of 205, and the whole value with hi 31.
        {"push_constant_int 0; push_constant_int 4; push_constant_int 7; 3814 0", {12}, {}},
        {"push_constant_int 0; push_constant_int 0; push_constant_int 31; 3814 0", {205}, {}},
        {"push_constant_int 0; 3820 0; push_constant_int 1; 3822 0; push_constant_int 0; 3822 0", {17, 1, 0}, {}},
        {"push_constant_string \"Abel\"; 3817 0; push_constant_string \"Zed\"; 3817 0", {1, -1}, {}},
        // Out of the member list: neutral values.
        {"push_constant_int 2; 3810 0; push_constant_int -1; 3811 0; push_constant_int 9; 3820 0", {0, 0}, {""}},
        {"push_constant_int 0; 3813 0", {}, {""}},
    };
    // The first case makes slot 2 active and the member reads after it depend on that. In the bit
    // case 205 is binary 11001101, whose bits 4 to 7 are 1100, or 12.
    ExpectStacksOf(cases, [&](const std::string& code) { return RunScript(code); });
    // Slot 2 stays the active one after a failed choice.
    EXPECT_EQ(g_SRStatics.m_activeClanSettingsSlot, 2);
}

TEST_F(ClanMarketCommands, WithoutActiveRecordsReadsAreNeutralAndLogged) {
    tvk::test::LogCapture log;
    // Settings commands and channel commands are mixed in one script, so a single fault on either
    // side would cut off the results after it.
    const ScriptRun run = RunScript("3802 0; 3809 0; push_constant_int 0; 3810 0; 3852 0; 3855 0; "
                                    "push_constant_int 0; 3856 0; push_constant_string \"x\"; 3860 0; 3890 0");
    EXPECT_FALSE(run.raised) << run.message;
    // The ints come from 3809, 3855, 3860 and 3890. A search that finds nobody gives -1, while a
    // count without a record gives 0.
    EXPECT_EQ(run.ints, (std::vector<int32_t> {0, 0, -1, 0}));
    EXPECT_EQ(run.strings, (std::vector<std::string> {"", "", "", ""}));
    EXPECT_TRUE(log.Contains("without active clan settings"));
    EXPECT_TRUE(log.Contains("without an active clan channel"));
}

// Without the store's achievements module (none on this desktop build) the
// achievement updates take their operands and answer 0.
TEST_F(ClanMarketCommands, AchievementUpdatesAnswerZeroWithoutTheStore) {
    const ScriptRun run = RunScript("push_constant_string \"first_steps\"; push_constant_int 1; push_constant_int 1; "
                                    "3700 0; push_constant_string \"miles\"; push_constant_int 40; "
                                    "push_constant_int 0; 3701 0; 3702 0");
    EXPECT_FALSE(run.raised) << run.message;
    EXPECT_EQ(run.ints, (std::vector<int32_t> {0, 0, 0}));
    // The stacks are checked whole: a name that was not taken would be left here, and an untaken
    // number would stand among the three zeros.
    EXPECT_TRUE(run.strings.empty());
}

TEST_F(ClanMarketCommands, ClanChannelUsers) {
    HoldChannel(-1);
    // The last read asks for user 5 of a channel with two users and has to answer 0 without a
    // fault.
    const ScriptRun run = RunScript("3850 0; 3852 0; 3853 0; 3854 0; 3855 0; push_constant_int 1; 3856 0; "
                                    "push_constant_int 0; 3857 0; push_constant_int 1; 3858 0; "
                                    "push_constant_string \"Abel\"; 3860 0; push_constant_int 5; 3857 0");
    EXPECT_FALSE(run.raised) << run.message;
    // In order: the choice succeeded, kick 50, talk -1, two users, Carol's 126, Abel's 17, Abel
    // found at place 1, and 0 for the user that is not there. Kick comes before talk here, the
    // other way round from the settings commands.
    EXPECT_EQ(run.ints, (std::vector<int32_t> {1, 50, -1, 2, 126, 17, 1, 0}));
    EXPECT_EQ(run.strings, (std::vector<std::string> {"Quellers", "Abel"}));
}

TEST_F(ClanMarketCommands, OwnOfferSlots) {
    cachegen::MarketOfferRecord mine;
    // 0x0A is 8 + 2: the 8 marks a sale and the 2 is the status.
    mine.typeStatus = 0x0A;  // selling, status 2
    mine.item = 4151;
    mine.price = 1000;
    mine.added = 3;
    mine.completed = 1;
    mine.gold = 900;
    // The message starts with the slot number; the encoded offer follows it.
    std::vector<uint8_t> slot = {5};
    const std::vector<uint8_t> offer = cachegen::EncodeMarketOffer(mine, false);
    slot.insert(slot.end(), offer.begin(), offer.end());
    ASSERT_TRUE(Dispatch(ServerProt::UPDATE_STOCKMARKET_SLOT, slot));

    const ScriptRun run = RunScript(
        "push_constant_int 5; 3903 0; push_constant_int 5; 3904 0; push_constant_int 5; 3905 0; "
        "push_constant_int 5; 3906 0; push_constant_int 5; 3907 0; push_constant_int 5; 3908 0; "
        "push_constant_int 5; 3911 0; push_constant_int 5; 3910 0; "
        // An empty slot: status 0.
        "push_constant_int 0; 3910 0; push_constant_int 0; 3913 0; "
        // Beyond the eight slots.
        "push_constant_int 8; 3904 0; push_constant_int -1; 3910 0");
    EXPECT_FALSE(run.raised) << run.message;
    // The first eight ints belong to slot 5. Then 3910 answers 1 for the empty slot 0 but 0 for
    // slot -1, so a slot outside the range does not count as an empty one.
    EXPECT_EQ(run.ints, (std::vector<int32_t> {1, 4151, 1000, 3, 1, 900, 1, 0, 1, 0, 0, 0}));
}

TEST_F(ClanMarketCommands, ActiveOffersSortedAndTheirAge) {
    // Without a list the count and the read of an offer give 0, and sorting pushes nothing and
    // raises nothing.
    EXPECT_EQ(RunScript("3919 0; push_constant_int 0; 3920 0; push_constant_int 1; 3914 0").ints,
              (std::vector<int32_t> {0, 0}));
    const int64_t now = core::SafeTime::CurrentTimeMillis();
    MessageWriter present;
    // The 64-bit time goes out as two 32-bit halves, the upper one first. The encoded offers are
    // appended behind it.
    present.P1(1).P4(uint32_t(uint64_t(now) >> 32)).P4(uint32_t(now));
    std::vector<uint8_t> bytes = present.GetBytes();
    // One hour, five minutes and seven seconds in milliseconds, which 3923 has to show as 1:05:07.
    const int64_t age = (3600 + 5 * 60 + 7) * 1000;
    // Each offer has a world of its own, so the worlds alone identify the offers after a sort.
    const std::vector<cachegen::ClientActiveOffer> listed = {{"Seller", "", 3, now - age, 120, 5},
                                                             {"Other", "Old", 1, now - 1000, 95, 2},
                                                             {"Third", "", 2, now - 2000, 150, 9}};
    const std::vector<uint8_t> offers = cachegen::EncodeActiveOffersClient(1511, 1, listed);
    bytes.insert(bytes.end(), offers.begin(), offers.end());
    ASSERT_TRUE(Dispatch(ServerProt::UPDATE_STOCKMARKET_OFFERS, bytes));

    const ScriptRun read = RunScript("3919 0; push_constant_int 0; 3923 0; push_constant_int 1; 3922 0; "
                                     "push_constant_int 0; 3920 0; push_constant_int 0; 3926 0");
    EXPECT_EQ(read.ints, (std::vector<int32_t> {3, 3, 1511}));
    ASSERT_EQ(read.strings.size(), 2u);
    // The test clock stands still, so the age is exact.
    EXPECT_EQ(read.strings[0], "1:05:07");
    EXPECT_EQ(read.strings[1], "Old");

    // Runs a sort and the reads in one script, and returns the worlds of the three offers in their
    // new order.
    auto worlds = [&](const std::string& sort) {
        return RunScript(sort + "; push_constant_int 0; 3920 0; push_constant_int 1; 3920 0; push_constant_int 2; 3920 0")
            .ints;
    };
    // With 3916 the first operand gives the direction, 1 for rising; the second, used below, puts
    // offers from the client's own world in front.
    EXPECT_EQ(worlds("push_constant_int 1; push_constant_int 0; 3916 0"), (std::vector<int32_t> {1, 2, 3}));
    EXPECT_EQ(worlds("push_constant_int 0; push_constant_int 0; 3916 0"), (std::vector<int32_t> {3, 2, 1}));
    client().SetWorldId(2);
    // The client is now on world 2, so that offer leads and the rest follow in rising order as 1,
    // 3.
    EXPECT_EQ(worlds("push_constant_int 1; push_constant_int 1; 3916 0"), (std::vector<int32_t> {2, 1, 3}));
    // In this order the sellers' names read Other, Seller, Third.
    EXPECT_EQ(worlds("push_constant_int 1; 3915 0"), (std::vector<int32_t> {1, 3, 2}));
    // The last two figures of the offers rank them alike, 95, 120, 150 and 2, 5, 9: rising is
    // worlds 1, 3, 2 and falling is 2, 3, 1.
    EXPECT_EQ(worlds("push_constant_int 0; 3918 0"), (std::vector<int32_t> {2, 3, 1}));
    EXPECT_EQ(worlds("push_constant_int 1; 3914 0"), (std::vector<int32_t> {1, 3, 2}));
    // The oldest offer comes first: world 3 is over an hour old, world 2 two seconds and world 1
    // one second.
    EXPECT_EQ(worlds("push_constant_int 1; 3917 0"), (std::vector<int32_t> {3, 2, 1}));
    // Beyond the list.
    const ScriptRun beyond = RunScript("push_constant_int 3; 3925 0; push_constant_int 3; 3921 0");
    // The list has places 0 to 2, so 3 is the first place beyond it. The reads answer with neutral
    // values and not with a fault.
    EXPECT_EQ(beyond.ints, (std::vector<int32_t> {0}));
    EXPECT_EQ(beyond.strings, (std::vector<std::string> {""}));
}

TEST_F(ClanMarketCommands, PricesAndObjectFlagsWithoutRecords) {
    // No price digest and no object records here: the lookup's status and
    // no price, and no flags.
    const ScriptRun run = RunScript("push_constant_int 4151; 3932 0; push_constant_int 4151; 3931 0; "
                                    "push_constant_int 4151; 3939 0");
    EXPECT_FALSE(run.raised) << run.message;
    // Three commands give four ints, because 3932 pushes a status and a price. The size is
    // asserted first, as the lines below index into the list.
    ASSERT_EQ(run.ints.size(), 4u);
    EXPECT_EQ(run.ints[0], static_cast<int32_t>(DataStatus::MISSING.id));
    EXPECT_EQ(run.ints[1], -1);
    EXPECT_EQ(run.ints[2], 0);
    EXPECT_EQ(run.ints[3], 0);
}

}  // namespace
}  // namespace tvk::quellmark::test
