/*
 * Checks that "map" descriptions in JSON turn into the right record bytes: ground, environments,
 * locations, animations and textures. Most tests pass text through Parse and Read and compare the
 * result with bytes written out by hand or with an encoder's output for a record filled in here.
 * Noise heights and location runs are checked a step earlier, on the decoded structures, and
 * textures are read back through the client's own decoder. The last test covers rejected
 * descriptions and what they leave in the output.
 */
#include "cachegen/map_square_encoder.h"
#include "cachegen/anim_encoder.h"
#include "cachegen/classic_record_encoder.h"
#include "cachegen/environment_record_encoder.h"
#include "quellmark/torvik3/dash3d/texture/texture.h"

#include <gtest/gtest.h>
#include <json/reader.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <tuple>
#include <string>
#include <vector>

namespace {

using namespace tvk::cachegen;
using Bytes = std::vector<uint8_t>;

// Any JSON value is accepted, including the bare list used for locations. The check is an EXPECT
// because gtest's ASSERT macros can't be used in a function that returns a value, so after a parse
// error the test carries on with whatever was read.
Json::Value Parse(const std::string& text) {
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value v;
    std::string errors;
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &v, &errors)) << errors;
    return v;
}

// For descriptions that should be valid: a failure is recorded along with its message, and the
// test goes on with the bytes as they stand. The "f" is the label that messages begin with.
Bytes Read(const std::string& text) {
    Bytes out;
    std::string error;
    EXPECT_TRUE(ReadMapFile(Parse(text), "f", out, error)) << error;
    return out;
}

// One level of a square is 64 by 64 tiles. Four levels are written, so the sizes below count level
// 0 once and add 3 * kTiles for the upper ones.
constexpr size_t kTiles = 64 * 64;
// A level-0 tile of the default below: underlay 1, then height byte 0.
const Bytes kDefaultTile = {0, 82, 0, 1, 0};
// An upper-level tile left alone: a generated height and no floors.
const Bytes kGeneratedTile = {0, 0};

TEST(MapSquareGround, AreasOverrideTheDefaultTileByTileInLevelXZOrder) {
    // The first area gives a width of 2 and no extent along z, so it covers two tiles. The second
    // gives neither and covers one.
    const Bytes b = Read(R"({"ground": {"default": {"height": 0, "underlay": 1},
        "areas": [{"level": 0, "x": 10, "z": 10, "width": 2, "height": "generated",
                   "overlay": 2, "shape": 1, "rotation": 3, "settings": 1},
                  {"level": 1, "x": 0, "z": 0, "height": 7}]}})");
    // The two area tiles of level 0 grow from 5 to 10 bytes, the level-1
    // tile from 2 to 3.
    ASSERT_EQ(b.size(), kTiles * 5 + 2 * 5 + 3 * kTiles * 2 + 1);
    // Every value but a height takes two bytes. The overlay's 9 is 2 + shape 1 * 4 + rotation 3,
    // followed by overlay id 2; 50 is 49 + settings 1; 82 is 81 + underlay 1, taken over from the
    // default because the area names no underlay. The closing 0 stands for the generated height,
    // which replaces the default's height.
    const Bytes area = {0, 9, 0, 2, 0, 50, 0, 82, 0, 0};
    // Tile (10, 10) is record 10 * 64 + 10 of level 0.
    const size_t at = (10 * 64 + 10) * 5;
    // Records run along z first, so the neighbours compared here are tiles (10, 9) and (10, 11),
    // both untouched by the area.
    EXPECT_EQ(Bytes(b.begin() + at - 5, b.begin() + at), kDefaultTile);
    EXPECT_EQ(Bytes(b.begin() + at, b.begin() + at + 10), area);
    EXPECT_EQ(Bytes(b.begin() + at + 10, b.begin() + at + 15), kDefaultTile);
    // Width runs along x: the next area tile is (11, 10), 64 records on.
    const size_t next = at + 10 + 63 * 5;
    // The 63 plain records skipped are the 53 tiles left in column 10 and the first 10 tiles of
    // column 11.
    EXPECT_EQ(Bytes(b.begin() + next, b.begin() + next + 10), area);
    // Level 1 starts after all of level 0, including the 10 bytes its two area tiles added. The
    // tile there holds a height of 7 and no underlay, since the default applies to level 0 alone.
    const size_t level1 = kTiles * 5 + 2 * 5;
    EXPECT_EQ(Bytes(b.begin() + level1, b.begin() + level1 + 3), Bytes({0, 1, 7}));
    EXPECT_EQ(Bytes(b.end() - 2, b.end()), kGeneratedTile);
}

