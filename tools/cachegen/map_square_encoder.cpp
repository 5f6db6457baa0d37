#include "cachegen/map_square_encoder.h"

#include "cachegen/map_loc_encoder.h"

namespace tvk::cachegen {

GroundWriter& GroundWriter::Op(int opcode) { return Short(opcode); }

GroundWriter& GroundWriter::Byte(int v) {
    m_bytes.push_back(uint8_t(v));
    return *this;
}

GroundWriter& GroundWriter::Short(int v) {
    m_bytes.push_back(uint8_t(v >> 8));
    m_bytes.push_back(uint8_t(v));
    return *this;
}

GroundWriter& GroundWriter::Tile(const GroundTile& t) {
    if (t.overlay != 0) Op(2 + t.shape * 4 + (t.rotation & 3)).Short(t.overlay);
    if (t.settings != 0) Op(49 + t.settings);
    if (t.underlay != 0) Op(81 + t.underlay);
    if (t.height) return Op(1).Byte(*t.height);
    return Op(0);
}

std::vector<uint8_t> EncodeGround(const GroundSquare& square) {
    GroundWriter w;
    for (const GroundTile& t : square.tiles) w.Tile(t);
    return w.Bytes();
}

std::vector<uint8_t> EncodeEnvironment(const EnvironmentSettings& s) {
    std::vector<uint8_t> out = {uint8_t(s.red), uint8_t(s.green), uint8_t(s.blue), uint8_t(s.fogStart),
                                uint8_t(s.fogIntensity), uint8_t(s.tile ? 0 : 1)};
    if (s.tile)
        for (int v : *s.tile) out.push_back(uint8_t(v));
    out.push_back(uint8_t(s.count >> 8));
    out.push_back(uint8_t(s.count));
    return out;
}

namespace {

class MapReader {
public:
    explicit MapReader(std::string& error) : m_error(error) {}

    bool Read(const Json::Value& v, const std::string& where, std::vector<uint8_t>& out) {
        if (!v.isObject() || v.size() != 1)
            return Fail(where + ": \"map\" must hold one of \"ground\", \"locations\" or \"environment\"");
        if (v.isMember("ground")) return Ground(v["ground"], where + ": \"ground\"", out);
        if (v.isMember("locations")) return Locations(v["locations"], where + ": \"locations\"", out);
        if (v.isMember("environment")) return Environment(v["environment"], where + ": \"environment\"", out);
        return Fail(where + ": \"map\" must hold one of \"ground\", \"locations\" or \"environment\"");
    }

private:
    bool Fail(std::string message) {
        m_error = std::move(message);
        return false;
    }

    bool Known(const Json::Value& v, const std::string& where, std::initializer_list<const char*> names) {
        if (!v.isObject()) return Fail(where + ": must be an object");
        for (const std::string& member : v.getMemberNames()) {
            bool known = false;
            for (const char* n : names) known = known || member == n;
            if (!known) return Fail(where + ": unknown member \"" + member + "\"");
        }
        return true;
    }

    bool Int(const Json::Value& v, const char* name, int lo, int hi, const std::string& where, int& out) {
        if (!v.isMember(name)) return true;
        const Json::Value& m = v[name];
        if (!m.isInt() || m.asInt() < lo || m.asInt() > hi)
            return Fail(where + ": \"" + name + "\" must be a whole number from " + std::to_string(lo) + " to " +
                        std::to_string(hi));
        out = m.asInt();
        return true;
    }

    // The floor fields a default or an area sets on a tile.
    bool Fields(const Json::Value& v, const std::string& where, GroundTile& t) {
        if (v.isMember("height")) {
            const Json::Value& h = v["height"];
            if (h.isString() && h.asString() == "generated") {
                t.height.reset();
            } else if (h.isInt() && h.asInt() >= 0 && h.asInt() <= 255) {
                t.height = h.asInt();
            } else {
                return Fail(where + ": \"height\" must be a byte or \"generated\"");
            }
        }
        return Int(v, "underlay", 0, 32767 - 81, where, t.underlay) && Int(v, "overlay", 0, 32767, where, t.overlay) &&
               Int(v, "shape", 0, 11, where, t.shape) && Int(v, "rotation", 0, 3, where, t.rotation) &&
               Int(v, "settings", 0, 32, where, t.settings);
    }

