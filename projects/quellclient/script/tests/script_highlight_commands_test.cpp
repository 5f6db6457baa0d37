// Commands 7000 to 7099 over scripts in their readable form: channel looks
// per category, adding, querying, removing and clearing the subjects of all
// nine categories in a real highlight manager, and the object tags in a real
// tag manager whose file lands in the account's folder; with the channels
// and groups outside the fixed tables refused.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "log_capture.h"
#include "math/colour/marrow_colour.h"
#include "quellclient/highlighting/highlight_manager.h"
#include "quellclient/objtags/obj_tag_manager.h"
#include "quellclient/script/tests/script_fixture.h"
#include "quellclient/script/tests/script_text.h"
#include "quellmark/clientlib/cache/vovo_vodur3_cache.h"

namespace tvk::quellmark::test {
namespace {

using highlight::HighlightCategory;
using highlight::HighlightManager;

// The packed int is the form in which these scripts push a coordinate, so tile operands are built
// here rather than as level, x and z.
int32_t Packed(int32_t level, int32_t x, int32_t z) { return vd2lib::CoordGrid(level, x, z).ToBitPacked(); }

// Puts a real highlight manager and a real tag manager behind the fixture's host, which is how the
// commands reach them. Both are made anew for each test, so the count checks can start from zero.
class HighlightCommands : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        // The account's folder is made first, so that a later SaveTags has a directory to put its
        // file in.
        VovoVodur3Cache::GetAccountDirectory().CreateDirectories();
        m_highlights = std::make_unique<HighlightManager>();
        m_tags = std::make_unique<objtags::ObjTagManager>();
        // The scene is passed by address. m_region is declared before m_highlights and so is
        // destroyed after it.
        m_highlights->SetScene(&m_region);
        // The host gets bare pointers; ownership stays with the fixture's unique_ptrs.
        m_host.m_highlights = m_highlights.get();
        m_host.m_objTags = m_tags.get();
    }
    void TearDown() override {
        // The tag manager goes before the base teardown, while the highlight manager lives on
        // until the fixture's members are destroyed.
        m_tags.reset();
        ScriptTest::TearDown();
    }
    // Runs the body and gives what it left on the int stack.
    std::vector<int32_t> Run(const std::string& body) {
        // The closing return is added here, so a body holds only pushes and commands. Strings the
        // script left are not taken and stay for TakeStrings.
        RunText(body + "  return\n");
        EXPECT_FALSE(g_SRStatics.GetErrorCapture().IsRaised()) << g_SRStatics.GetErrorCapture().GetMessage();
        return TakeInts();
    }
    // The manager takes the channel first, the reverse of this helper. The result is dereferenced
    // unchecked, so pass only channels the tables hold.
    const dash3d::EntityHighlight& Look(HighlightCategory category, int32_t channel) {
        return m_highlights->GetHighlightProperties(channel, category)->m_properties;
    }

    // An instanced copy of tile (100, 100) sits at (6500, 100).
    class Region : public highlight::HighlightScene {
        // Only x moves: 6500 - 6400 = 100, with level and z kept. The shift applies to whatever
        // coordinate is asked for, so only the flagged commands of the source test should reach
        // it.
        vd2lib::CoordGrid WorldCoordToSourceCoord(const vd2lib::CoordGrid& c) const override {
            return vd2lib::CoordGrid(c.GetLevel(), c.GetX() - 6400, c.GetZ());
        }
    } m_region;
    std::unique_ptr<HighlightManager> m_highlights;
    std::unique_ptr<objtags::ObjTagManager> m_tags;
};