TEST(MapSquareGround, WithoutADefaultLevel0IsFlatAtHeight0WithoutFloors) {
    const Bytes b = Read(R"({"ground": {}})");
    // A flat tile takes 3 bytes, a two-byte 1 and the height, while an untouched tile on an upper
    // level takes only 2.
    ASSERT_EQ(b.size(), kTiles * 3 + 3 * kTiles * 2);
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 3), Bytes({0, 1, 0}));
}

TEST(MapSquareEnvironment, TheUniformFlagIsClearedByATileColour) {
    // The 1 after the five settings is the uniform flag, and the count 258 follows with its high
    // byte first: 1 * 256 + 2.
    EXPECT_EQ(Read(R"({"environment": {"red": 10, "green": 20, "blue": 30, "fogStart": 40,
                                       "fogIntensity": 5, "count": 258}})"),
              Bytes({10, 20, 30, 40, 5, 1, 1, 2}));
    // Fields left out are written as 0. The flag is now 0 and the tile's four bytes stand between
    // it and the count.
    EXPECT_EQ(Read(R"({"environment": {"red": 10, "tile": {"red": 1, "green": 2, "blue": 3, "fogStart": 4}}})"),
              Bytes({10, 0, 0, 0, 0, 0, 1, 2, 3, 4, 0, 0}));
}

// The newer engine's record: the fields a square sets land in their
// places, everything else keeps the record's defaults; the classic kind is
// another format altogether.
TEST(MapSquareEngineEnvironment, TheSquaresFieldsAreSetOnTheDefaultRecord) {
    EXPECT_EQ(Read(R"({"engineEnvironment": {}})"), EncodeEnvironmentRecord({}));
    EnvironmentRecord r;
    // The same colours appear in decimal in the JSON below: 0xFFE8C8 is 16771272 and 0x96B4DC is
    // 9876700.
    r.sunColour = 0xFFE8C8;
    r.sunPosition = {-40, -70, 32767};
    r.fogColour = 0x96B4DC;
    r.fogDepth = 65535;
    r.skyBoxID = 12;
    const Bytes bytes = Read(R"({"engineEnvironment": {"sunColour": 16771272, "sunPosition": [-40, -70, 32767],
                                  "fogColour": 9876700, "fogDepth": 65535, "skyBox": 12}})");
    EXPECT_EQ(bytes, EncodeEnvironmentRecord(r));
    // Sun colour, then the position as written (y not turned).
    ASSERT_GE(bytes.size(), 10u);
    // Coordinates take two bytes each, high byte first and in two's complement, so -40 is FF D8,
    // -70 is FF BA and 32767 is 7F FF.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 10), Bytes({0x00, 0xFF, 0xE8, 0xC8, 0xFF, 0xD8, 0xFF, 0xBA, 0x7F, 0xFF}));
    EXPECT_NE(Read(R"({"environment": {}})").size(), bytes.size());
}

TEST(MapSquareLoc, AmbientAndRandomSoundsAreWrittenAsTheRecordsOpcodes) {
    Bytes out;
    std::string error;
    ASSERT_TRUE(ReadMapFile(Parse(R"({"loc": {"models": [[1, 0]], "ambientSound": {"sound": 3, "range": 4},
        "randomSounds": {"minDelay": 50, "maxDelay": 150, "range": 6, "sounds": [4, 5]}}})"),
                            "f", out, error))
        << error;
    // Only the fields described are set, so the comparison also fails if the reader writes
    // anything extra. The random sounds list the shortest delay, the longest delay, the range and
    // then the sound ids.
    LocRecord r;
    r.shapedModels = {{{1, 0}}};
    r.bgSound = {{3, 4}};
    r.randomSounds = LocRecord::RandomSounds {50, 150, 6, {4, 5}};
    EXPECT_EQ(out, EncodeLoc(r));
}

