// The world list: the reply decoded (and refused when cut short), the
// switcher's four-key order and its reordering, the scripts' two-key order,
// iteration, and the download from the test world's web server: failed
// requests asked again at the back-off's pace, said once a streak.
#include "quellclient/titlescreen/game_world.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "log_capture.h"
#include "quellclient/quell_client.h"
#include "quellclient/titlescreen/title_screen.h"
#include "testworld/world.h"
#include "testworld/world_messages/world_list_reply.h"
#include "wait_for.h"

namespace tvk::quellmark {
namespace {

using testworld::ListedWorld;

// A reply that does not decode marks the test failed but still returns, with an empty list:
// gtest's ASSERT macros need a void function, so EXPECT is used here.
GameWorld::List Parse(const std::vector<ListedWorld>& worlds) {
    const std::vector<uint8_t> bytes = testworld::EncodeWorldList(worlds);
    GameWorld::List list;
    EXPECT_TRUE(GameWorld::ParseList(bytes.data(), bytes.size(), list));
    return list;
}

// Walks the class-wide cursor from the start to its end, so the ids come in the list's present
// order and the cursor is left past the last world.
std::vector<int32_t> Ids() {
    std::vector<int32_t> ids;
    for (const GameWorld* w = GameWorld::ListStart(); w != nullptr; w = GameWorld::ListNext()) ids.push_back(w->m_id);
    return ids;
}

// The list, the sort order and the failure count are static, so without a reset on both sides one
// test's worlds would show up in the next. Reset does not touch the clock: a test that sets its
// own puts the steady one back itself.
class GameWorldTest : public ::testing::Test {
protected:
    void SetUp() override { GameWorld::Reset(); }
    void TearDown() override { GameWorld::Reset(); }
    // Installs worlds and sorts them in the current switcher order.
    void Install(const std::vector<ListedWorld>& worlds) {
        GameWorld::InstallList(Parse(worlds));
        // InstallList does not sort. Naming the key and direction that already come first leaves
        // the ordering as it was, {0, 1, 2, 3} staying {0, 1, 2, 3}, and runs only the sort.
        GameWorld::ListReorder(GameWorld::GetOrdering()[0], GameWorld::GetDirs()[0]);
    }
};

TEST_F(GameWorldTest, ReplyDecodesEveryFieldAndIgnoresTrailingBytes) {
    // 0x10001 is the members bit and the beta bit together. Location 200 would turn negative if
    // its byte were read as signed, while the player count must be read as signed for -1 to mean
    // offline.
    std::vector<uint8_t> bytes = testworld::EncodeWorldList(
        {{7, 0x10001, "w7.example", "Trade", 3, 1200}, {9, 0x4, "w9.example", "-", 200, -1}});
    bytes.push_back(0xAB);  // not part of the list
    GameWorld::List list;
    ASSERT_TRUE(GameWorld::ParseList(bytes.data(), bytes.size(), list));
    ASSERT_EQ(list.size(), 2u);
    const GameWorld& a = *list[0];
    EXPECT_EQ(a.m_id, 7);
    EXPECT_EQ(a.m_flags, 0x10001u);
    EXPECT_TRUE(a.IsMembers());
    EXPECT_TRUE(a.IsBeta());
    EXPECT_EQ(a.m_host, "w7.example");
    EXPECT_EQ(a.m_activity, "Trade");
    EXPECT_EQ(a.m_location, 3);
    EXPECT_EQ(a.m_players, 1200);
    EXPECT_EQ(a.m_serverOrder, 0);
    const GameWorld& b = *list[1];
    EXPECT_TRUE(b.IsPVP());
    EXPECT_EQ(b.m_location, 200);
    EXPECT_EQ(b.m_players, -1);
    EXPECT_EQ(b.m_serverOrder, 1);
}

TEST_F(GameWorldTest, HostTextIsConvertedFromCodePage1252) {
    // 0xE9 is e-acute in code page 1252, the code point U+00E9, which takes the two bytes C3 A9 in
    // UTF-8.
    const std::vector<uint8_t> bytes = testworld::EncodeWorldList({{1, 0, "caf\xE9", "-", 0, 1}});
    GameWorld::List list;
    ASSERT_TRUE(GameWorld::ParseList(bytes.data(), bytes.size(), list));
    EXPECT_EQ(list[0]->m_host, "caf\xC3\xA9");
}

TEST_F(GameWorldTest, CutShortReplyIsRefusedAndLeavesTheTargetAlone) {
    const std::vector<uint8_t> full = testworld::EncodeWorldList({{1, 0, "a", "-", 0, 5}, {2, 0, "b", "-", 0, 6}});
    GameWorld::List list = Parse({{42, 0, "keep", "-", 0, 1}});
    test::LogCapture log;
    // The cuts fall before anything, inside the four-byte length, right after the two-byte count,
    // and one byte short of the last player count. In the last case the first world has already
    // decoded, yet it is dropped with the local list and never reaches the target.
    for (size_t cut : {size_t(0), size_t(3), size_t(6), full.size() - 1}) {
        EXPECT_FALSE(GameWorld::ParseList(full.data(), cut, list)) << cut;
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0]->m_id, 42);
    }
    // A count far beyond the body does not make the decoder take its word.
    const std::vector<uint8_t> lying = {0, 0, 0, 2, 0xFF, 0xFF};
    // The count says 65535, but 6 / 11 is 0, so nothing is reserved, and the loop ends after the
    // first world because the reader has run out of bytes.
    EXPECT_FALSE(GameWorld::ParseList(lying.data(), lying.size(), list));
}

