#pragma once
// Writer of a world-map area record (a file of the "details" group of the
// world-map archive) and its readable description, a "worldmap" file of the
// fixture:
//   {"name": "main", "niceName": "Main Land", "origin": [0, 3200, 3200],
//    "background": 1056816, "default": true, "zoom": 100,
//    "subareas": [{"kind": "square", "level": 0, "levels": 1, "fields": [50, 50, 10, 11]}]}
// The record: the two names as zero-terminated strings, the packed origin
// (level << 28 | x << 14 | z) and the background as 4 bytes, the stored
// flag (always 1), the default flag, the zoom and the sub-area count as one
// byte each, then each sub-area: its kind byte, first level, level count and
// its fields in stored order:
//   square (1):      source square x, z, target square x, z (2 bytes each)
//   square area (0): source x min, z min, x max, z max, then the target's (2 bytes each)
//   zone (3):        per side (source, target) square x (2), zone x (1), square z (2), zone z (1)
//   zone area (2):   per side square x (2), zone x min, x max (1 each), square z (2), zone z min, max
// A "kind" may also be a number, written as it is (so a test can store a
// kind no reader knows).
#include <cstdint>
#include <string>
#include <vector>

#include <json/json.h>

namespace tvk::cachegen {

struct WorldmapSubareaSource {
    int kind = 1;
    int firstLevel = 0;
    int levelCount = 1;
    std::vector<int> fields;
};

struct WorldmapAreaSource {
    std::string name;
    std::string niceName;
    int originLevel = 0, originX = 0, originZ = 0;
    int32_t background = 0;
    bool isDefault = false;
    int zoom = 100;
    std::vector<WorldmapSubareaSource> subareas;
};

// False with error set when a sub-area's field count does not fit its kind.
bool EncodeWorldmapArea(const WorldmapAreaSource& area, std::vector<uint8_t>& out, std::string& error);

// The bytes of a "worldmap" file description; false with error set (naming
// where) on a fault.
bool ReadWorldmapFile(const Json::Value& v, const std::string& where, std::vector<uint8_t>& out, std::string& error);

}  // namespace tvk::cachegen
