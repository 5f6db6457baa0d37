#pragma once
// Writers of a map square's ground and environment data, and the readable
// per-square description the fixture builder turns into them (and into
// location data through EncodeMapLocs).
//
// Ground: 4 x 64 x 64 tile records, level by level, x then z; each record
// is the tile's overlay (opcode 2 + shape * 4 + rotation, then the 16-bit
// id), its settings (49 + settings), its underlay (81 + id), then the height:
// opcode 1 with the height byte, or opcode 0 for a generated height.
// Environment: red, green, blue, fog start, fog intensity, the uniform flag,
// the per-tile four bytes when not uniform, then a 2-byte count.
//
// The description, a "map" file of the fixture (one of):
//   {"ground": {"default": {"height": 0, "underlay": 1},
//               "areas": [{"level": 0, "x": 10, "z": 10, "width": 4, "length": 2,
//                          "height": "generated", "overlay": 2, "shape": 0,
//                          "rotation": 1, "settings": 1}]}}
//   {"locations": [{"id": 0, "level": 0, "x": 20, "z": 20, "shape": 0, "rotation": 0}]}
//   {"environment": {"red": 10, "green": 20, "blue": 30, "fogStart": 40, "fogIntensity": 5,
//                    "tile": {"red": 1, "green": 2, "blue": 3, "fogStart": 4}}}
// and the map's types and models:
//   {"loc": {"models": [[0, 0]], "name": "Wall", "width": 1, "length": 1,
//            "ops": ["Open"], "blockWalk": false, "noCollision": false, "occludes": true,
//            "mapScene": 1 (its icon in the map-scene sprite set),
//            "ambientSound": {"sound": 3, "range": 4},
//            "randomSounds": {"minDelay": 50, "maxDelay": 150, "range": 6, "sounds": [4, 5]}}}
//   {"underlay": {"rgb": 4235546}}, {"overlay": {"rgb": 8421504, "secondaryRgb": 0, "noOcclude": false}}
//   {"box": {"x0": 0, "y0": -200, "z0": 0, "x1": 16, "y1": 0, "z1": 128, "colour": 1234}} (a model)
//   {"shapes": [{"box": [x0, y0, z0, x1, y1, z1], "rgb": 8421504, "texture": 0},
//               {"cylinder": [x, z, y0, y1, radius], "sides": 8, "rgb": 6697728},
//               {"cone": [x, z, y0, y1, radius], "rgb": 2263842}]} (a model of primitive
//               shapes, cachegen/shape_model_builder.h)
//   {"kit": {"bodyPart": 4, "models": [20, 21]}} (an identity kit)
//   {"npc": {"models": [30], "name": "Wanderer", "size": 1, "ops": ["Talk-to"],
//            "stand": 5, "walk": 6, "level": 2}} (an NPC type)
//   {"seq": {"frames": [[frame set, frame, delay], ...]}} (a frame-based sequence)
//   {"animbase": {"types": [0, 1], "labels": [[1, 2], [1, 2]]}} (a label-animation base)
//   {"animframe": {"base": 300, "transforms": [null, [0, -4, 0]]}} (one of its frames)
//   {"texture": {"sprites": [130], "colour": 8247, "solid": true}} (a texture record:
//               its layers' sprite groups and the 16-bit colour standing in for it)
// A shape part's "label" (0 to 255) labels its corners for animation.
// A height may also be {"noise": {"base": 4, "amplitude": 3, "period": 16,
// "octaves": 2, "seed": 0}}: base plus summed gradient noise at the tile's
// world position, for which the ground names its map square
// ("square": [49, 50]). A location may stand for a run of "count"
// placements one tile apart "along" "x" or "z" (by default z).
// The default applies to level 0; tiles of the upper levels start with a
// generated height and no floors. Areas, in order, set the fields they name
// on a rectangle (width and length default to 1). A height is a byte or
// "generated"; ids are 1-based, 0 for none.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <json/value.h>

#include "cachegen/classic_record_encoder.h"
#include "cachegen/map_loc_encoder.h"
#include "cachegen/shape_model_builder.h"

namespace tvk::cachegen {

struct GroundTile {
    std::optional<int> height;  // none: generated
    int underlay = 0;
    int overlay = 0;
    int shape = 0, rotation = 0;
    int settings = 0;
};

struct GroundSquare {
    static constexpr int LEVELS = 4, SIZE = 64;
    std::vector<GroundTile> tiles = std::vector<GroundTile>(size_t(LEVELS * SIZE * SIZE));
    GroundTile& At(int level, int x, int z) { return tiles[size_t((level * SIZE + x) * SIZE + z)]; }
    const GroundTile& At(int level, int x, int z) const { return tiles[size_t((level * SIZE + x) * SIZE + z)]; }
};

// Raw ground opcodes, for cut or odd records.
class GroundWriter {
public:
    GroundWriter& Op(int opcode);
    GroundWriter& Byte(int v);
    GroundWriter& Short(int v);
    // One whole tile record.
    GroundWriter& Tile(const GroundTile& tile);
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

std::vector<uint8_t> EncodeGround(const GroundSquare& square);

struct EnvironmentSettings {
    int red = 0, green = 0, blue = 0, fogStart = 0, fogIntensity = 0;
    // The per-tile colour and fog start; the uniform flag is 0 when set.
    std::optional<std::array<int, 4>> tile;
    int count = 0;
};

std::vector<uint8_t> EncodeEnvironment(const EnvironmentSettings& settings);

// The bytes of a "map" file description; false with error set (naming
// where, which starts the message) on a fault.
bool ReadMapFile(const Json::Value& v, const std::string& where, std::vector<uint8_t>& out, std::string& error);

// The same descriptions read into what they stand for, for whoever needs
// the map itself (the test world's collision maps): a "ground", a
// "locations" list and a "loc" type.
bool ReadGroundDescription(const Json::Value& v, const std::string& where, GroundSquare& out, std::string& error);
bool ReadLocationsDescription(const Json::Value& v, const std::string& where, std::vector<MapLoc>& out,
                              std::string& error);
bool ReadLocTypeDescription(const Json::Value& v, const std::string& where, LocRecord& out, std::string& error);
// A "box" or "shapes" model as parts; a box has one packed colour for all
// its faces instead of its parts' RGB.
bool ReadModelDescription(const Json::Value& v, const std::string& where, std::vector<ShapePart>& parts,
                          std::optional<uint16_t>& packedColour, std::string& error);

}  // namespace tvk::cachegen