TEST_F(HighlightCommands, ConfigureSetsTheLookOfItsOwnCategory) {
    // Operands go channel, RGB colour, outline width, tint alpha, flags.
    Run(P(4) + P(0xff0000) + P(2) + P(128) + P(0x0005) + C(7005));
    // The look keeps the colour as HSL, so the expected value goes through the same conversion.
    EXPECT_EQ(Look(highlight::NPCTYPE, 4).m_colour, math::MarrowColour::RGBToHSL(0xff0000));
    EXPECT_EQ(Look(highlight::NPCTYPE, 4).m_outlineWidth, 2);
    EXPECT_EQ(Look(highlight::NPCTYPE, 4).m_tintAlpha, 128);
    EXPECT_EQ(Look(highlight::NPCTYPE, 4).m_flags, 0x0005);
    // Channel 4 of another category keeps its default, which shows that the categories do not
    // share one table.
    EXPECT_EQ(Look(highlight::NPC, 4).m_colour, 0);

    struct Case {
        int32_t width, alpha, flags;
        uint16_t storedWidth;
        uint8_t storedAlpha;
        uint16_t storedFlags;
    };
    // Width and flags keep their low 16 bits: 0x12345 becomes 0x2345 and 0x10003 becomes 3. Alpha
    // is clamped instead: 300 gives 255 and -5 gives 0, where cutting to a byte would give 44 and
    // 251.
    const Case cases[] = {{0x12345, 300, 0x1ffff, 0x2345, 255, 0xffff}, {1, -5, 0x10003, 1, 0, 3}, {0, 0, 0, 0, 0, 0}};
    for (const Case& c : cases) {
        // Every row reuses channel 9, so the last one also shows that zeros replace an earlier
        // look.
        Run(P(9) + P(0x00ff00) + P(c.width) + P(c.alpha) + P(c.flags) + C(7000));
        EXPECT_EQ(Look(highlight::NPC, 9).m_outlineWidth, c.storedWidth) << c.width;
        EXPECT_EQ(Look(highlight::NPC, 9).m_tintAlpha, c.storedAlpha) << c.alpha;
        EXPECT_EQ(Look(highlight::NPC, 9).m_flags, c.storedFlags) << c.flags;
    }
    // Category 8 owns 7040.
    Run(P(31) + P(0x0000ff) + P(3) + P(1) + P(0x45) + C(7040));
    // Channel 31 is the highest one accepted, so this covers the upper end of the range too.
    EXPECT_EQ(Look(highlight::OPGROUP, 31).m_flags, 0x45);
}

