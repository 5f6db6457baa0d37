// The world map's fixture file kinds: a square's geography that the world
// map's reader takes back with the described ground, the composite map
// naming it, and the descriptions refused with the entry named.
#include "cachegen/worldmap_fixture_files.h"

#include <gtest/gtest.h>

#include <string>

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
