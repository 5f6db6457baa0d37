// The world map's fixture file kinds: a square's geography that the world
// map's reader takes back with the described ground, the composite map
// naming it, and the descriptions refused with the entry named.
#include "cachegen/worldmap_fixture_files.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "bytepacking/packet_view.h"
#include "cachegen/fixture_source.h"
#include "quellmark/vd2lib/worldmap/map_square_data.h"
#include "quellmark/vd2lib/worldmap/worldmap_area.h"
#include "tvl/diagnostics/error_capture.h"

namespace tvk::cachegen {
namespace {

using quellmark::vd2lib::worldmap::MapSquareData;

std::string Archive18(const std::string& file) {
    return R"({"archives": [{"id": 18, "groups": [{"id": 1, "files": [)" + file + "]}]}]}";
}

const SourceFile& OnlyFile(const FixtureSource& source) { return source.archives.at(0).groups.at(0).files.at(0); }

class WorldmapFixtureFilesTest : public ::testing::Test {
protected:
    void SetUp() override { AddWorldmapFixtureFileKinds(); }
};

TEST_F(WorldmapFixtureFilesTest, ASquaresGeographyReadsBackWithItsGround) {
    FixtureSource source;
    std::string error;
    ASSERT_TRUE(ReadFixtureSource(Archive18(R"({"id": 0, "worldmapsquare": {"square": [50, 50], "target": [2, 2],
        "pack": [1, 0], "ground": {"default": {"height": 4, "underlay": 1},
        "areas": [{"x": 5, "z": 9, "width": 2, "length": 1, "underlay": 3, "overlay": 2}]}}})"),
                                  ".", source, error))
        << error;
    const Bytes& record = OnlyFile(source).data;
    MapSquareData square(0, 1, 50, 50, 2, 2);
    PacketView view(record.data(), record.size());
    ErrorCapture capture(true);
    ASSERT_TRUE(square.DeserialiseAreaGeography(view, capture));
    ASSERT_FALSE(capture.IsRaised());
    EXPECT_EQ(square.GetUnderlay(0, 0, 0), 1);
    EXPECT_EQ(square.GetUnderlay(0, 6, 9), 3);
    EXPECT_EQ(square.GetOverlay(0, 5, 9), 2);
    EXPECT_EQ(square.GetOverlay(0, 5, 10), 0);
}

// A wall, a tree with its map icon and flowers without one, listed in the
// config and maps archives ahead of the square's geography.
std::string WithLocations(const std::string& geographyFirst, const std::string& locationsGroup) {
    const std::string types = R"({"id": 2, "groups": [{"id": 6, "files": [
        {"id": 0, "map": {"loc": {"name": "Wall", "models": [[1, 0]]}}},
        {"id": 1, "map": {"loc": {"name": "Tree", "models": [[2, 10]], "mapScene": 0}}},
        {"id": 2, "map": {"loc": {"name": "Flowers", "models": [[3, 10]]}}}]}]})";
    const std::string maps = R"({"id": 5, "groups": [{"id": 8, "name": ")" + locationsGroup +
                             R"(", "files": [{"id": 0, "map": {"locations": [
        {"id": 0, "x": 5, "z": 9, "shape": 0, "rotation": 1}, {"id": 1, "x": 10, "z": 11, "shape": 10},
        {"id": 2, "x": 12, "z": 12, "shape": 10}]}}]}]})";
    const std::string geography = R"({"id": 18, "groups": [{"id": 1, "files": [{"id": 0, "worldmapsquare": {
        "square": [50, 50], "target": [2, 2], "pack": [1, 0], "ground": {"default": {"height": 4, "underlay": 1}}}}]}]})";
    return R"({"archives": [)" + (geographyFirst.empty() ? types + ", " + maps + ", " + geography
                                                       : geography + ", " + types + ", " + maps) +
           "]}";
}