// Add, query, remove, query again for each category: the subject's own
// operands then the channel (then the source flag), as the script pushes.
TEST_F(HighlightCommands, EveryCategoryAddsQueriesAndRemovesItsSubject) {
    // Operands are kept as script text, because a subject may be one number, two numbers or a
    // string, and then splices into the same bodies.
    struct Case {
        const char* what;
        int32_t base;
        std::string subject;  // operands before the channel
        std::string flag;     // the source flag after it, if any
        std::string other;    // a different subject of the category
        HighlightCategory category;
    };
    const std::string tile = P(Packed(0, 3200, 3201));
    const std::string otherTile = P(Packed(1, 3200, 3201));
    // Each category has five numbers from its base: configure, add (+1), remove (+2), query (+3)
    // and clear (+4). The other subjects differ in one detail where they can: the obj row only in
    // the tile's level, the player row only in letter case.
    const Case cases[] = {
        {"npc", 7000, P(5) + P(100), "", P(5) + P(101), highlight::NPC},
        {"npc type", 7005, P(17), "", P(18), highlight::NPCTYPE},
        {"loc", 7010, P(1276) + tile, P(0), P(1277) + tile, highlight::LOC},
        {"loc type", 7015, P(1276), "", P(1), highlight::LOCTYPE},
        {"obj", 7020, P(995) + tile, P(0), P(995) + otherTile, highlight::OBJ},
        {"obj type", 7025, P(995), "", P(996), highlight::OBJTYPE},
        {"player", 7030, S("Some Name"), "", S("some name"), highlight::PLAYER},
        {"tile", 7035, tile, P(0), otherTile, highlight::TILE},
        {"op group", 7040, S("2|Goblin|Attack"), "", S("2|Goblin|Attack|Talk"), highlight::OPGROUP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The three variants change one thing at a time: the subject on channel 6, another subject
        // on 6, and the first subject on 7.
        const std::string on = c.subject + P(6) + c.flag;
        const std::string otherOn = c.other + P(6) + c.flag;
        const std::string elsewhere = c.subject + P(7) + c.flag;
        // Only queries push a result, so one add and three queries leave three numbers.
        EXPECT_EQ(Run(on + C(c.base + 1) + on + C(c.base + 3) + otherOn + C(c.base + 3) + elsewhere + C(c.base + 3)),
                  (std::vector<int32_t> {1, 0, 0}));
        EXPECT_EQ(m_highlights->GetHighlightCount(c.category), 1u);
        EXPECT_EQ(Run(on + C(c.base + 2) + on + C(c.base + 3)), (std::vector<int32_t> {0}));
        // Zero means the subject's entry goes with its last channel instead of staying behind
        // empty.
        EXPECT_EQ(m_highlights->GetHighlightCount(c.category), 0u);
        // Clear takes the channel off every subject of the category.
        EXPECT_EQ(Run(on + C(c.base + 1) + otherOn + C(c.base + 1) + elsewhere + C(c.base + 1) + P(6) +
                      C(c.base + 4) + on + C(c.base + 3) + otherOn + C(c.base + 3) + elsewhere + C(c.base + 3)),
                  (std::vector<int32_t> {0, 0, 1}));
        // The first subject was still on channel 7 after channel 6 was cleared; this takes the
        // last entry away.
        Run(P(7) + C(c.base + 4));
        EXPECT_EQ(m_highlights->GetHighlightCount(c.category), 0u);
    }
}

TEST_F(HighlightCommands, TheSourceFlagLooksAtTheSourceCoordinate) {
    const std::string copy = P(Packed(0, 6500, 100));
    const std::string source = P(Packed(0, 100, 100));
    // Added without the flag at the instanced coordinate: found there, not
    // at its source.
    EXPECT_EQ(Run(P(1276) + copy + P(2) + P(0) + C(7011) + P(1276) + copy + P(2) + P(0) + C(7013) + P(1276) + copy +
                  P(2) + P(1) + C(7013)),
              (std::vector<int32_t> {1, 0}));
    // Added with it: stored at the source, which any copy finds.
    EXPECT_EQ(Run(copy + P(3) + P(1) + C(7036) + source + P(3) + P(0) + C(7038) + copy + P(3) + P(1) + C(7038) + copy +
                  P(3) + P(0) + C(7038)),
              (std::vector<int32_t> {1, 1, 0}));
}

TEST_F(HighlightCommands, ChannelsOutsideTheTablesAreIgnoredAndLogged) {
    tvk::test::LogCapture log;
    // Six commands name a channel outside the range: 32, 32, -1, 40, 32 and 99. Only the two
    // queries push, and the refused commands still pop their int operands, or leftovers would show
    // in the result.
    EXPECT_EQ(Run(P(17) + P(32) + C(7006) + P(17) + P(32) + C(7008) + P(17) + P(-1) + C(7008) + P(40) + P(0xff) +
                  P(1) + P(1) + P(1) + C(7005) + P(32) + C(7009) + S("x") + P(99) + C(7031)),
              (std::vector<int32_t> {0, 0}));
    EXPECT_EQ(m_highlights->GetHighlightCount(highlight::NPCTYPE), 0u);
    EXPECT_EQ(m_highlights->GetHighlightCount(highlight::PLAYER), 0u);
    EXPECT_EQ(log.Count("is outside 0 to 31, ignored"), 6u);
}

TEST_F(HighlightCommands, NumbersBetweenTheBlocksAreUnknown) {
    // These are the edges of the two gaps: 7044 ends the highlight commands, and the tag commands
    // run from 7060 to 7074.
    for (int32_t op : {7045, 7059, 7075, 7099}) {
        // Run would fail on the raised error expected here, so the text is run directly.
        RunText(C(op) + "  return\n");
        EXPECT_EQ(g_SRStatics.GetErrorCapture().GetRaisedType(), 2) << op;
    }
}

TEST_F(HighlightCommands, ObjectTagsListAndEndInMinusOneUntilRestarted) {
    // 995 "coins" and "gold", 1042 "gold", in group 2.
    const std::string add = P(995) + P(2) + S("coins") + C(7060) + P(995) + P(2) + S("gold") + C(7060) + P(1042) +
                            P(2) + S("gold") + C(7060);
    // 7067 starts a listing of the objects tagged "gold" and pushes 1. 7069 steps through it,
    // repeating -1 past the end, and 7070 rewinds it, so 995 comes again.
    EXPECT_EQ(Run(add + S("gold") + P(2) + C(7067) + C(7069) + C(7069) + C(7069) + C(7069) + C(7070) + C(7069)),
              (std::vector<int32_t> {1, 995, 1042, -1, -1, 995}));
    // The same pattern for one object's tags: 7063 starts, 7065 steps and 7066 rewinds. The steps
    // push strings, so only the 1 from the start is on the int stack.
    EXPECT_EQ(Run(P(995) + P(2) + C(7063) + C(7065) + C(7065) + C(7065) + C(7066) + C(7065)), (std::vector<int32_t> {1}));
    EXPECT_EQ(TakeStrings(), (std::vector<std::string> {"coins", "gold", "", "coins"}));
    // An object without tags lists nothing.
    EXPECT_EQ(Run(P(4151) + P(2) + C(7063) + C(7065)), (std::vector<int32_t> {0}));
    EXPECT_EQ(TakeStrings(), (std::vector<std::string> {""}));
    // The tag on 995 counts in group 2 but not in group 3. After 7062 takes it off the object, the
    // query reads 0. 7061 then drops "coins" from the group, and 7072, which reads 1 when no tags
    // are left, still gives 0 because 1042 keeps "gold".
    EXPECT_EQ(Run(P(995) + P(2) + S("gold") + C(7071) + P(995) + P(3) + S("gold") + C(7071) + P(995) + P(2) +
                  S("gold") + C(7062) + P(995) + P(2) + S("gold") + C(7071) + S("coins") + P(2) + C(7061) + C(7072)),
              (std::vector<int32_t> {1, 0, 1, 0, 1, 0}));
    // 995 has lost both tags, so the group lists 1042 alone. 7074 empties the group and pushes
    // nothing itself; the last 1 is from 7072.
    EXPECT_EQ(Run(P(2) + C(7068) + C(7069) + C(7069) + P(2) + C(7074) + C(7072)),
              (std::vector<int32_t> {1, 1042, -1, 1}));
    // A group listing after the reset lists nothing.
    EXPECT_EQ(Run(add + C(7073) + C(7072) + P(2) + C(7064) + C(7065)), (std::vector<int32_t> {1, 1}));
    EXPECT_EQ(TakeStrings(), (std::vector<std::string> {""}));
}

TEST_F(HighlightCommands, TagGroupsOutsideTheTablesAreIgnoredAndLogged) {
    tvk::test::LogCapture log;
    // Seven commands name a group outside the range, one log line each. 7072 takes no group, and
    // its 1 shows that the refused add stored nothing.
    EXPECT_EQ(Run(P(995) + P(16) + S("coins") + C(7060) + C(7072) + P(995) + P(16) + S("coins") + C(7071) + P(-1) +
                  C(7064) + P(995) + P(99) + C(7063) + P(16) + C(7068) + S("coins") + P(16) + C(7067) + P(16) +
                  C(7074)),
              (std::vector<int32_t> {1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(log.Count("is outside 0 to 15, ignored"), 7u);
}

TEST_F(HighlightCommands, TagsAddedByScriptsAreSavedToTheAccountsFile) {
    Run(P(995) + P(0) + S("coins") + C(7060));
    // Saving is explicit: the file is read while the manager is still alive.
    m_tags->SaveTags();
    std::ifstream in(objtags::ObjTagManager::GetFilePath().c_str(), std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(file.find("coins"), std::string::npos) << file;
    EXPECT_NE(file.find("995"), std::string::npos) << file;
}

}  // namespace
}  // namespace tvk::quellmark::test