TEST_F(GameWorldTest, EmptyListIsValid) {
    const std::vector<uint8_t> bytes = testworld::EncodeWorldList({});
    // The target starts with a world in it, so the check shows that a valid empty reply replaces
    // the old list, unlike a refused one.
    GameWorld::List list = Parse({{1, 0, "a", "-", 0, 1}});
    ASSERT_TRUE(GameWorld::ParseList(bytes.data(), bytes.size(), list));
    EXPECT_TRUE(list.empty());
    GameWorld::InstallList(std::move(list));
    EXPECT_EQ(GameWorld::ListStart(), nullptr);
    EXPECT_EQ(GameWorld::GetByID(1), nullptr);
    GameWorld::ListSort(1, false, -1, false);  // nothing to sort
    // Unlike ListSort, this has no early return for an empty list: it sorts from 0 to -1, and
    // QuickSort's lo < hi test ends that at once.
    GameWorld::ListReorder(1, 0);
    EXPECT_EQ(GameWorld::GetCount(), 0);
}

TEST_F(GameWorldTest, OfflineWorldsComeLastWhicheverWayPlayersSort) {
    Install({{1, 0, "h", "-", 0, -1}, {2, 0, "h", "-", 0, 2000}, {3, 0, "h", "-", 0, 10}, {4, 0, "h", "-", 0, -1}});
    // Ascending, the offline worlds count as 2001, just above the 2000 of world 2. Worlds 1 and 4
    // then tie and fall to the id key.
    GameWorld::ListReorder(1, 1);
    EXPECT_EQ(Ids(), (std::vector<int32_t> {3, 2, 1, 4}));
    // Descending, offline stays -1 and so comes after 10. The id key keeps its own ascending
    // direction, so 1 still precedes 4.
    GameWorld::ListReorder(1, 0);
    EXPECT_EQ(Ids(), (std::vector<int32_t> {2, 3, 1, 4}));
}

TEST_F(GameWorldTest, ReorderPutsTheKeyFirstAndKeepsTheOthersDirections) {
    GameWorld::SetOrdering({1, 0, 2, 3}, {0, 1, 0, 1});
    // Key 3 moves to the front with the new direction 0, and its old direction 1 is dropped. Keys
    // 1, 0 and 2 follow with their own 0, 1 and 0.
    GameWorld::ListReorder(3, 0);
    EXPECT_EQ(GameWorld::GetOrdering(), (std::array<int32_t, 4> {3, 1, 0, 2}));
    EXPECT_EQ(GameWorld::GetDirs(), (std::array<int32_t, 4> {0, 0, 1, 0}));
}

TEST_F(GameWorldTest, SwitcherKeysOrderTheList) {
    // Server order is the reply's order; members is bit 0.
    const std::vector<ListedWorld> worlds = {
        {5, 1, "h", "-", 0, 30}, {2, 0, "h", "-", 0, 30}, {9, 1, "h", "-", 0, 10}, {1, 0, "h", "-", 0, 50}};
    struct Case {
        int32_t key, dir;
        std::vector<int32_t> ids;
    };
    // The cases build on each other, since every reorder keeps the earlier keys behind the new
    // one. At (3, 1) the ties fall to server order descending, left by the case before:
    // non-members 1 then 2, members 9 then 5. Changing the order of the cases changes the expected
    // ids.
    const Case cases[] = {
        {0, 1, {1, 2, 5, 9}},
        {0, 0, {9, 5, 2, 1}},
        {2, 1, {5, 2, 9, 1}},
        {2, 0, {1, 9, 2, 5}},
        // Ties fall to the next keys: after (3, 1) comes the old ordering.
        {3, 1, {1, 2, 9, 5}},
        {1, 0, {1, 2, 5, 9}},
    };
    GameWorld::Reset();
    Install(worlds);
    for (const Case& c : cases) {
        GameWorld::ListReorder(c.key, c.dir);
        EXPECT_EQ(Ids(), c.ids) << "key " << c.key << " dir " << c.dir;
    }
}

