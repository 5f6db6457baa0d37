// The world-map commands run by the interpreter inside a real client in the
// game, over the client's world map loaded from an archive of areas the
// fixture encoder wrote: area names, bounds and origins, tile conversions,
// the view's moves and zoom, element flashing and visibility, and the
// active map element.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cachegen/group_encoder.h"
#include "cachegen/index_encoder.h"
#include "cachegen/worldmap_area_encoder.h"
#include "in_game_client.h"
#include "quellclient/client/client.h"
#include "quellclient/script/tests/script_client_fixture.h"
#include "quellclient/worldmap/worldmap.h"
#include "quellmark/torvik3/cask/cask.h"
#include "quellmark/torvik3/cask/tests/memory_loader.h"

namespace tvk::quellmark::test {
namespace {

using Bytes = std::vector<uint8_t>;

// Level starts at bit 28, x at bit 14, and z fills the low 14 bits: Packed(0, 3210, 3080) is 3210
// * 16384 + 3080 = 52595720. Nothing is masked, so x and z must stay within 0..16383 or they spill
// into the field above.
int32_t Packed(int32_t level, int32_t x, int32_t z) { return (level << 28) | (x << 14) | z; }

// Builds the encoded bytes of an area with a single subarea; any name other than "main" gets the
// display name "Deep Halls". A failed encoding is recorded as a test failure, but the bytes
// produced so far are still returned and the set-up goes on.
Bytes EncodedArea(const std::string& name, bool isDefault, int zoom, std::vector<int> fields) {
    cachegen::WorldmapAreaSource area;
    area.name = name;
    area.niceName = name == "main" ? "The Main Land" : "Deep Halls";
    area.originX = 3210;
    area.originZ = 3080;
    area.isDefault = isDefault;
    area.zoom = zoom;
    // The fields are map squares of 64 tiles: lowest x and z, then highest x and z, first for
    // where the land really lies and then for where the map shows it. {150, 150, 150, 150, 10, 10,
    // 10, 10} is thus one square shown elsewhere.
    area.subareas = {{0, 0, 4, std::move(fields)}};
    Bytes out;
    std::string error;
    EXPECT_TRUE(cachegen::EncodeWorldmapArea(area, out, error)) << error;
    return out;
}

class WorldmapCommands : public tvk::test::InGameClientTest {
protected:
    // The base set-up comes first because the map is built on its client. The archive is then
    // written and indexed before the map loads from it, and the interpreter starts last, when the
    // client already has its map.
    void SetUp() override {
        InGameClientTest::SetUp();
        // "main" (id 0): squares 50..52 x 48 in place; "halls" (id 1): square
        // (150, 150) shown at (10, 10).
        const std::vector<std::pair<std::string, std::vector<std::pair<std::string, Bytes>>>> groups = {
            {"details",
             {{"main", EncodedArea("main", true, 100, {50, 48, 52, 48, 50, 48, 52, 48})},
              {"halls", EncodedArea("halls", false, 50, {150, 150, 150, 150, 10, 10, 10, 10})}}},
            {"compositemap", {{"main", {0}}, {"halls", {0}}}},
            {"compositetexture", {{"main", {0}}}},
            {"main", {{"labels", {0}}}},
            {"halls", {{"labels", {0}}}},
        };
        // The number opened here must match the first half of the m_store keys below, under which
        // each group's container is put.
        torvik3::CaskLoader::CaskForLoader& cask = m_loader.Open(19);
        cachegen::IndexLayout layout;
        // The groups and files carry name hashes, set in the loop below; this flag has the index
        // written with them.
        layout.names = true;
        int32_t id = 0;
        // Group ids follow the order of the list, so "details" is 0 and "halls" is 4. The order of
        // the files inside "details" matters as well: it gives "main" area id 0 and "halls" area
        // id 1, which the scripts below use.
        for (const auto& [name, files] : groups) {
            std::vector<cachegen::Bytes> contents;
            for (const auto& f : files) contents.push_back(f.second);
            const cachegen::Bytes container =
                cachegen::EncodeContainer(cachegen::Compression::NONE, cachegen::ChunkGroupFiles(contents, 1));
            cachegen::IndexGroup group = cachegen::GroupOfFiles(id, container, files.size());
            group.nameHash = cachegen::NameHash(name);
            for (size_t i = 0; i < files.size(); ++i) group.files[i].nameHash = cachegen::NameHash(files[i].first);
            layout.groups.push_back(group);
            // The bytes stored are the same ones the index entry was made from, so entry and
            // container agree.
            m_loader.m_store[{19, id}] = container;
            ++id;
        }
        ASSERT_TRUE(cask.LoadIndex(
            GamePacket(cachegen::EncodeContainer(cachegen::Compression::NONE, cachegen::EncodeIndex(layout)))));
        // The map gets a pointer to the cask, which belongs to m_loader, so the loader has to
        // outlive the map.
        auto map = std::make_unique<worldmap::Worldmap>(client());
        map->Init(&cask, nullptr, nullptr);
        // A single call has to report 100, since all containers are already in memory.
        ASSERT_EQ(map->Load(), 100);
        client().SetWorldmap(std::move(map));
        UseInterpreter();
    }
    // Runs before the fixture's members are destroyed, so the interpreter ends and the map goes
    // while the archive and the loader behind them still exist.
    void TearDown() override {
        EndInterpreter(m_archive, HasFailure());
        // This is a global, so an element set by one test would otherwise still be there in the
        // next.
        g_SRStatics.m_activeMapElement = vd2lib::worldmap::MapElementPosition();
        client().SetWorldmap(nullptr);
        InGameClientTest::TearDown();
    }
    ScriptRun RunScript(const std::string& code) { return RunLine(m_archive, m_next, code); }
    // Looks the map up through the client, which owns it after the set-up; it must not be called
    // once TearDown has dropped the map.
    worldmap::Worldmap& map() { return *client().GetWorldmap(); }