// Noise heights follow the tile's world position: the same description
// gives a square its own hills, neighbouring squares meet without a step
// beyond the noise's own, and areas still override them.
TEST(MapSquareGround, NoiseHeightsFollowTheWorldPosition) {
    // Stops at the decoded square instead of the encoded bytes, so that heights can be looked up
    // by level, x and z.
    auto ground = [](const std::string& text) {
        GroundSquare square;
        std::string error;
        EXPECT_TRUE(ReadGroundDescription(Parse(text), "f", square, error)) << error;
        return square;
    };
    // This is one bare member without enclosing braces, so that each caller can put its own
    // "square" before it and "areas" after it.
    const std::string noise = R"("default": {"height": {"noise": {"base": 10, "amplitude": 6, "period": 16, "seed": 2}}})";
    const GroundSquare west = ground(R"({"square": [49, 50], )" + noise + "}");
    const GroundSquare east = ground(R"({"square": [50, 50], )" + noise + R"(, "areas": [{"x": 5, "z": 5, "height": 3}]})");
    std::set<int> heights;
    int seam = 0;
    for (int z = 0; z < 64; ++z) {
        for (int x = 0; x < 64; ++x) {
            // The height is optional, and empty where it is to be generated. It has to be an
            // ASSERT, because the lines after it dereference the value.
            ASSERT_TRUE(west.At(0, x, z).height);
            heights.insert(*west.At(0, x, z).height);
            // The bounds allow 9 either way around the base of 10, which is half again the
            // amplitude of 6.
            EXPECT_GE(*west.At(0, x, z).height, 10 - 9);
            EXPECT_LE(*west.At(0, x, z).height, 10 + 9);
        }
        // Column 63 of square 49 touches column 0 of square 50, so these two tiles are neighbours
        // in the world. The largest step over all 64 rows is kept.
        seam = std::max(seam, std::abs(*west.At(0, 63, z).height - *east.At(0, 0, z).height));
    }
    // Without this, a flat ground would pass both the bounds and the seam check.
    EXPECT_GE(heights.size(), 5u);
    EXPECT_LE(seam, 2) << "a step at the seam";
    EXPECT_EQ(east.At(0, 5, 5).height, 3);
    // Both grounds have the same noise and seed, and the areas are left out this time, so the
    // difference can come only from the square's position.
    EXPECT_FALSE(EncodeGround(west) == EncodeGround(ground(R"({"square": [50, 50], )" + noise + "}")));
}

TEST(MapSquareLocations, ARunPlacesOneLocationATileAlongItsAxis) {
    std::vector<MapLoc> locs;
    std::string error;
    // The second run gives no "along" and must go along z. It covers z 61, 62 and 63, which ends
    // exactly on the last tile of the square.
    ASSERT_TRUE(ReadLocationsDescription(Parse(R"([{"id": 3, "x": 6, "z": 9, "count": 3, "along": "x", "shape": 0, "rotation": 1},
                                                  {"id": 4, "x": 2, "z": 61, "count": 3}])"),
                                         "f", locs, error))
        << error;
    ASSERT_EQ(locs.size(), 6u);
    // Runs are expanded in the order described: entries 0 to 2 belong to the first and entries 3
    // to 5 to the second. Shape and rotation must be repeated on every location of the first run.
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(std::tuple(locs[size_t(k)].id, locs[size_t(k)].x, locs[size_t(k)].z, locs[size_t(k)].shape, locs[size_t(k)].rotation),
                  std::tuple(3, 6 + k, 9, 0, 1));
        EXPECT_EQ(std::tuple(locs[size_t(3 + k)].x, locs[size_t(3 + k)].z), std::tuple(2, 61 + k));
    }
}

// A sequence's frames go out as the record's delays, then the frames' low
// and high halves; a frame stores only its transforms' non-zero values.
TEST(MapAnimation, SequencesAndFramesAreWrittenAsTheirRecords) {
    // After the opcode 1 and the count 2 come the delays 8 and 9, the frame numbers 2 and 3 as low
    // halves, and the frame set 10 twice as high halves. The last 0 ends the record.
    EXPECT_EQ(Read(R"({"seq": {"frames": [[10, 2, 8], [10, 3, 9]]}})"),
              Bytes({1, 0, 2, 0, 8, 0, 9, 0, 2, 0, 3, 0, 10, 0, 10, 0}));
    // Each transform has a mask with bit 0 for x, bit 1 for y and bit 2 for z: null gives 0, [0,
    // -8, 0] gives 2, and [3, 0, 2] gives 1 + 4 = 5. Values follow in the same order, without the
    // zeros.
    EXPECT_EQ(Read(R"({"animframe": {"base": 300, "transforms": [null, [0, -8, 0], [3, 0, 2]]}})"),
              EncodeAnimFrame({300, {0, 2, 5}, {-8, 3, 2}, {}}));
}