TEST_F(GameWorldTest, ScriptComparisonByKind) {
    // 0xE sets quick chat, PvP and loot share but not members, so the two worlds differ in each
    // flag that is compared.
    const GameWorld::List l = Parse({{1, 0x1, "h", "-", 4, -1}, {2, 0xE, "h", "Bank", 2, 7}});
    const GameWorld& a = *l[0];
    const GameWorld& b = *l[1];
    // The sign is that of the one-key comparison, before the two-key overload negates it for a
    // descending sort.
    struct Case {
        int32_t kind;
        bool desc;
        int32_t sign;
    };
    const Case cases[] = {
        {1, false, 1},   // -1 counts as 2001 ascending
        {1, true, -1},   // and as -1 descending (negated later: still last)
        {2, false, 1},   // location 4 against 2
        {3, false, 1},   // "-" after every activity
        {3, true, -1},   // and the sign that the negation turns into "after"
        {4, false, -1},  // loot-share set sorts after clear
        {5, false, -1},  // quick-chat
        {6, false, -1},  // PvP
        {7, false, 1},   // members
        {0, false, -1},  // id
        {99, false, -1},
    };
    for (const Case& c : cases) {
        const int32_t r = GameWorld::CompareTo(a, b, c.kind, c.desc);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << "kind " << c.kind << " desc " << c.desc;
    }
    // Two worlds without an activity must compare equal. Otherwise each would sort after the
    // other, and a second key would never be reached.
    EXPECT_EQ(GameWorld::CompareTo(a, a, 3, false), 0);
}

TEST_F(GameWorldTest, ScriptSortWithSecondaryKeyAndNoActivityLast) {
    GameWorld::InstallList(Parse({{1, 0, "h", "-", 2, 5},
                                  {2, 0, "h", "Quests", 1, 5},
                                  {3, 0, "h", "Bank", 1, 9},
                                  {4, 0, "h", "Arena", 2, 7},
                                  {5, 0, "h", "-", 1, 3}}));
    // By activity Arena, Bank, Quests, then the two worlds with none, which the second key puts in
    // id order.
    GameWorld::ListSort(3, false, 0, false);
    EXPECT_EQ(Ids(), (std::vector<int32_t> {4, 3, 2, 1, 5}));
    // The named activities reverse, but worlds 5 and 1 stay last: the comparison gives -1 for them
    // and the negation makes it 1. Only their order between themselves turns, by id descending.
    GameWorld::ListSort(3, true, 0, true);
    EXPECT_EQ(Ids(), (std::vector<int32_t> {2, 3, 4, 5, 1}));
    // Location ascending, then players descending.
    GameWorld::ListSort(2, false, 1, true);
    EXPECT_EQ(Ids(), (std::vector<int32_t> {3, 2, 5, 4, 1}));
}

TEST_F(GameWorldTest, LargeSortedAndReversedListsSortWithoutDeepRecursion) {
    std::vector<ListedWorld> worlds;
    for (int i = 0; i < 20000; ++i) worlds.push_back({uint16_t(20000 - i), 0, "h", "-", 0, int16_t(i % 2000)});
    // The ids arrive as 20000 down to 1, so this sorts a reversed list, and the reorder after it
    // sorts one already in order. Recursing only into the smaller side at least halves the range
    // each time, which keeps the depth to about 15 calls.
    Install(worlds);
    GameWorld::ListReorder(0, 1);
    std::vector<int32_t> ids = Ids();
    ASSERT_EQ(ids.size(), 20000u);
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    GameWorld::ListSort(0, true, -1, false);
    ids = Ids();
    EXPECT_TRUE(std::is_sorted(ids.rbegin(), ids.rend()));
}

TEST_F(GameWorldTest, IterationAndLookup) {
    Install({{3, 0, "h3", "-", 0, 1}, {1, 0, "h1", "-", 0, 1}});
    EXPECT_EQ(Ids(), (std::vector<int32_t> {1, 3}));
    ASSERT_NE(GameWorld::GetByID(3), nullptr);
    EXPECT_EQ(GameWorld::GetByID(3)->m_host, "h3");
    EXPECT_EQ(GameWorld::GetByID(2), nullptr);
    // Ids ran the cursor to the end and GetByID does not move it, so there is no next world until
    // ListStart rewinds.
    EXPECT_EQ(GameWorld::ListNext(), nullptr);
}