    torvik3::test::MemoryLoader m_loader;
    ScriptArchive m_archive;
    int32_t m_next = 1;
};

// "main" covers squares 50..52 by 48, so its size is 3 * 64 = 192 by 64 tiles. Its bounds run from
// (50 * 64, 48 * 64) = (3200, 3072) to (52 * 64 + 63, 48 * 64 + 63) = (3391, 3135).
TEST_F(WorldmapCommands, AreaBoundsNamesAndOrigins) {
    // Each case is one script with everything it must leave on the two stacks, in push order. For
    // the missing area 7 that is one 0 from 6611, two from 6612, four from 6613, then -1 as the
    // zoom and 0 for "not inside".
    struct Case {
        std::string code;
        std::vector<int32_t> ints;
        std::vector<std::string> strings;
    } cases[] = {
        {"push_constant_int 0; 6612 0", {192, 64}, {}},
        {"push_constant_int 0; 6613 0", {3200, 3072, 3391, 3135}, {}},
        {"push_constant_int 0; 6601 0; push_constant_int 1; 6601 0", {}, {"The Main Land", "Deep Halls"}},
        {"push_constant_int 1; 6614 0; push_constant_int 0; 6611 0", {50, Packed(0, 3210, 3080)}, {}},
        // An id without an area.
        {"push_constant_int 7; 6601 0; push_constant_int 7; 6611 0; push_constant_int 7; 6612 0; "
         "push_constant_int 7; 6613 0; push_constant_int 7; 6614 0; push_constant_int 7; push_constant_int 0; 6621 0",
         {0, 0, 0, 0, 0, 0, 0, -1, 0},
         {""}},
        {"push_constant_int 0; push_constant_int " + std::to_string(Packed(0, 3300, 3100)) + "; 6621 0", {1}, {}},
        {"push_constant_int 0; push_constant_int " + std::to_string(Packed(0, 3100, 3100)) + "; 6621 0", {0}, {}},
        {"push_constant_int " + std::to_string(Packed(0, 150 * 64 + 5, 150 * 64 + 6)) + "; 6623 0", {1}, {}},
        {"push_constant_int " + std::to_string(Packed(0, 10, 10)) + "; 6623 0", {-1}, {}},
    };
    // The containment cases rest on squares: tile (3300, 3100) lies in square (51, 48), inside
    // "main", while x 3100 lies in square 48, west of it. Tile (10, 10) is in square (0, 0), which
    // neither area covers, hence -1.
    ExpectStacksOf(cases, [&](const std::string& code) { return RunScript(code); });
}

// The scripts here build on each other: the current area and the view live in the client's map, so
// what one run sets the next one reads.
TEST_F(WorldmapCommands, SwitchingJumpingAndConvertingTiles) {
    RunScript("push_constant_int 1; 6602 0");
    EXPECT_EQ(RunScript("6616 0").ints, (std::vector<int32_t> {1}));
    // Tile (9605, 9606), that is offset (5, 6) inside square (150, 150).
    const int32_t source = Packed(0, 150 * 64 + 5, 150 * 64 + 6);
    const ScriptRun target = RunScript("push_constant_int " + std::to_string(source) + "; 6617 0");
    ASSERT_EQ(target.ints.size(), 2u);
    // The square changes from 150 to 10 and the offset inside it stays: (645, 646). Converting
    // that back below must give the source again.
    EXPECT_EQ(target.ints, (std::vector<int32_t> {10 * 64 + 5, 10 * 64 + 6}));
    EXPECT_EQ(RunScript("push_constant_int " + std::to_string(Packed(0, target.ints[0], target.ints[1])) + "; 6618 0")
                  .ints,
              (std::vector<int32_t> {source}));
    // Outside the area's squares there is no target.
    EXPECT_EQ(RunScript("push_constant_int " + std::to_string(Packed(0, 3300, 3100)) + "; 6617 0").ints,
              (std::vector<int32_t> {-1, -1}));

    // The target jump ignores the level of its coordinate.
    RunScript("push_constant_int " + std::to_string(Packed(0, 645, 646)) + "; 6607 0");
    // Kept as a reference, so the second jump, equal except for level 2, can be compared without
    // fixing what the view position should be.
    const std::vector<int32_t> first = RunScript("6610 0").ints;
    RunScript("push_constant_int " + std::to_string(Packed(2, 645, 646)) + "; 6607 0");
    EXPECT_EQ(RunScript("6610 0").ints, first);

    // 6620 always resets on the coordinate given.
    RunScript("push_constant_int 0; push_constant_int " + std::to_string(Packed(0, 3300, 3100)) + "; 6620 0");
    EXPECT_EQ(RunScript("6616 0").ints, (std::vector<int32_t> {0}));
    // The coordinate asked for, not the area's origin (3210, 3080), is where the view ends up.
    EXPECT_EQ(RunScript("6615 0").ints, (std::vector<int32_t> {3300, 3100}));
    // An id without an area does nothing.
    RunScript("push_constant_int 9; push_constant_int 0; 6619 0");
    // Area 0 is left over from the 6620 jump above, so an unchanged answer shows that id 9
    // switched nothing.
    EXPECT_EQ(RunScript("6616 0").ints, (std::vector<int32_t> {0}));

    RunScript("push_constant_int 200; 6604 0");
    EXPECT_EQ(map().GetTargetZoom(), worldmap::Worldmap::ZoomPercentToScale(200));
    // Checks that one value is pushed, not which one.
    EXPECT_EQ(RunScript("6605 0").ints.size(), 1u);
}

TEST_F(WorldmapCommands, FlashingVisibilityAndTheActiveElement) {
    RunScript("push_constant_int 7; 6624 0; push_constant_int 9; 6626 0; push_constant_int 1; 6628 0; "
              "push_constant_int 44; 6629 0");
    // 6629 is the last command of the script, so element 44 being present also shows that the
    // commands before it ran through.
    EXPECT_EQ(map().GetFlashingElements().count(44), 1u);
    RunScript("6631 0");
    EXPECT_TRUE(map().GetFlashingElements().empty());

    const ScriptRun hidden = RunScript("push_constant_int 44; push_constant_int 0; 6633 0; push_constant_int 44; "
                                       "6636 0; push_constant_int 3; push_constant_int 0; 6634 0; push_constant_int 3; "
                                       "6637 0; push_constant_int 0; 6632 0; 6635 0");
    // One answer each for element 44, for 3 and for the overall switch, in the order the script
    // asks.
    EXPECT_EQ(hidden.ints, (std::vector<int32_t> {0, 0, 0}));
    // The map still has everything hidden from the run before; element 44 and the overall switch
    // are turned back on, while 3 is left off and not asked about.
    const ScriptRun shown = RunScript("push_constant_int 44; push_constant_int 1; 6633 0; push_constant_int 44; "
                                      "6636 0; push_constant_int 1; 6632 0; 6635 0");
    EXPECT_EQ(shown.ints, (std::vector<int32_t> {1, 1}));

    // Written straight into the global, so the three reads below are tested without any click or
    // map event.
    g_SRStatics.m_activeMapElement = {12, vd2lib::CoordGrid(0, 3300, 3100), vd2lib::CoordGrid(0, 3301, 3101)};
    EXPECT_EQ(RunScript("6697 0; 6698 0; 6699 0").ints,
              (std::vector<int32_t> {12, Packed(0, 3300, 3100), Packed(0, 3301, 3101)}));

    // Map-element types that are not loaded are not read.
    const ScriptRun missing = RunScript("push_constant_int 5; 6693 0");
    EXPECT_TRUE(missing.raised);
    EXPECT_EQ(missing.message, "No map element type 5");
}

// This area's composite map places no element: the search and both steps of
// the iteration answer "none", and the next step after the end stays there.
TEST_F(WorldmapCommands, NearestElementAndIterationAnswerNoneWithoutElements) {
    const ScriptRun run = RunScript("push_constant_int 7; push_constant_int " + std::to_string(Packed(0, 3210, 3080)) +
                                    "; 6638 0; 6639 0; 6640 0; 6640 0");
    // The seven values below are the whole int stack, so no command may leave anything besides its
    // -1 answers.
    EXPECT_FALSE(run.raised) << run.message;
    EXPECT_EQ(run.ints, (std::vector<int32_t> {-1, -1, -1, -1, -1, -1, -1}));
}

}  // namespace
}  // namespace tvk::quellmark::test