// Read back through the client's texture decoder.
TEST(MapTexture, ATextureRecordNamesItsLayerSpritesColourAndSolidFlag) {
    // Each case lists what the decoder should report. Between them the cases leave out every field
    // except the sprites, so they also fix the defaults: colour 0, solid, and no scrolling.
    struct Case {
        const char* json;
        std::vector<int32_t> sprites;
        int32_t colour;
        bool solid;
        int32_t direction = 0;
        int32_t speed = 0;
    };
    const Case cases[] = {
        {R"({"texture": {"sprites": [130], "colour": 8247}})", {130}, 8247, true},
        {R"({"texture": {"sprites": [4, 65534], "solid": false}})", {4, 65534}, 0, false},
        {R"({"texture": {"sprites": [7], "scrollDirection": 4, "scrollSpeed": 255}})", {7}, 0, true, 4, 255},
    };
    for (const Case& c : cases) {
        const Bytes bytes = Read(c.json);
        tvk::quellmark::GamePacket packet(bytes);
        tvk::ErrorCapture errors(true);
        tvk::quellmark::dash3d::Texture texture(packet, errors);
        // The decoder reports trouble through the capture object, so the fields are worth
        // comparing only if it stayed empty.
        EXPECT_TRUE(errors.Messages().empty()) << c.json;
        EXPECT_EQ(std::vector<int32_t>(texture.m_spriteIds.begin(), texture.m_spriteIds.end()), c.sprites) << c.json;
        EXPECT_EQ(texture.m_averageColour, c.colour) << c.json;
        EXPECT_EQ(texture.m_solid, c.solid) << c.json;
        EXPECT_EQ(texture.m_animDirection, c.direction) << c.json;
        EXPECT_EQ(texture.m_animSpeed, c.speed) << c.json;
    }
}