    bool Ground(const Json::Value& v, const std::string& where, std::vector<uint8_t>& out) {
        if (!Known(v, where, {"default", "areas"})) return false;
        GroundSquare square;
        for (int l = 1; l < GroundSquare::LEVELS; ++l)
            for (int x = 0; x < GroundSquare::SIZE; ++x)
                for (int z = 0; z < GroundSquare::SIZE; ++z) square.At(l, x, z).height.reset();
        GroundTile base;
        base.height = 0;
        if (v.isMember("default")) {
            const std::string at = where + ": \"default\"";
            if (!Known(v["default"], at, {"height", "underlay", "overlay", "shape", "rotation", "settings"}) ||
                !Fields(v["default"], at, base))
                return false;
        }
        for (int x = 0; x < GroundSquare::SIZE; ++x)
            for (int z = 0; z < GroundSquare::SIZE; ++z) square.At(0, x, z) = base;
        const Json::Value& areas = v["areas"];
        if (!areas.isNull() && !areas.isArray()) return Fail(where + ": \"areas\" must be a list");
        for (Json::ArrayIndex i = 0; i < areas.size(); ++i) {
            const Json::Value& a = areas[i];
            const std::string at = where + ", area " + std::to_string(i);
            if (!Known(a, at, {"level", "x", "z", "width", "length", "height", "underlay", "overlay", "shape",
                               "rotation", "settings"}))
                return false;
            int level = 0, x = 0, z = 0, width = 1, length = 1;
            if (!Int(a, "level", 0, 3, at, level) || !Int(a, "x", 0, 63, at, x) || !Int(a, "z", 0, 63, at, z) ||
                !Int(a, "width", 1, 64 - x, at, width) || !Int(a, "length", 1, 64 - z, at, length))
                return false;
            for (int i2 = x; i2 < x + width; ++i2)
                for (int j = z; j < z + length; ++j)
                    if (!Fields(a, at, square.At(level, i2, j))) return false;
        }
        out = EncodeGround(square);
        return true;
    }

    bool Locations(const Json::Value& v, const std::string& where, std::vector<uint8_t>& out) {
        if (!v.isArray()) return Fail(where + ": must be a list");
        std::vector<MapLoc> locs;
        for (Json::ArrayIndex i = 0; i < v.size(); ++i) {
            const std::string at = where + ", location " + std::to_string(i);
            if (!Known(v[i], at, {"id", "level", "x", "z", "shape", "rotation"})) return false;
            MapLoc l;
            if (!v[i].isMember("id")) return Fail(at + ": needs \"id\"");
            if (!Int(v[i], "id", 0, 1 << 20, at, l.id) || !Int(v[i], "level", 0, 3, at, l.level) ||
                !Int(v[i], "x", 0, 63, at, l.x) || !Int(v[i], "z", 0, 63, at, l.z) ||
                !Int(v[i], "shape", 0, 22, at, l.shape) || !Int(v[i], "rotation", 0, 3, at, l.rotation))
                return false;
            locs.push_back(l);
        }
        out = EncodeMapLocs(locs);
        return true;
    }

    bool Environment(const Json::Value& v, const std::string& where, std::vector<uint8_t>& out) {
        if (!Known(v, where, {"red", "green", "blue", "fogStart", "fogIntensity", "tile", "count"})) return false;
        EnvironmentSettings s;
        if (!Int(v, "red", 0, 255, where, s.red) || !Int(v, "green", 0, 255, where, s.green) ||
            !Int(v, "blue", 0, 255, where, s.blue) || !Int(v, "fogStart", 0, 255, where, s.fogStart) ||
            !Int(v, "fogIntensity", 0, 255, where, s.fogIntensity) || !Int(v, "count", 0, 32767, where, s.count))
            return false;
        if (v.isMember("tile")) {
            const std::string at = where + ": \"tile\"";
            if (!Known(v["tile"], at, {"red", "green", "blue", "fogStart"})) return false;
            std::array<int, 4> t = {0, 0, 0, 0};
            if (!Int(v["tile"], "red", 0, 255, at, t[0]) || !Int(v["tile"], "green", 0, 255, at, t[1]) ||
                !Int(v["tile"], "blue", 0, 255, at, t[2]) || !Int(v["tile"], "fogStart", 0, 255, at, t[3]))
                return false;
            s.tile = t;
        }
        out = EncodeEnvironment(s);
        return true;
    }

    std::string& m_error;
};

}  // namespace

bool ReadMapFile(const Json::Value& v, const std::string& where, std::vector<uint8_t>& out, std::string& error) {
    return MapReader(error).Read(v, where, out);
}

}  // namespace tvk::cachegen