TEST_F(GameWorldTest, TheWaitBeforeAskingAgainDoublesFromASecondToHalfAMinute) {
    struct Case {
        int32_t failures;
        int32_t waitMs;
    };
    // Six failures double to 32000, which is capped to 30000. The doubling stops once the cap is
    // passed, so INT32_MAX failures neither overflow the delay nor loop for long.
    const Case cases[] = {{0, 0},      {1, 1000},      {2, 2000},  {3, 4000},         {4, 8000},
                          {5, 16000},  {6, 30000},     {7, 30000}, {100, 30000},      {INT32_MAX, 30000}};
    for (const Case& c : cases) EXPECT_EQ(GameWorld::RetryDelayMs(c.failures), c.waitMs) << c.failures << " failures";
}

// The back-off's clock, moved by the test.
int64_t g_nowMs = 0;
// GameWorld::Clock is a plain function pointer, which a capturing lambda cannot become, so the
// time lives in a variable at namespace scope.
int64_t TestClock() { return g_nowMs; }

TEST_F(GameWorldTest, AFailingListIsAskedAgainAtTheBackOffsPaceAndSaidOncePerStreak) {
    auto app = std::make_unique<QuellClient>();
    testworld::World world({}, nullptr);
    ASSERT_TRUE(world.IsRunning());
    // The first three requests fail and the fourth brings the list, so the streak below reaches
    // three and then ends.
    world.SetWorldList({{12, 0, "127.0.0.1", "-", 0, 40}, {4, 1, "127.0.0.1", "Minigames", 1, -1}}, 3);
    GameWorld::SetListUrl(world.WorldListUrl());
    g_nowMs = 0;
    GameWorld::SetClock(&TestClock);
    test::LogCapture log;
    const auto warnings = [&] { return log.Count("GameWorld: worldSwitchPageState http request failed"); };
    const auto asked = [&] { return world.WorldListRequests().size(); };
    // Steps until the streak holds failures, or a list comes in.
    bool installed = false;
    // The wait also ends when a list comes in, because success sets the failure count to 0 and the
    // fourth failure asked for in the last round never happens.
    const auto stepUntil = [&](int32_t failures) {
        return test::WaitFor([&] { return (installed = GameWorld::ListFetch()) || GameWorld::GetFailures() == failures; });
    };
    EXPECT_FALSE(GameWorld::HasWorldListDownloadStarted());
    EXPECT_FALSE(GameWorld::ListFetch());  // makes the request
    EXPECT_TRUE(GameWorld::HasWorldListDownloadStarted());
    EXPECT_FALSE(GameWorld::IsListUnavailable());
    ASSERT_TRUE(stepUntil(1));
    EXPECT_TRUE(GameWorld::IsListUnavailable());
    EXPECT_TRUE(GameWorld::HasWorldListDownloadStarted());  // the fetch goes on
    EXPECT_EQ(asked(), 1u);
    // Each wait, one step short of it and then at it: every step in the
    // wait sends nothing, the step at its end sends the next request.
    int64_t failedAt = 0;
    // The clock stands still while a request runs, so each wait counts from exactly failedAt. The
    // requests go out at 1000, 3000 and 7000 ms, and at 999, 2999 and 6999 nothing may be sent.
    for (int32_t failures = 1; failures <= 3; ++failures) {
        const int64_t wait = GameWorld::RetryDelayMs(failures);
        g_nowMs = failedAt + wait - 1;
        for (int i = 0; i < 20; ++i) EXPECT_FALSE(GameWorld::ListFetch());
        // Requests run on another thread, so one sent too early needs a moment to reach the server
        // before the count can show it.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(asked(), size_t(failures)) << "asked again before " << wait << " ms";
        g_nowMs = failedAt + wait;
        failedAt = g_nowMs;
        ASSERT_TRUE(stepUntil(failures + 1));
        EXPECT_EQ(asked(), size_t(failures + 1));
        EXPECT_EQ(warnings(), 1u) << "said once a streak";
    }
    EXPECT_TRUE(installed);
    EXPECT_FALSE(GameWorld::HasWorldListDownloadStarted());
    EXPECT_FALSE(GameWorld::IsListUnavailable());
    const std::vector<std::string> requests = world.WorldListRequests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[3], "order=LPWM");
    // The fetch sorts by id before it returns true, while world 12 keeps server order 0 from its
    // place in the reply.
    EXPECT_EQ(Ids(), (std::vector<int32_t> {4, 12}));
    EXPECT_EQ(GameWorld::GetByID(4)->m_activity, "Minigames");
    EXPECT_EQ(GameWorld::GetByID(12)->m_serverOrder, 0);

    // A new streak is said again, and starts from the first wait.
    world.FailWorldList(1);
    // The install dropped the finished request, so this step only makes a new one and the next
    // step sends it.
    EXPECT_FALSE(GameWorld::ListFetch());
    ASSERT_TRUE(stepUntil(1));
    EXPECT_EQ(warnings(), 2u);
    g_nowMs += GameWorld::RetryDelayMs(1);
    ASSERT_TRUE(test::WaitFor([&] { return GameWorld::ListFetch(); }));
    // Four requests from the first streak, then one that failed and one that brought the list.
    EXPECT_EQ(asked(), 6u);
    GameWorld::SetClock(nullptr);
}

