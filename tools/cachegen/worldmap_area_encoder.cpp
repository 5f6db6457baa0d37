/*
 * Turns a world-map area description into its binary record in two steps. ReadWorldmapFile fills a
 * WorldmapAreaSource from the JSON, with defaults for what is absent, and EncodeWorldmapArea
 * writes that as big-endian bytes. The kind numbers 0 to 3 index both the width table and the name
 * table, so the two must keep one order. When either function returns false it has set a message
 * and left the output as it was.
 */
#include "cachegen/worldmap_area_encoder.h"

#include <array>

namespace tvk::cachegen {

namespace {

// The byte width of each field per kind (kinds 0 to 3).
const std::array<std::vector<int>, 4> kFieldWidths = {{
    {2, 2, 2, 2, 2, 2, 2, 2},
    {2, 2, 2, 2},
    {2, 1, 1, 2, 1, 1, 2, 1, 1, 2, 1, 1},
    {2, 1, 2, 1, 2, 1, 2, 1},
}};

const char* const kKindNames[] = {"square area", "square", "zone area", "zone"};

// High byte first, and only the low bytes are kept: 3200 in two bytes gives 12, 128, while 300 in
// one byte gives 44.
void Put(std::vector<uint8_t>& out, int64_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(uint8_t(v >> (8 * i)));
}

bool Fail(std::string& error, std::string message) {
    error = std::move(message);
    return false;
}

}  // namespace

bool EncodeWorldmapArea(const WorldmapAreaSource& area, std::vector<uint8_t>& out, std::string& error) {
    std::vector<uint8_t> bytes;
    for (const std::string* s : {&area.name, &area.niceName}) {
        bytes.insert(bytes.end(), s->begin(), s->end());
        bytes.push_back(0);
    }
    // x and z must each stay below 16384, since nothing masks them before the OR. Origin 0, 3200,
    // 3200 packs to 0x03200C80.
    Put(bytes, int64_t(uint32_t(area.originLevel) << 28 | uint32_t(area.originX) << 14 | uint32_t(area.originZ)), 4);
    Put(bytes, area.background, 4);
    Put(bytes, 1, 1);
    Put(bytes, area.isDefault ? 1 : 0, 1);
    Put(bytes, area.zoom, 1);
    Put(bytes, int64_t(area.subareas.size()), 1);
    for (size_t i = 0; i < area.subareas.size(); ++i) {
        const WorldmapSubareaSource& s = area.subareas[i];
        Put(bytes, s.kind, 1);
        Put(bytes, s.firstLevel, 1);
        Put(bytes, s.levelCount, 1);
        if (s.kind >= 0 && s.kind < 4) {
            const std::vector<int>& widths = kFieldWidths[size_t(s.kind)];
            // A short or long list would shift the rest of the record, so the count is checked
            // before the fields are written.
            if (s.fields.size() != widths.size())
                return Fail(error, "sub-area " + std::to_string(i) + " (" + kKindNames[s.kind] + ") needs " +
                                       std::to_string(widths.size()) + " fields");
            for (size_t f = 0; f < widths.size(); ++f) Put(bytes, s.fields[f], widths[f]);
        } else {
            // No widths are known for such a kind, so each field takes one byte and any count is
            // accepted.
            for (int v : s.fields) Put(bytes, v, 1);
        }
    }
    out = std::move(bytes);
    return true;
}

bool ReadWorldmapFile(const Json::Value& v, const std::string& where, std::vector<uint8_t>& out, std::string& error) {
    const std::string at = where + ": \"worldmap\"";
    if (!v.isObject()) return Fail(error, at + " must be an object");
    WorldmapAreaSource area;
    area.name = v.get("name", "").asString();
    // Without a niceName the record repeats the name.
    area.niceName = v.get("niceName", area.name).asString();
    const Json::Value& origin = v["origin"];
    if (!origin.isNull()) {
        if (!origin.isArray() || origin.size() != 3) return Fail(error, at + ": \"origin\" must be [level, x, z]");
        area.originLevel = origin[0].asInt();
        area.originX = origin[1].asInt();
        area.originZ = origin[2].asInt();
    }
    area.background = v.get("background", 0).asInt();
    area.isDefault = v.get("default", false).asBool();
    area.zoom = v.get("zoom", 100).asInt();
    for (const Json::Value& s : v["subareas"]) {
        WorldmapSubareaSource sub;
        const Json::Value& kind = s["kind"];
        if (kind.isInt()) {
            sub.kind = kind.asInt();
        } else {
            // -1 stays only when no name matches; a kind given as a number skips this test and may
            // be any int.
            sub.kind = -1;
            for (int k = 0; k < 4; ++k)
                if (kind.asString() == kKindNames[k]) sub.kind = k;
            if (sub.kind < 0) return Fail(error, at + ": unknown sub-area kind \"" + kind.asString() + "\"");
        }
        sub.firstLevel = s.get("level", 0).asInt();
        sub.levelCount = s.get("levels", 1).asInt();
        for (const Json::Value& f : s["fields"]) sub.fields.push_back(f.asInt());
        area.subareas.push_back(sub);
    }
    std::string encodeError;
    if (!EncodeWorldmapArea(area, out, encodeError)) return Fail(error, at + ": " + encodeError);
    return true;
}

}  // namespace tvk::cachegen
