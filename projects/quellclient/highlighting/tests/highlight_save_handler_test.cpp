// The account's highlight files in a temporary home: what a save writes,
// compared as text, what a load reads back, the files and lines that are
// refused, and the failures that keep what changed for the next save.
#include "quellclient/highlighting/highlight_save_handler.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "assert_capture.h"
#include "client_home.h"
#include "log_capture.h"
#include "quellclient/highlighting/highlight_manager.h"
#include "quellmark/clientlib/cache/vovo_vodur3_cache.h"

namespace tvk::quellmark::highlight {
namespace {

using vd2lib::CoordGrid;
using vd2lib::CoordMapSquare;

// A channel needs this bit for its entries to reach a file. Without it, changes in the channel are
// not reported to the save handler either.
constexpr uint16_t SAVE = dash3d::EntityHighlight::SAVE_TO_FILE;
// Model outline and fill, width 1, alpha 128: a look, so the channel is on.
constexpr uint16_t LOOK = 0x0005;

// Gives each test its own temporary home and a logged-in account, because the highlight folder
// lies inside the account's folder.
class HighlightFilesTest : public ::testing::Test {
protected:
    void SetUp() override { VovoVodur3Cache::SetLoggedInAccountId("76"); }
    // The account id is static state that outlives the fixture, so it is cleared for whatever test
    // runs next.
    void TearDown() override { VovoVodur3Cache::ClearLoggedInAccountId(); }