TEST(MapSquareDescription, FaultsNameWhereTheyAre) {
    // The error is a fragment that must occur somewhere in the message, so some cases leave out
    // the leading path.
    struct Case {
        const char* json;
        const char* error;
    };
    // Some limits depend on other fields. An area at x 60 has room for 64 - 60 = 4 tiles, so a
    // width of 5 is refused, and a run of 5 from z 60 would need tile 64, one past the edge.
    const Case cases[] = {
        {R"({"ground": {}, "environment": {}})", "f: \"map\" must hold one of"},
        {R"({"mountain": {}})", "f: \"map\" must hold one of"},
        {R"({"ground": {"colour": 1}})", "f: \"ground\": unknown member \"colour\""},
        {R"({"ground": {"default": {"height": 256}}})", "f: \"ground\": \"default\": \"height\" must be a byte"},
        {R"({"ground": {"default": {"height": "flat"}}})", "\"height\" must be a byte, \"generated\" or {\"noise\""},
        {R"({"ground": {"default": {"height": {"noise": {"base": 4}}}}})", "a noise height needs the ground's \"square\""},
        {R"({"ground": {"square": [49], "default": {}}})", "\"square\" must be [x, z]"},
        {R"({"ground": {"square": [1, 1], "default": {"height": {"noise": {"period": 1}}}}})",
         "\"noise\": \"period\" must be a whole number from 2 to 256"},
        {R"({"locations": [{"id": 1, "z": 60, "count": 5}]})", "location 0: the run leaves the square"},
        {R"({"locations": [{"id": 1, "count": 2, "along": "y"}]})", "\"along\" must be \"x\" or \"z\""},
        {R"({"shapes": []})", "f: \"shapes\": must list the model's parts"},
        {R"({"shapes": [{"box": [0, 0, 0], "rgb": 1}]})", "part 0: \"box\" must list 6 numbers"},
        {R"({"shapes": [{"cone": [0, 0, -10, 0, 0]}]})", "part 0: the radius must be at least 1"},
        {R"({"shapes": [{"cylinder": [0, 0, -10, 0, 5], "sides": 2}]})", "\"sides\" must be a whole number from 3"},
        {R"({"kit": {"bodyPart": 14, "models": [1]}})", "f: \"kit\": \"bodyPart\" must be a whole number from 0 to 13"},
        {R"({"kit": {"models": []}})", "f: \"kit\": \"models\" must list 1 to 255 models"},
        {R"({"npc": {"models": [1], "ops": [1]}})", "f: \"npc\": \"ops\" must list up to 5 texts"},
        {R"({"seq": {"frames": [[1, 2]]}})", "f: \"seq\": \"frames\" must list 1 to 255 [frame set, frame, delay]"},
        {R"({"animbase": {"types": [0, 1], "labels": [[1]]}})", "\"labels\" must list one label list a transform"},
        {R"({"animframe": {"base": 1, "transforms": [[0, 1]]}})", "\"transforms\" must list [x, y, z] or null"},
        {R"({"ground": {"areas": {}}})", "f: \"ground\": \"areas\" must be a list"},
        {R"({"ground": {"areas": [{}, {"x": 60, "width": 5}]}})",
         "f: \"ground\", area 1: \"width\" must be a whole number from 1 to 4"},
        {R"({"ground": {"areas": [{"shape": 12}]}})", "area 0: \"shape\" must be a whole number from 0 to 11"},
        {R"({"locations": [{"x": 1}]})", "f: \"locations\", location 0: needs \"id\""},
        {R"({"locations": [{"id": 1, "shape": 23}]})", "\"shape\" must be a whole number from 0 to 22"},
        {R"({"environment": {"tile": {"alpha": 1}}})", "f: \"environment\": \"tile\": unknown member \"alpha\""},
        {R"({"environment": {"count": 40000}})", "\"count\" must be a whole number from 0 to 32767"},
        {R"({"engineEnvironment": {"ambient": 1}})", "f: \"engineEnvironment\": unknown member \"ambient\""},
        {R"({"engineEnvironment": {"sunPosition": [1, 2]}})", "\"sunPosition\" must be [x, y, z] of whole numbers"},
        {R"({"engineEnvironment": {"sunPosition": [1, 2, 40000]}})", "\"sunPosition\" must be [x, y, z]"},
        {R"({"engineEnvironment": {"sunColour": 16777216}})", "\"sunColour\" must be a whole number from 0 to 16777215"},
        {R"({"engineEnvironment": {"fogDepth": -1}})", "\"fogDepth\" must be a whole number from 0 to 65535"},
        {R"({"engineEnvironment": {"skyBox": -2}})", "\"skyBox\" must be a whole number from -1 to 32767"},
        {R"({"loc": {"models": []}})", "f: \"loc\": \"models\" must list [model, shape] pairs"},
        {R"({"loc": {"models": [[1, 0]], "ops": ["a", "b", "c", "d", "e", "f"]}})", "\"ops\" must list up to 5"},
        {R"({"loc": {"models": [[1, 0]], "ambientSound": {"range": 2}}})", "\"ambientSound\": \"sound\" is needed"},
        {R"({"loc": {"models": [[1, 0]], "mapScene": -1}})", "\"mapScene\" must be a whole number from 0 to 65535"},
        {R"({"loc": {"models": [[1, 0]], "randomSounds": {"sounds": []}}})", "\"sounds\" must list 1 to 255"},
        {R"({"loc": {"models": [[1, 0]], "randomSounds": {"range": 300, "sounds": [1]}}})", "\"range\" must be"},
        {R"({"overlay": {"rgb": -1}})", "f: \"overlay\": \"rgb\" must be a whole number"},
        {R"({"box": {"x1": 5000}})", "f: \"box\": \"x1\" must be a whole number from -4096 to 4096"},
        {R"({"texture": {"sprites": []}})", "f: \"texture\": \"sprites\" must list 1 to 4 sprite groups"},
        {R"({"texture": {"sprites": [1, 2, 3, 4, 5]}})", "\"sprites\" must list 1 to 4 sprite groups"},
        {R"({"texture": {"sprites": [-1]}})", "\"sprites\" must list 1 to 4 sprite groups"},
        {R"({"texture": {"sprites": [1], "colour": 65536}})", "\"colour\" must be a whole number from 0 to 65535"},
        {R"({"texture": {"sprites": [1], "solid": 1}})", "\"solid\" must be true or false"},
        {R"({"texture": {"sprites": [1], "scrollDirection": 5}})", "\"scrollDirection\" must be a whole number from 0 to 4"},
        {R"({"texture": {"sprites": [1], "scrollSpeed": 256}})", "\"scrollSpeed\" must be a whole number from 0 to 255"},
    };
    for (const Case& c : cases) {
        // The output starts with a marker byte, and finding it unchanged afterwards shows that a
        // failed read neither clears the caller's buffer nor adds a partial record.
        Bytes out = {7};
        std::string error;
        EXPECT_FALSE(ReadMapFile(Parse(c.json), "f", out, error)) << c.json;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.json << " gave: " << error;
        EXPECT_EQ(out, Bytes({7})) << c.json;
    }
}

}  // namespace
