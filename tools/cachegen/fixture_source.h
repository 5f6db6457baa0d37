#pragma once
// The source description of a fixture cache, read from JSON: the archives,
// their groups and files, each group's container type, optional XTEA key and
// names. The description is checked whole before anything is built; an error
// names the entry it is about ("archive 2, group 7, file 1: ...").
//
// {
//   "archives": [
//     { "id": 0,
//       "index": { "format": 7, "compression": "gzip", "version": 3 },
//       "groups": [
//         { "id": 0, "name": "title", "compression": "bzip2", "version": 2,
//           "key": [1, 2, 3, 4], "chunks": 2,
//           "files": [ { "id": 0, "name": "a", "text": "made-up record" },
//                      { "id": 1, "path": "data/b.bin" },
//                      { "id": 2, "bytes": { "size": 1024, "seed": 7 } },
//                      { "id": 3, "sprite": { "width": 8, "height": 4, "colour": 255, "count": 2 } },
//                      { "id": 4, "font": "sprites" }, { "id": 5, "hex": "02 0064 00" },
//                      { "id": 6, "font": { "typeface": "bold", "size": 12, "part": "metrics" } },
//                      { "id": 7, "art": "titlebox" }, { "id": 8, "truetype": "sans" } ] } ],
//       "generated": { "first": 100, "count": 2000, "size": 1024,
//                      "compression": "none", "seed": 1 } } ]
// }
//
// "path" is relative to the folder of the description. "bytes" are made-up
// pseudo-random contents of the given size. "sprite" is a sprite file of
// count solid sprites (colour 0xRRGGBB, default white, count default 1);
// "font" the sprite file ("sprites") or metrics ("metrics") of the block
// font (sprite_encoder.h), or, as an object, of DejaVu Sans ("sans") or
// DejaVu Sans Bold ("bold") rasterised at "size" pixels
// (typeface_font_encoder.h); "icons" a set of small icons drawn in code by
// name (overhead_icon_encoder.h); "truetype" the TrueType data of one of those
// typefaces, as a vector font's source group holds it; "art" a title-screen picture drawn by name
// (title_art_encoder.h); "hex" bytes written as hexadecimal digit pairs; "map" a map square's
// ground, locations or environment from a readable description (map_square_encoder.h); "engine":
// [archive, group, file] the newer engine's form of a "map" file described before it
// (engine_map_encoder.h): a "loc" its location record, a "box" or "shapes" its model, a "ground" its
// terrain data, the ring from the grounds of the groups named "m<x>_<z>" around its own; "worldmap" a
// world-map area record (worldmap_area_encoder.h); "component" one interface component
// (component_fixture.h); "clientscript" a compiled client script from its
// text (client_script_fixture.h); "hitmark" and "headbar" a hitmark or head bar type
// record (entity_overlay_fixture.h); "synth" a synthesised sound effect
// (sound_effect_fixture.h). "generated" adds count one-file
// groups of such contents from group id first on. The index lists names when
// any group or file of the archive has one. An archive with "store": "newer" is
// written only in the newer store's form (ids up to 254), as the engine's own
// archives are. Defaults: index format 6, gzip
// index, group compression "none", version 1, one chunk, one file with id 0.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cachegen/group_encoder.h"

namespace Json {
class Value;
}

namespace tvk::cachegen {

struct SourceFile {
    int32_t id = 0;
    std::optional<std::string> name;
    Bytes data;
};

struct SourceGroup {
    int32_t id = 0;
    std::optional<std::string> name;
    Compression compression = Compression::NONE;
    int32_t version = 1;
    std::optional<std::array<int, 4>> key;
    uint8_t chunks = 1;
    std::vector<SourceFile> files;  // ascending ids
};

struct SourceArchive {
    int32_t id = 0;
    uint8_t indexFormat = 6;
    Compression indexCompression = Compression::GZIP;
    int32_t indexVersion = 0;
    bool names = false;
    // Only in the newer store's form (its own archives, ids up to 254).
    bool newerStoreOnly = false;
    std::vector<SourceGroup> groups;  // ascending ids
};

struct FixtureSource {
    std::vector<SourceArchive> archives;  // ascending ids
};

// Archive ids the classic store knows (0 to 21); groups are stored on disk
// with 16-bit ids below 65535.
constexpr int32_t kArchiveLimit = 22;
constexpr int32_t kNewerArchiveLimit = 255;
constexpr int32_t kGroupLimit = 65535;

// Reads a description; baseDir resolves "path" entries. On failure error
// names the entry and out is left as it was.
bool ReadFixtureSource(const std::string& json, const std::string& baseDir, FixtureSource& out, std::string& error);

// The same from a description file; "path" entries resolve beside it.
bool ReadFixtureSourceFile(const std::string& path, FixtureSource& out, std::string& error);

// A file kind read by a library above this one (the world map's geography
// writer, say): a file object naming key is handed to the reader, which
// fills out or sets error. earlier holds the archives listed before the
// file's own, built, so a kind can write from their files. Added before the
// description is read.
using FixtureFileReader = bool (*)(const Json::Value& value, const std::string& where, const FixtureSource& earlier,
                                   std::vector<uint8_t>& out, std::string& error);
void AddFixtureFileKind(const std::string& key, FixtureFileReader reader);

// The whole of a file; out is left as it was when it cannot be read.
bool ReadFileBytes(const std::string& path, Bytes& out);

// The made-up contents of "bytes": size bytes from a generator seeded by seed.
Bytes MadeUpBytes(uint32_t size, uint32_t seed);

// The container name ("none", "bzip2", "gzip", "lzma") of a type.
const char* CompressionName(Compression type);

}  // namespace tvk::cachegen