TEST_F(GameWorldTest, TheTestWorldListsItsOwnWorldUntilGivenAList) {
    // What a client started against any test world finds behind the world
    // button: the document names the list, and the list the world itself.
    auto app = std::make_unique<QuellClient>();
    testworld::World world({}, nullptr);
    ASSERT_TRUE(world.IsRunning());
    // Parameters 12 and 3 show up in the world's own list entry as its id and its members flag.
    world.SetParameter(12, "321");
    world.SetParameter(3, "true");
    const std::string document = world.ConfigDocument();
    EXPECT_NE(document.find("param=17=" + world.WorldListUrl() + "\n"), std::string::npos) << document;
    EXPECT_NE(world.WorldListUrl().find(":" + std::to_string(world.HttpPort()) + "/slr.ws?order=LPWM"), std::string::npos);
    GameWorld::SetListUrl(world.WorldListUrl());
    // True comes back only from the step that installs the list, so the wait must stop there: one
    // more step would begin a new download.
    ASSERT_TRUE(test::WaitFor([] { return GameWorld::ListFetch(); }));
    ASSERT_EQ(GameWorld::GetCount(), 1);
    const GameWorld& own = *GameWorld::GetAt(0);
    EXPECT_EQ(own.m_id, 321);
    EXPECT_TRUE(own.IsMembers());
    EXPECT_EQ(own.m_host, "127.0.0.1");
    EXPECT_TRUE(own.IsSelectable());
}

TEST_F(GameWorldTest, AListServerThatRefusesIsSaidOnceAndNoErrorIsLogged) {
    auto app = std::make_unique<QuellClient>();
    testworld::World world({}, nullptr);
    ASSERT_TRUE(world.IsRunning());
    ASSERT_TRUE(world.RefuseWorldList());
    EXPECT_NE(world.ConfigDocument().find("param=17=" + world.WorldListUrl()), std::string::npos);
    GameWorld::SetListUrl(world.WorldListUrl());
    g_nowMs = 0;
    GameWorld::SetClock(&TestClock);
    test::LogCapture log;
    // The world button's second line follows the fetch.
    EXPECT_EQ(TitleScreen::WorldButtonCaption(), "Click to switch");
    EXPECT_FALSE(GameWorld::ListFetch());
    EXPECT_EQ(TitleScreen::WorldButtonCaption(), "Loading...");
    for (int32_t failures = 1; failures <= 4; ++failures) {
        ASSERT_TRUE(test::WaitFor([&] { return GameWorld::ListFetch() || GameWorld::GetFailures() == failures; }));
        // The wait above would also end if a list were installed, and this check tells the two
        // apart.
        ASSERT_EQ(GameWorld::GetFailures(), failures);
        // Moves the clock to the end of this failure's wait, 1000, 2000, 4000 and then 8000 ms,
        // since no request is sent before it.
        g_nowMs += GameWorld::RetryDelayMs(failures);
    }
    EXPECT_TRUE(GameWorld::IsListUnavailable());
    EXPECT_EQ(TitleScreen::WorldButtonCaption(), "Unable to connect.");
    EXPECT_EQ(log.Count("GameWorld: worldSwitchPageState http request failed"), 1u);
    EXPECT_EQ(log.Count("[ERROR]"), 0u);
    // The transport reports each of the four refused connections, while the world list's own
    // warning appears once. No request is recorded because none got as far as the server.
    EXPECT_EQ(log.Count("Couldn't connect to server (7)"), 4u);
    EXPECT_TRUE(world.WorldListRequests().empty());
    GameWorld::SetClock(nullptr);
}

}  // namespace
}  // namespace tvk::quellmark