    // The path is copied into the returned string while the temporary file name still exists.
    static std::string PathOf(const std::string& name) {
        return (HighlightSaveHandler::GetFolder() / name.c_str()).c_str();
    }
    // Reads in binary so line ends compare exactly as written. A file that is not there gives an
    // empty string, so tests for absence use Exists instead.
    static std::string Read(const std::string& name) {
        std::ifstream in(PathOf(name), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static bool Exists(const std::string& name) { return Filename(PathOf(name).c_str()).Exists(); }
    // The folder is made first because an output stream does not create directories. Binary mode
    // keeps "\n" and "\r\n" as the test gives them.
    static void Write(const std::string& name, const std::string& text) {
        HighlightSaveHandler::GetFolder().CreateDirectories();
        std::ofstream(PathOf(name), std::ios::binary) << text;
    }
    static void Saving(HighlightManager& m, HighlightCategory category, std::initializer_list<int32_t> channels) {
        for (const int32_t channel : channels) m.ConfigureChannel(category, channel, 0, 1, 128, LOOK | SAVE);
    }

    tvk::test::ClientHome m_home;
};

TEST_F(HighlightFilesTest, SquaresAreWrittenAsBlocksOfTheSavingChannels) {
    HighlightManager m;
    Saving(m, OBJ, {1});
    Saving(m, TILE, {0, 4});
    m.ConfigureChannel(TILE, 2, 0, 1, 128, LOOK);  // shown, not saved
    m.AddObjHighlight(995, CoordGrid(0, 3222, 3218), 1, false, false);
    m.AddTileHighlight(CoordGrid(2, 3264, 3200), 0, false, false);
    // Lands in the same square as the tile above, 51, 50, but in a channel that does not save. It
    // never appears in the file, yet it counts as an entry of the square.
    m.AddTileHighlight(CoordGrid(1, 3265, 3201), 2, false, false);
    m.SaveToFiles();
    EXPECT_EQ(Read("50_50.ohl"), "1\n{\n    0,22,18,995\n}\n");
    // Channel 4 saves and holds nothing here: its block is empty; channel 2
    // does not save.
    EXPECT_EQ(Read("51_50.thl"), "0\n{\n    2,0,0\n}\n4\n{\n}\n");
    // A successful save empties both the count and the list of squares, so the next save writes
    // only what changes after it.
    EXPECT_EQ(m.GetChangeCount(TILE), 0);
    EXPECT_TRUE(m.GetChangedSquares(TILE).empty());

    m.RemoveTileHighlight(CoordGrid(2, 3264, 3200), 0, false);
    m.SaveToFiles();
    EXPECT_EQ(Read("51_50.thl"), "0\n{\n}\n4\n{\n}\n") << "the unsaved tile keeps the square's file";
    // The square is now empty, but nothing was reported, so its file stays until a later change in
    // a saving channel lists the square again.
    m.RemoveTileHighlight(CoordGrid(1, 3265, 3201), 2, false);
    EXPECT_TRUE(m.GetChangedSquares(TILE).empty()) << "a channel that does not save reports nothing";
    m.AddTileHighlight(CoordGrid(0, 3270, 3210), 4, false, false);
    m.SaveToFiles();
    EXPECT_EQ(Read("51_50.thl"), "0\n{\n}\n4\n{\n    0,6,10\n}\n");
    // Clearing a channel reports the squares it empties. With no entry left in the square, the
    // save deletes the file rather than writing empty blocks.
    m.ClearHighlights(TILE, 4);
    m.SaveToFiles();
    EXPECT_FALSE(Exists("51_50.thl")) << "the square's last tile gone deletes its file";
}

TEST_F(HighlightFilesTest, TypeGroupAndPlayerFilesHoldOneLinePerEntry) {
    HighlightManager m;
    Saving(m, NPCTYPE, {0});
    Saving(m, OPGROUP, {2});
    Saving(m, PLAYER, {5});
    Saving(m, LOC, {2});
    m.AddNPCTypeHighlight(7, 0, false);
    // The text has eight fields and is written back with twelve: type, name and ten operations,
    // the missing ones left empty.
    m.AddOpGroupHighlight(OpGroup::Create("3|Door|Open|||||Examine", false), 2, false);
    m.AddPlayerHighlight("Kim Lee", 5, false);
    // 3205 is 50 * 64 + 5 and 3395 is 53 * 64 + 3, so the entry goes to 50_53 as 0,5,3,1234.
    m.AddLocHighlight(1234, CoordGrid(0, 3205, 3395), 2, false, false);
    m.SaveToFiles();
    EXPECT_EQ(Read("npc.hl"), "0\n{\n    7\n}\n");
    EXPECT_EQ(Read("groups.hl"), "2\n{\n    3|Door|Open|||||Examine||||\n}\n");
    EXPECT_EQ(Read("player.hl"), "5\n{\n    Kim Lee\n}\n");
    EXPECT_EQ(Read("50_53.lhl"), "2\n{\n    0,5,3,1234\n}\n");
    EXPECT_FALSE(Exists("loc.hl")) << "nothing changed there";
}

TEST_F(HighlightFilesTest, WhatIsSkippedOrNotStoredReportsNothing) {
    HighlightManager m;
    Saving(m, TILE, {0});
    Saving(m, NPCTYPE, {0});
    // The last argument asks for the change not to be reported; the tile is still added. Loading a
    // type from a file likewise counts no change.
    m.AddTileHighlight(CoordGrid(0, 3200, 3200), 0, false, true);
    m.AddTileHighlight(CoordGrid(0, 6500, 64), 0, false, false);  // instanced region
    m.AddNPCTypeHighlight(7, 0, true);
    m.AddNPCTypeHighlight(8, 40, false);  // ignored
    // Highlights of single NPCs have no file, so nothing is counted for them.
    m.AddNPCHighlight(123, 456, 0);
    EXPECT_EQ(m.GetChangeCount(TILE), 0);
    EXPECT_EQ(m.GetChangeCount(NPCTYPE), 0);
    EXPECT_EQ(m.GetChangeCount(NPC), 0);
    // Removals never skip, even of a key that is not there.
    m.RemoveTileHighlight(CoordGrid(0, 3300, 3300), 0, false);
    ASSERT_EQ(m.GetChangedSquares(TILE).size(), 1u);
    // 3300 / 64 rounds down to 51.
    EXPECT_TRUE(m.GetChangedSquares(TILE)[0] == CoordMapSquare(51, 51));
}

TEST_F(HighlightFilesTest, ALoadReadsEveryFileBackOnTopOfWhatIsHeld) {
    Write("npc.hl", "0\n{\n    7\n    9\n}\n");
    Write("groups.hl", "2\n{\n    3|Door|Open|||||Examine||||\n}\n");
    Write("player.hl", "5\n{\n      Kim Lee  \n}\n");
    Write("12_34.thl", "3\n{\n    1,63,0\n}\n");
    // The second line lacks its fourth field, which reads as -1, so the entry is skipped and the
    // lines around it are unaffected.
    Write("50_53.lhl", "2\n{\n    0,5,3,1234\n    0,5,3\n}\n");
    Write("50_50.ohl", "1\n{\n    0,22,18,995\n}\n");
    HighlightManager m;
    Saving(m, TILE, {3});
    // Held before the load and in none of the files, so it shows that loading adds and does not
    // replace.
    m.AddNPCTypeHighlight(100, 1, false);
    m.LoadFromFiles();
    EXPECT_TRUE(m.IsNPCTypeHighlighted(100, 1));
    EXPECT_TRUE(m.IsNPCTypeHighlighted(7, 0));
    EXPECT_TRUE(m.IsNPCTypeHighlighted(9, 0));
    EXPECT_TRUE(m.IsOpGroupHighlighted(OpGroup::Create("3|Door|Open|||||Examine", false), 2));
    EXPECT_TRUE(m.IsPlayerHighlighted("Kim Lee", 5)) << "inner spaces kept, outer dropped";
    // Square 12, 34 with 63 and 0 inside it gives x = 12 * 64 + 63 = 831 and z = 34 * 64 = 2176.
    EXPECT_TRUE(m.IsTileHighlighted(CoordGrid(1, 831, 2176).ToBitPacked(), 3, false));
    EXPECT_TRUE(m.IsLocHighlighted(1234, CoordGrid(0, 3205, 3395).ToBitPacked(), 2, false));
    EXPECT_EQ(m.GetHighlightCount(LOC), 1u) << "the entry without a type id is skipped";
    EXPECT_TRUE(m.IsObjHighlighted(995, CoordGrid(0, 3222, 3218).ToBitPacked(), 1, false));
    // Loaded squares in a saving channel are listed for rewriting; loaded
    // types are not changes.
    ASSERT_EQ(m.GetChangedSquares(TILE).size(), 1u);
    EXPECT_TRUE(m.GetChangedSquares(TILE)[0] == CoordMapSquare(12, 34));
    EXPECT_EQ(m.GetChangeCount(NPCTYPE), 0);
}

TEST_F(HighlightFilesTest, FileNamesOutsideTheKindsAreIgnored) {
    // Each name fails on one point, such as letter case, separator, a suffix or a square out of
    // range. The last x is 2 to the 32nd plus 3 and would pass as square 3 if it were cut to 32
    // bits.
    const char* const ignored[] = {"3_4.LHL", "3-4.lhl", "34.lhl", "a_4.lhl", "3_4.lhl.bak", "other.hl",
                                   "npc",     "100_0.thl", "0_256.thl", "4294967299_0.thl"};
    // The three entry lines suit a location or object, a type, and a tile in turn, so a name
    // accepted under one of those kinds would leave a highlight behind.
    for (const char* name : ignored) Write(name, "0\n{\n    0,1,1,5\n    5\n    0,1,1\n}\n");
    HighlightManager m;
    m.LoadFromFiles();
    for (int32_t c = 0; c < NUM_CATEGORIES; ++c)
        EXPECT_EQ(m.GetHighlightCount(HighlightCategory(c)), 0u) << "category " << c;
    // The counterpart: a correct name with an entry of the same form is read, so the zeros above
    // come from the names.
    Write("3_4.lhl", "0\n{\n    0,1,1,5\n}\n");
    m.LoadFromFiles();
    EXPECT_EQ(m.GetHighlightCount(LOC), 1u);
}

// Each file breaks the block format at some line: what came before stays.
TEST_F(HighlightFilesTest, ABrokenBlockEndsTheFileWithEarlierEntriesKept) {
    // The first five texts and the one with the oversized number break at a channel line or a
    // missing "{". The others are whole: an empty line inside a block is handed on as an empty
    // entry, "\r" and outer spaces are dropped, the last line needs no line end, and an empty file
    // simply has no blocks.
    const struct {
        const char* text;
        bool whole;
        std::vector<std::pair<std::string, int32_t>> lines;
    } cases[] = {
        {"0\n{\n    7\n}\n32\n{\n    9\n}\n", false, {{"7", 0}}},
        {"0\n{\n    7\n}\n-1\n{\n    9\n}\n", false, {{"7", 0}}},
        {"0\n{\n    7\n}\n1\n    9\n}\n", false, {{"7", 0}}},
        {"\n0\n{\n    7\n}\n", false, {}},
        {"0\n{\n\n    7\n}\n", true, {{"", 0}, {"7", 0}}},
        {"0\r\n{\r\n    7\r\n}", true, {{"7", 0}}},
        {"31\n{\n  a b \n}\n0\n{\n}\n", true, {{"a b", 31}}},
        {"99999999999\n{\n}\n", false, {}},
        {"", true, {}},
    };
    for (const auto& c : cases) {
        // Opening the stream truncates, so each case replaces the text of the one before under the
        // same name.
        Write("case.hl", c.text);
        std::vector<std::pair<std::string, int32_t>> seen;
        const bool whole = LoadHighlightsFromFile(Filename(PathOf("case.hl").c_str()),
                                                  [&](const std::string& line, int32_t channel) {
                                                      seen.emplace_back(line, channel);
                                                  });
        EXPECT_EQ(whole, c.whole) << c.text;
        EXPECT_EQ(seen, c.lines) << c.text;
    }
}

TEST(HighlightFileFields, NumbersCoordinatesAndSquares) {
    EXPECT_TRUE(IsNumber("0042"));
    for (const char* text : {"", "-1", "+1", " 1", "1 ", "1a"}) EXPECT_FALSE(IsNumber(text)) << text;
    // Every call takes one field and its comma off the stream, also when the field is bad, so a
    // failed field does not shift the ones after it. 2147483647 is the largest signed 32-bit
    // value.
    std::string_view stream = "12,,x,2147483647,2147483648";
    EXPECT_EQ(ParseInt(stream), 12);
    EXPECT_EQ(ParseInt(stream), -1);
    EXPECT_EQ(ParseInt(stream), -1);
    EXPECT_EQ(ParseInt(stream), 2147483647);
    EXPECT_EQ(ParseInt(stream), -1) << "past 32 bits is not a number";
    EXPECT_TRUE(stream.empty());
    const struct {
        const char* text;
        int32_t packed;
    } coords[] = {
        {"1,63,0", CoordGrid(1, 831, 2176).ToBitPacked()},
        {"3,0,63", CoordGrid(3, 768, 2239).ToBitPacked()},
        {"4,0,0", -1},
        {"0,64,0", -1},
        {"0,0", -1},
        {"0,-1,0", -1},
    };
    for (const auto& c : coords) {
        std::string_view s = c.text;
        // "0,0" runs out of text at its third field, which then reads as -1 and makes the whole
        // coordinate -1.
        EXPECT_EQ(ParseCoordinate(s, 12, 34), c.packed) << c.text;
    }
    int32_t x = 0;
    int32_t z = 0;
    EXPECT_TRUE(ParseMapSquare("99_255", x, z));
    EXPECT_EQ(x, 99);
    EXPECT_EQ(z, 255);
    // x and z still hold 99 and 255 from the call above, so these checks also show that a refusal
    // overwrites both, even where one half was a good number.
    for (const char* name : {"3-4", "3", "_4", "3_", "3_4_5", "100_0", "0_256"}) {
        EXPECT_FALSE(ParseMapSquare(name, x, z)) << name;
        EXPECT_EQ(x, -1);
        EXPECT_EQ(z, -1);
    }
}

TEST_F(HighlightFilesTest, AFolderThatCannotBeMadeKeepsEverythingListed) {
    // The account folder is a file: nothing can be made below it.
    VovoVodur3Cache::GetAccountDirectory().GetParentPath().CreateDirectories();
    // With a file in the place of the account folder, creating the highlight folder below it has
    // to fail.
    std::ofstream(VovoVodur3Cache::GetAccountDirectory().c_str()) << "x";
    HighlightManager m;
    Saving(m, TILE, {0});
    Saving(m, PLAYER, {0});
    m.AddTileHighlight(CoordGrid(0, 3200, 3200), 0, false, false);
    m.AddPlayerHighlight("Kim", 0, false);
    tvk::test::LogCapture log;
    m.SaveToFiles();
    EXPECT_TRUE(log.Contains("Error creating highlight directory at ")) << ::testing::PrintToString(log.Lines());
    // The save stops before any file is tried, so both the square and the player count wait for
    // the next one.
    EXPECT_EQ(m.GetChangedSquares(TILE).size(), 1u);
    EXPECT_EQ(m.GetChangeCount(PLAYER), 1);
}

TEST_F(HighlightFilesTest, AFileThatCannotBeWrittenStaysListedAndTheOthersAreWritten) {
    HighlightManager m;
    Saving(m, TILE, {0});
    // The two tiles lie in squares 50, 50 and 51, 50, so the save has two files to write. A
    // directory placed under the first file's name makes opening that one fail.
    m.AddTileHighlight(CoordGrid(0, 3200, 3200), 0, false, false);
    m.AddTileHighlight(CoordGrid(0, 3264, 3200), 0, false, false);
    (HighlightSaveHandler::GetFolder() / "50_50.thl").CreateDirectories();
    tvk::test::LogCapture log;
    m.SaveToFiles();
    EXPECT_TRUE(log.Contains("Error creating highlight file ")) << ::testing::PrintToString(log.Lines());
    EXPECT_EQ(Read("51_50.thl"), "0\n{\n    0,0,0\n}\n");
    ASSERT_EQ(m.GetChangedSquares(TILE).size(), 1u);
    EXPECT_TRUE(m.GetChangedSquares(TILE)[0] == CoordMapSquare(50, 50));
    // The count must stay above 0 along with the listed square, so the category still shows as
    // changed at the next save.
    EXPECT_GT(m.GetChangeCount(TILE), 0);
    (HighlightSaveHandler::GetFolder() / "50_50.thl").RemoveEmptyDirectory();
    // Nothing was changed in between: this save works from the square left over by the failed one.
    m.SaveToFiles();
    EXPECT_EQ(Read("50_50.thl"), "0\n{\n    0,0,0\n}\n");
    EXPECT_TRUE(m.GetChangedSquares(TILE).empty());
}

TEST_F(HighlightFilesTest, AMissingFileIsLoggedAndOthersStillRead) {
    tvk::test::LogCapture log;
    // A missing file is reported as not read whole, unlike an empty one, which counts as read.
    EXPECT_FALSE(LoadHighlightsFromFile(Filename(PathOf("npc.hl").c_str()), [](const std::string&, int32_t) {}));
    EXPECT_TRUE(log.Contains("Error reading highlight file "));
}

TEST_F(HighlightFilesTest, NamesAndGroupsThatWouldBreakTheirLineAreRefused) {
    HighlightManager m;
    Saving(m, PLAYER, {0});
    Saving(m, OPGROUP, {0});
    // Written out as it is, the first name would close its block and start a new one at channel 0.
    // Lone braces, the empty name and control characters such as the tab are refused too, when
    // added, so nothing is stored or counted.
    for (const char* name : {"Kim\n}\n0", "}", "{", "", "Kim\tLee"}) m.AddPlayerHighlight(name, 0, false);
    EXPECT_EQ(m.GetHighlightCount(PLAYER), 0u);
    m.AddOpGroupHighlight(OpGroup::Create("2|Gob\nlin|Attack", false), 0, false);
    EXPECT_EQ(m.GetHighlightCount(OPGROUP), 0u);
    EXPECT_EQ(m.GetChangeCount(PLAYER), 0);
    EXPECT_EQ(m.GetChangeCount(OPGROUP), 0);
    m.AddPlayerHighlight("Kim", 0, false);
    EXPECT_TRUE(m.IsPlayerHighlighted("Kim", 0));
    EXPECT_FALSE(m.IsPlayerHighlighted("kim", 0));
}

TEST_F(HighlightFilesTest, ReportsOutsideTheSquareMapsAreRefused) {
    // The handler is called directly, without a manager in between, so its own checks are what is
    // tested.
    HighlightSaveHandler handler;
    tvk::test::AssertCapture asserts;
    handler.OnHighlightUpdate(NPCTYPE, CoordMapSquare(1, 1));
    EXPECT_EQ(asserts.LastMessage(), "Invalid category");
    // Square x ends at 99. The refused report neither lists the square nor raises the count.
    handler.OnHighlightUpdate(TILE, CoordMapSquare(100, 1));
    EXPECT_EQ(asserts.Count(), 2u);
    EXPECT_TRUE(handler.GetChangedSquares(TILE).empty());
    EXPECT_EQ(handler.GetChangeCount(TILE), 0);
}

}  // namespace
}  // namespace tvk::quellmark::highlight