TEST_F(WorldmapFixtureFilesTest, ASquareCarriesTheLocationsTheMapDrawsOfItsListedLocations) {
    struct Seen {
        int x, z, type, shape, rotation;
    };
    struct Case {
        const char* what;
        std::string description;
        std::vector<Seen> seen;  // every other tile holds nothing
    };
    const std::vector<Seen> drawn = {{5, 9, 0, 0, 1}, {10, 11, 1, 10, 0}};
    const Case cases[] = {
        // Walls always, centrepieces only with a map icon: the flowers drop.
        {"listed first", WithLocations("", "l50_50"), drawn},
        {"another square's group", WithLocations("", "l50_49"), {}},
        // The geography is written as its archive is read.
        {"listed after the geography", WithLocations("after", "l50_50"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FixtureSource source;
        std::string error;
        ASSERT_TRUE(ReadFixtureSource(c.description, ".", source, error)) << error;
        const SourceArchive* archive18 = nullptr;
        for (const SourceArchive& a : source.archives)
            if (a.id == 18) archive18 = &a;
        ASSERT_NE(archive18, nullptr);
        const Bytes& record = archive18->groups.at(0).files.at(0).data;
        MapSquareData square(0, 1, 50, 50, 2, 2);
        PacketView view(record.data(), record.size());
        ErrorCapture capture(true);
        ASSERT_TRUE(square.DeserialiseAreaGeography(view, capture));
        ASSERT_FALSE(capture.IsRaised());
        int found = 0;
        for (int x = 0; x < 64; ++x)
            for (int z = 0; z < 64; ++z) {
                const auto& list = square.GetLocations(0, x, z);
                if (!list) continue;
                for (const auto& location : *list) {
                    ++found;
                    bool expected = false;
                    for (const Seen& s : c.seen)
                        expected = expected || (s.x == x && s.z == z && s.type == location.m_type &&
                                                s.shape == location.m_shape && s.rotation == location.m_rotation);
                    EXPECT_TRUE(expected) << "type " << location.m_type << " at " << x << ", " << z;
                }
            }
        EXPECT_EQ(found, int(c.seen.size()));
    }
}

// The run fixture's four squares, as the world-map panel draws them: every
// wall (the house's stone walls, the wall and the pen's fence) and the trees,
// oaks and rocks, whose types name a map icon; no barrel, crate or flowers.
TEST_F(WorldmapFixtureFilesTest, TheRunFixturesSquaresCarryTheirWallsAndIconedLocations) {
    FixtureSource source;
    std::string error;
    ASSERT_TRUE(ReadFixtureSourceFile(TVK_RUN_FIXTURE_DESCRIPTION, source, error)) << error;
    const SourceArchive* geography = nullptr;
    for (const SourceArchive& a : source.archives)
        if (a.id == 18) geography = &a;
    ASSERT_NE(geography, nullptr);
    struct Case {
        int group, x, z;
        std::map<int, int> perType;  // location type: locations kept
    };
    const Case cases[] = {
        {1, 49, 49, {{1, 2}, {5, 2}, {6, 3}}},
        {2, 49, 50, {{5, 4}, {6, 1}}},
        {3, 50, 49, {{4, 18}, {5, 1}, {6, 1}}},
        {4, 50, 50, {{0, 8}, {1, 1}, {3, 18}, {5, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("square " + std::to_string(c.x) + "_" + std::to_string(c.z));
        const SourceGroup* group = nullptr;
        for (const SourceGroup& g : geography->groups)
            if (g.id == c.group) group = &g;
        ASSERT_NE(group, nullptr);
        const Bytes& record = group->files.at(0).data;
        MapSquareData square(0, 1, c.x, c.z, c.x - 48, c.z - 48);
        PacketView view(record.data(), record.size());
        ErrorCapture capture(true);
        ASSERT_TRUE(square.DeserialiseAreaGeography(view, capture));
        std::map<int, int> kept;
        for (int x = 0; x < 64; ++x)
            for (int z = 0; z < 64; ++z)
                if (const auto& list = square.GetLocations(0, x, z))
                    for (const auto& location : *list) ++kept[location.m_type];
        EXPECT_EQ(kept, c.perType);
    }
}

TEST_F(WorldmapFixtureFilesTest, TheCompositeMapPlacesItsSquares) {
    FixtureSource source;
    std::string error;
    ASSERT_TRUE(ReadFixtureSource(Archive18(R"({"id": 0, "worldmapcomposite": {"squares": [
        {"square": [49, 49], "target": [1, 1], "pack": [1, 0]}, {"square": [50, 50], "target": [2, 2], "pack": [4, 0]}],
        "elements": [{"type": 3, "x": 130, "z": 140}]}})"),
                                  ".", source, error))
        << error;
    const Bytes& composite = OnlyFile(source).data;
    ASSERT_GE(composite.size(), 2u);
    EXPECT_EQ(composite[0] << 8 | composite[1], 2);  // two square entries
    // The last five bytes: the element's packed tile and its members flag.
    const size_t n = composite.size();
    EXPECT_EQ(int(composite[n - 5]) << 24 | composite[n - 4] << 16 | composite[n - 3] << 8 | composite[n - 2],
              130 << 14 | 140);
    EXPECT_EQ(composite[n - 1], 0);
}

TEST_F(WorldmapFixtureFilesTest, BadDescriptionsAreRefusedWithTheEntryNamed) {
    struct Case {
        const char* file;
        const char* message;
    };
    for (const Case& c : {
             Case {R"({"id": 0, "worldmapsquare": {"square": [50], "target": [2, 2], "pack": [1, 0], "ground": {}}})",
                   "\"square\" must be two integers"},
             Case {R"({"id": 0, "worldmapsquare": {"square": [50, 50], "target": [2, 2], "pack": [1, 0]}})",
                   "needs a \"ground\""},
             Case {R"({"id": 0, "worldmapsquare": {"square": [50, 50], "target": [2, 2], "pack": [1, 0], "levels": 5,
                   "ground": {}}})",
                   "within the four levels"},
             // The writer keeps a target square in one byte.
             Case {R"({"id": 0, "worldmapsquare": {"square": [50, 50], "target": [256, 2], "pack": [1, 0],
                   "ground": {"default": {"underlay": 1}}}})",
                   "refuses the square"},
             Case {R"({"id": 0, "worldmapground": {"ground": {"default": {"underlay": 1}}}})", "\"colours\" must be"},
             Case {R"({"id": 0, "worldmapcomposite": {"squares": [{"square": [1, 1], "target": [1, 1]}]}})",
                   "\"pack\" must be two integers"},
             Case {R"({"id": 0, "worldmapground": {"ground": {}, "colours": []}, "text": "x"})", "unknown member"},
         }) {
        FixtureSource source;
        std::string error;
        EXPECT_FALSE(ReadFixtureSource(Archive18(c.file), ".", source, error)) << c.file;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_NE(error.find("archive 18"), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace tvk::cachegen
