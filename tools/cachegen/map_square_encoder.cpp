/*
 * Turns JSON descriptions of map content (ground, locations, models, types, animations) into
 * stored bytes. MapReader::Read takes an object with one member and passes that member's value to
 * the reader listed for its name; the reader checks it, fills a record and hands it to an encoder.
 * A fault puts a message with its path into the caller's error string and returns false up the
 * whole chain, so reading stops at the first one. The functions at the end run some of the same
 * readers but give back the parsed structs instead of bytes.
 */
#include "cachegen/map_square_encoder.h"

#include <algorithm>
#include <cmath>

#include "cachegen/classic_record_encoder.h"
#include "cachegen/anim_encoder.h"
#include "cachegen/config_record_encoder.h"
#include "cachegen/environment_record_encoder.h"
#include "cachegen/floor_record_encoder.h"
#include "cachegen/map_light_encoder.h"
#include "cachegen/map_loc_encoder.h"
#include "cachegen/map_water_encoder.h"
#include "cachegen/model_encoder.h"
#include "cachegen/shape_model_builder.h"
#include "cachegen/texture_encoder.h"
#include "math/random/gradient_noise.h"

namespace tvk::cachegen {

// Opcodes take two bytes, high byte first, which gives the underlay opcodes in Tile room to run
// far past 255.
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

// The opcode carries part of the value, so each kind has its own range: 2 to 49 for overlays, 50
// to 81 for settings and from 82 for underlays. An overlay of shape 3 and rotation 1 is opcode 2 +
// 12 + 1 = 15, followed by its id. Fields that are 0 write nothing.
GroundWriter& GroundWriter::Tile(const GroundTile& t) {
    if (t.overlay != 0) Op(2 + t.shape * 4 + (t.rotation & 3)).Short(t.overlay);
    if (t.settings != 0) Op(49 + t.settings);
    if (t.underlay != 0) Op(81 + t.underlay);
    // Opcodes 0 and 1 both end the tile, so one of them has to come last. Opcode 1 carries a
    // height byte; 0 says that the tile has none of its own.
    if (t.height) return Op(1).Byte(*t.height);
    return Op(0);
}

std::vector<uint8_t> EncodeGround(const GroundSquare& square) {
    GroundWriter w;
    // Tiles are written without coordinates, so their order in the array is what places them.
    for (const GroundTile& t : square.tiles) w.Tile(t);
    return w.Bytes();
}

std::vector<uint8_t> EncodeEnvironment(const EnvironmentSettings& s) {
    // The sixth byte is inverted: 0 announces that four tile values follow, 1 that they are left
    // out.
    std::vector<uint8_t> out = {uint8_t(s.red), uint8_t(s.green), uint8_t(s.blue), uint8_t(s.fogStart),
                                uint8_t(s.fogIntensity), uint8_t(s.tile ? 0 : 1)};
    if (s.tile)
        for (int v : *s.tile) out.push_back(uint8_t(v));
    out.push_back(uint8_t(s.count >> 8));
    out.push_back(uint8_t(s.count));
    return out;
}

namespace {

// Reads one description and keeps a reference to the caller's error string, which must outlive it.
// Ground, Locations and Loc come as pairs: the public one fills a struct, the private one of the
// same name calls it and encodes the result to bytes.
class MapReader {
public:
    explicit MapReader(std::string& error) : m_error(error) {}

    // Expects an object with exactly one member, whose name selects the reader and is added to the
    // path shown in messages. An unknown name, a second member or a value that is not an object
    // ends in the message that lists the names allowed.
    bool Read(const Json::Value& v, const std::string& where, std::vector<uint8_t>& out) {
        using Kind = bool (MapReader::*)(const Json::Value&, const std::string&, std::vector<uint8_t>&);
        // The Kind signature picks the byte-writing overload where a name such as Ground has two.
        // A new kind needs just a row here, since the message below is built from the same table.
        static const std::pair<const char*, Kind> kinds[] = {
            {"ground", &MapReader::Ground}, {"locations", &MapReader::Locations},
            {"environment", &MapReader::Environment}, {"engineEnvironment", &MapReader::EngineEnvironment},
            {"lights", &MapReader::Lights}, {"water", &MapReader::Water}, {"loc", &MapReader::Loc},
            {"underlay", &MapReader::Underlay}, {"overlay", &MapReader::Overlay}, {"box", &MapReader::Box},
            {"shapes", &MapReader::Shapes}, {"kit", &MapReader::Kit}, {"npc", &MapReader::Npc},
            {"seq", &MapReader::Seq}, {"animbase", &MapReader::AnimBase}, {"animframe", &MapReader::AnimFrame},
            {"texture", &MapReader::Texture}};
        // isObject has to be tested before isMember, because jsoncpp's lookups by name expect an
        // object or null.
        if (v.isObject() && v.size() == 1)
            for (const auto& [name, read] : kinds)
                if (v.isMember(name)) return (this->*read)(v[name], where + ": \"" + name + "\"", out);
        std::string names;
        // Names are joined with commas, with " or " before the last one.
        for (size_t i = 0; i < std::size(kinds); ++i)
            names += std::string(i == 0 ? "" : i + 1 == std::size(kinds) ? " or " : ", ") + "\"" + kinds[i].first + "\"";
        return Fail(where + ": \"map\" must hold one of " + names);
    }

private:
    // Returns false so that a reader can report and leave in one statement, as in return
    // Fail(...).
    bool Fail(std::string message) {
        m_error = std::move(message);
        return false;
    }

    // Refuses members outside the list, so that a misspelt optional member is reported instead of
    // silently leaving a default in place. It also proves that v is an object, which the lookups
    // by name after it rely on; readers therefore call it first.
    bool Known(const Json::Value& v, const std::string& where, std::initializer_list<const char*> names) {
        if (!v.isObject()) return Fail(where + ": must be an object");
        for (const std::string& member : v.getMemberNames()) {
            bool known = false;
            for (const char* n : names) known = known || member == n;
            if (!known) return Fail(where + ": unknown member \"" + member + "\"");
        }
        return true;
    }

    // An absent member counts as success and leaves out as it was, so a caller sets the default
    // beforehand. The limits are inclusive. A reader that must have the member tests isMember
    // itself.
    bool Int(const Json::Value& v, const char* name, int lo, int hi, const std::string& where, int& out) {
        if (!v.isMember(name)) return true;
        const Json::Value& m = v[name];
        // isInt comes first because asInt throws on a value that cannot be turned into an int.
        if (!m.isInt() || m.asInt() < lo || m.asInt() > hi)
            return Fail(where + ": \"" + name + "\" must be a whole number from " + std::to_string(lo) + " to " +
                        std::to_string(hi));
        out = m.asInt();
        return true;
    }
    // The same into a field of another integer type (or a bool), which keeps
    // its value when the member is absent.
    template <class T>
    bool Int(const Json::Value& v, const char* name, int lo, int hi, const std::string& where, T& out) {
        // The value passes through an int, so lo and hi must lie within the range of T; the cast
        // back does not check. The inner call takes the plain int overload, which C++ prefers to a
        // template on an equal match, so it does not recurse.
        int value = int(out);
        if (!Int(v, name, lo, hi, where, value)) return false;
        out = T(value);
        return true;
    }

    // A list of objects (named by their index in messages), each read into a
    // T by read(object, name, item) and all encoded together by encode.
    template <class T, class Read, class Encode>
    bool EncodedList(const Json::Value& v, const std::string& where, std::initializer_list<const char*> names,
                     const Read& read, const Encode& encode, std::vector<uint8_t>& out) {
        std::vector<T> items;
        const auto readOne = [&](const Json::Value& o, const std::string& at) {
            // A fresh item for each object means that members left out get the defaults of T, not
            // the values of the object before.
            T item;
            if (!read(o, at, item)) return false;
            items.push_back(item);
            return true;
        };
        // Nothing is encoded until the whole list has been read, so out is unchanged after a
        // fault.
        if (!EachObject(v, where, "[", "]", names, readOne)) return false;
        out = encode(items);
        return true;
    }

    // A type's "name" (a text) and "ops" (up to five texts), each where given.
    bool NameAndOps(const Json::Value& v, const std::string& where, std::optional<std::string>& name,
                    std::array<std::optional<std::string>, 5>& ops) {
        if (v.isMember("name")) {
            if (!v["name"].isString()) return Fail(where + ": \"name\" must be a text");
            name = v["name"].asString();
        }
        // Looking up a missing member of a const value gives jsoncpp's null value, whose size is
        // 0, so an absent list passes the check and the loop below does not run.
        const Json::Value& list = v["ops"];
        if (!list.isNull() && (!list.isArray() || list.size() > 5)) return Fail(where + ": \"ops\" must list up to 5 texts");
        for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
            if (!list[i].isString()) return Fail(where + ": \"ops\" must list up to 5 texts");
            // The place in the list is the option's slot: two texts fill slots 0 and 1 and leave
            // the other three as they were.
            ops[i] = list[i].asString();
        }
        return true;
    }

    // Each object of the list v, named where + open + its index + close in
    // messages: its members checked against names, then read(object, name).
    template <class Read>
    bool EachObject(const Json::Value& v, const std::string& where, const char* open, const char* close,
                    std::initializer_list<const char*> names, Read&& read) {
        // An empty list is accepted and gives no calls to read. With where "lights" and brackets
        // for open and close, the third object is named lights[2] in messages.
        if (!v.isArray()) return Fail(where + ": must be a list");
        for (Json::ArrayIndex i = 0; i < v.size(); ++i) {
            const std::string at = where + open + std::to_string(i) + close;
            if (!Known(v[i], at, names) || !read(v[i], at)) return false;
        }
        return true;
    }

    // Heights of a rolling ground: base + amplitude * summed gradient noise
    // at the tile's world position, so that neighbouring squares meet.
    struct Noise {
        // Defaults for members the description leaves out; with an amplitude of 0 the noise adds
        // nothing to the base.
        int base = 0, amplitude = 0, period = 16, octaves = 2, seed = 0;
        int Height(int worldX, int worldZ) const {
            // The height depends on the world position and the settings alone, so two squares
            // described with the same settings agree along their border. The seed serves as the
            // third coordinate, so another seed reads another slice of the same noise.
            const double n = math::GetSummedGradientNoise3d(worldX + 0.5, worldZ + 0.5, seed + 0.5, amplitude, 0.5,
                                                            period, octaves, period * 256);
            // The sum is rounded to the nearest whole number and held to what a height byte can
            // store: base 250 with a noise of 20 gives 255, not 270.
            return std::clamp(base + int(std::lround(n)), 0, 255);
        }
    };

    // The && chain stops at the first value out of range, so the error string names that one. The
    // lower limits of 2 and 1 keep period and octaves away from 0.
    bool ReadNoise(const Json::Value& v, const std::string& where, Noise& n) {
        if (!Known(v, where, {"base", "amplitude", "period", "octaves", "seed"})) return false;
        return Int(v, "base", 0, 255, where, n.base) && Int(v, "amplitude", 0, 255, where, n.amplitude) &&
               Int(v, "period", 2, 256, where, n.period) && Int(v, "octaves", 1, 8, where, n.octaves) &&
               Int(v, "seed", 0, 65535, where, n.seed);
    }

    // The floor fields a default or an area sets on a tile at (x, z) of
    // the square.
    bool Fields(const Json::Value& v, const std::string& where, GroundTile& t, int x = 0, int z = 0) {
        // Without a "height" member the tile keeps the height it has, which lets an area change
        // the floor and leave the relief alone.
        if (v.isMember("height")) {
            const Json::Value& h = v["height"];
            if (h.isString() && h.asString() == "generated") {
                // An empty height makes GroundWriter::Tile end the tile with opcode 0 instead of
                // storing a byte.
                t.height.reset();
            } else if (h.isInt() && h.asInt() >= 0 && h.asInt() <= 255) {
                t.height = h.asInt();
            } else if (h.isObject() && h.isMember("noise")) {
                Noise noise;
                if (!Known(h, where + ": \"height\"", {"noise"}) ||
                    !ReadNoise(h["noise"], where + ": \"height\": \"noise\"", noise))
                    return false;
                // Noise is sampled at world positions, and without the square's own position a
                // tile has none.
                if (!m_square) return Fail(where + ": a noise height needs the ground's \"square\"");
                // Tile 3 of square 50 lies at world position 50 * 64 + 3 = 3203.
                t.height = noise.Height(m_square->first * GroundSquare::SIZE + x, m_square->second * GroundSquare::SIZE + z);
            } else {
                return Fail(where + ": \"height\" must be a byte, \"generated\" or {\"noise\": ...}");
            }
        }
        // The limits keep the opcodes of GroundWriter::Tile apart. Shape 11 with rotation 3 gives
        // 49, just under the first settings opcode of 50; settings 32 gives 81, just under the
        // first underlay opcode of 82; and the highest underlay gives 32767. Raising one limit
        // would run into the next range.
        return Int(v, "underlay", 0, 32767 - 81, where, t.underlay) && Int(v, "overlay", 0, 32767, where, t.overlay) &&
               Int(v, "shape", 0, 11, where, t.shape) && Int(v, "rotation", 0, 3, where, t.rotation) &&
               Int(v, "settings", 0, 32, where, t.settings);
    }

public:
    // Builds the square in layers: fixed starting heights, then "default" on level 0, then the
    // areas in list order, so that a later area overrides an earlier one where they overlap.
    bool Ground(const Json::Value& v, const std::string& where, GroundSquare& square) {
        if (!Known(v, where, {"square", "default", "areas"})) return false;
        if (v.isMember("square")) {
            const Json::Value& sq = v["square"];
            if (!sq.isArray() || sq.size() != 2 || !sq[0].isInt() || !sq[1].isInt() || sq[0].asInt() < 0 ||
                sq[0].asInt() > 255 || sq[1].asInt() < 0 || sq[1].asInt() > 255)
                return Fail(where + ": \"square\" must be [x, z] of map squares 0 to 255");
            // Stored before the default and the areas are read, because Fields needs it for noise
            // heights wherever they appear.
            m_square = std::pair {sq[0].asInt(), sq[1].asInt()};
        }
        // Levels above the ground start without a height of their own, while level 0 starts at an
        // explicit height of 0. An area can change either.
        for (int l = 1; l < GroundSquare::LEVELS; ++l)
            for (int x = 0; x < GroundSquare::SIZE; ++x)
                for (int z = 0; z < GroundSquare::SIZE; ++z) square.At(l, x, z).height.reset();
        GroundTile base;
        base.height = 0;
        for (int x = 0; x < GroundSquare::SIZE; ++x)
            for (int z = 0; z < GroundSquare::SIZE; ++z) square.At(0, x, z) = base;
        if (v.isMember("default")) {
            const std::string at = where + ": \"default\"";
            if (!Known(v["default"], at, {"height", "underlay", "overlay", "shape", "rotation", "settings"}))
                return false;
            // The default is read again for each tile because a noise height differs from tile to
            // tile.
            for (int x = 0; x < GroundSquare::SIZE; ++x)
                for (int z = 0; z < GroundSquare::SIZE; ++z)
                    if (!Fields(v["default"], at, square.At(0, x, z), x, z)) return false;
        }
        const Json::Value& areas = v["areas"];
        if (!areas.isNull() && !areas.isArray()) return Fail(where + ": \"areas\" must be a list");
        for (Json::ArrayIndex i = 0; i < areas.size(); ++i) {
            const Json::Value& a = areas[i];
            const std::string at = where + ", area " + std::to_string(i);
            if (!Known(a, at, {"level", "x", "z", "width", "length", "height", "underlay", "overlay", "shape",
                               "rotation", "settings"}))
                return false;
            int level = 0, x = 0, z = 0, width = 1, length = 1;
            // The order matters: x and z must be read before width and length, whose upper limits
            // depend on them. With x at 60 the width may be 4 at most, which keeps the loops below
            // inside the square.
            if (!Int(a, "level", 0, 3, at, level) || !Int(a, "x", 0, 63, at, x) || !Int(a, "z", 0, 63, at, z) ||
                !Int(a, "width", 1, 64 - x, at, width) || !Int(a, "length", 1, 64 - z, at, length))
                return false;
            // Fields writes just the members the area gives, so an area with nothing but an
            // overlay keeps the height and underlay already there.
            for (int i2 = x; i2 < x + width; ++i2)
                for (int j = z; j < z + length; ++j)
                    if (!Fields(a, at, square.At(level, i2, j), i2, j)) return false;
        }
        return true;
    }

    // A location, or a run of them (a fence, a wall): "count" placements
    // one tile apart along "along" ("x" or "z").
    bool Locations(const Json::Value& v, const std::string& where, std::vector<MapLoc>& locs) {
        const auto read = [&](const Json::Value& o, const std::string& at) {
            MapLoc l;
            int count = 1;
            // The id is required because 0 is a valid one, so a forgotten id could not be told
            // from a chosen one.
            if (!o.isMember("id")) return Fail(at + ": needs \"id\"");
            if (!Int(o, "id", 0, 1 << 20, at, l.id) || !Int(o, "level", 0, 3, at, l.level) ||
                !Int(o, "x", 0, 63, at, l.x) || !Int(o, "z", 0, 63, at, l.z) ||
                !Int(o, "shape", 0, 22, at, l.shape) || !Int(o, "rotation", 0, 3, at, l.rotation) ||
                !Int(o, "count", 1, 64, at, count))
                return false;
            const std::string along = o.get("along", "z").asString();
            if (along != "x" && along != "z") return Fail(at + ": \"along\" must be \"x\" or \"z\"");
            const bool alongX = along == "x";
            // Tests the tile after the last one: from x = 60 a run of 4 ends at 64 and fits, while
            // a run of 5 is refused.
            if ((alongX ? l.x : l.z) + count > GroundSquare::SIZE) return Fail(at + ": the run leaves the square");
            for (int k = 0; k < count; ++k) {
                // Each placement is a copy that differs in one coordinate; level, shape and
                // rotation are shared by the run.
                MapLoc placed = l;
                (alongX ? placed.x : placed.z) += k;
                locs.push_back(placed);
            }
            return true;
        };
        return EachObject(v, where, ", location ", "", {"id", "level", "x", "z", "shape", "rotation", "count", "along"},
                          read);
    }

private:
    bool Ground(const Json::Value& v, const std::string& where, std::vector<uint8_t>& out) {
        GroundSquare square;
        if (!Ground(v, where, square)) return false;
        out = EncodeGround(square);
        return true;
    }

    // The order in the description does not affect the ids and positions written, because
    // EncodeMapLocs sorts the list first.
    bool Locations(const Json::Value& v, const std::string& where, std::vector<uint8_t>& out) {
        std::vector<MapLoc> locs;
        if (!Locations(v, where, locs)) return false;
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
            // Once "tile" is given, its missing members count as 0; without it the optional stays
            // empty and EncodeEnvironment writes its 1 instead of the four values.
            std::array<int, 4> t = {0, 0, 0, 0};
            if (!Int(v["tile"], "red", 0, 255, at, t[0]) || !Int(v["tile"], "green", 0, 255, at, t[1]) ||
                !Int(v["tile"], "blue", 0, 255, at, t[2]) || !Int(v["tile"], "fogStart", 0, 255, at, t[3]))
                return false;
            s.tile = t;
        }
        out = EncodeEnvironment(s);
        return true;
    }

    // The newer engine's environment record of a square: the values a
    // square sets (sun colour and position, fog colour and depth, sky box);
    // every other field keeps the record's defaults.
    bool EngineEnvironment(const Json::Value& v, const std::string& where, std::vector<uint8_t>& out) {
        if (!Known(v, where, {"sunColour", "sunPosition", "fogColour", "fogDepth", "skyBox"})) return false;
        EnvironmentRecord r;
        // The working values start from the record's own defaults, so writing them back below
        // changes nothing for members that are absent.
        int sun = int(r.sunColour), fog = int(r.fogColour), depth = r.fogDepth, sky = r.skyBoxID;
        if (!Int(v, "sunColour", 0, 0xFFFFFF, where, sun) || !Int(v, "fogColour", 0, 0xFFFFFF, where, fog) ||
            !Int(v, "fogDepth", 0, 65535, where, depth) || !Int(v, "skyBox", -1, 32767, where, sky))
            return false;
        if (v.isMember("sunPosition")) {
            std::vector<int> position;
            // Numbers accepts up to three values, so the exact count has to be tested as well. The
            // message set here replaces the one from Numbers.
            if (!Numbers(v["sunPosition"], -32768, 32767, 3, where, "sunPosition", position) || position.size() != 3)
                return Fail(where + ": \"sunPosition\" must be [x, y, z] of whole numbers from -32768 to 32767");
            for (size_t i = 0; i < 3; ++i) r.sunPosition[i] = int16_t(position[i]);
        }
        r.sunColour = uint32_t(sun);
        r.fogColour = uint32_t(fog);
        r.fogDepth = uint16_t(depth);
        r.skyBoxID = int16_t(sky);
        out = EncodeEnvironmentRecord(r);
        return true;
    }

    // Takes whole numbers and fractions alike and has no range check. An absent member leaves out
    // as it was.
    bool Number(const Json::Value& v, const char* name, const std::string& where, float& out) {
        if (!v.isMember(name)) return true;
        if (!v[name].isNumeric()) return Fail(where + ": \"" + name + "\" must be a number");
        out = v[name].asFloat();
        return true;
    }

    // The newer engine's static point lights of a square: per light its
    // fine position and height, level, radius grid, packed HSL colour,
    // flicker byte and intensity.
    bool Lights(const Json::Value& v, const std::string& where, std::vector<uint8_t>& out) {
        // The radius limit of 64 means at most 2 * 64 + 1 = 129 grid columns, so the row count of
        // the default influence entry still fits in its low byte. Descriptions cannot set the
        // entries themselves, so EncodeMapLights fills in whole columns.
        const auto read = [this](const Json::Value& o, const std::string& at, MapLight& l) {
            return Int(o, "x", 0, 8191, at, l.x) && Int(o, "z", 0, 8191, at, l.z) && Int(o, "y", 0, 65535, at, l.y) &&
                   Int(o, "level", 0, 3, at, l.level) && Int(o, "radius", 0, 64, at, l.radiusGrid) &&
                   Int(o, "hsl", 0, 65535, at, l.hsl) && Int(o, "flicker", 0, 255, at, l.flicker) &&
                   Int(o, "shadows", 0, 1, at, l.shadows) && Number(o, "intensity", at, l.intensity);
        };
        return EncodedList<MapLight>(v, where,
                                     {"x", "z", "y", "level", "radius", "hsl", "flicker", "intensity", "shadows"}, read,
                                     EncodeMapLights, out);
    }

    // The newer engine's water patches of a square: tile, size in tiles,
    // height, turn about the vertical, flow and water type.
    bool Water(const Json::Value& v, const std::string& where, std::vector<uint8_t>& out) {
        // Values go straight into the patch through the template form of Int, so each range here
        // has to suit the type of its field.
        const auto read = [this](const Json::Value& o, const std::string& at, MapWaterPatch& p) {
            return Int(o, "x", 0, 63, at, p.tileX) && Int(o, "z", 0, 63, at, p.tileZ) &&
                   Int(o, "width", 1, 127, at, p.sizeX) && Int(o, "length", 1, 127, at, p.sizeZ) &&
                   Int(o, "height", -32768, 32767, at, p.height) && Int(o, "flowX", -128, 127, at, p.flowX) &&
                   Int(o, "flowZ", -128, 127, at, p.flowZ) && Int(o, "type", 0, 65535, at, p.waterType) &&
                   Number(o, "turns", at, p.angleTurns);
        };
        return EncodedList<MapWaterPatch>(v, where,
                                          {"x", "z", "width", "length", "height", "turns", "flowX", "flowZ", "type"},
                                          read, EncodeMapWaterPatches, out);
    }

    // A location type: its models by shape, size, whether it is interactive
    // (its options) and whether it blocks.
    bool Loc(const Json::Value& v, const std::string& where, std::vector<uint8_t>& out) {
        LocRecord r;
        if (!Loc(v, where, r)) return false;
        out = EncodeLoc(r);
        return true;
    }

public:
    bool Loc(const Json::Value& v, const std::string& where, LocRecord& r) {
        if (!Known(v, where,
                   {"models", "name", "width", "length", "ops", "blockWalk", "noCollision", "occludes", "ambientSound",
                    "randomSounds", "mapScene"}))
            return false;
        // An absent "models" arrives here as null and fails the array test, which makes the member
        // required.
        const Json::Value& models = v["models"];
        if (!models.isArray() || models.empty()) return Fail(where + ": \"models\" must list [model, shape] pairs");
        std::vector<std::pair<uint16_t, uint8_t>> shaped;
        for (const Json::Value& m : models) {
            if (!m.isArray() || m.size() != 2 || !m[0].isInt() || !m[1].isInt() || m[0].asInt() < 0 ||
                m[0].asInt() > 65535 || m[1].asInt() < 0 || m[1].asInt() > 22)
                return Fail(where + ": \"models\" must list [model, shape] pairs");
            shaped.emplace_back(uint16_t(m[0].asInt()), uint8_t(m[1].asInt()));
        }
        r.shapedModels = {shaped};
        int width = 1, length = 1;
        if (!Int(v, "width", 1, 255, where, width) || !Int(v, "length", 1, 255, where, length)) return false;
        // A size of 1 leaves the record's field untouched; other sizes are set explicitly. The
        // same is done for an NPC's size.
        if (width != 1) r.width = uint8_t(width);
        if (length != 1) r.length = uint8_t(length);
        if (!NameAndOps(v, where, r.name, r.ops)) return false;
        // A missing flag reads as jsoncpp's null, and asBool turns that into false.
        r.blockWalk = v["blockWalk"].asBool();
        r.noCollision = v["noCollision"].asBool();
        // This flag goes into the record as a raw byte instead of through a field of its own.
        if (v["occludes"].asBool()) r.raw.push_back(23);
        // The map's icon: a sprite of the map-scene set drawn over the tile
        // on the minimap and the world map.
        int mapScene = -1;
        // The allowed range starts at 0, so -1 survives just when the member is absent. That keeps
        // a given 0, which is a valid sprite, apart from no icon at all.
        if (!Int(v, "mapScene", 0, 65535, where, mapScene)) return false;
        if (mapScene >= 0) r.mapScene = uint16_t(mapScene);
        if (v.isMember("ambientSound") && !AmbientSound(v["ambientSound"], where + ": \"ambientSound\"", r)) return false;
        if (v.isMember("randomSounds") && !RandomSounds(v["randomSounds"], where + ": \"randomSounds\"", r)) return false;
        return true;
    }

private:

    // The looping sound heard around a location: a sound effect and its
    // range in tiles.
    bool AmbientSound(const Json::Value& v, const std::string& where, LocRecord& r) {
        if (!Known(v, where, {"sound", "range"})) return false;
        int sound = 0, range = 0;
        // Sound 0 is a valid effect, so a missing one is reported and not read as 0. A missing
        // range does become 0.
        if (!v.isMember("sound")) return Fail(where + ": \"sound\" is needed");
        if (!Int(v, "sound", 0, 65535, where, sound) || !Int(v, "range", 0, 255, where, range)) return false;
        r.bgSound = {{uint16_t(sound), uint8_t(range)}};
        return true;
    }

    // One-shot sounds at random waits (logic ticks) within a range in tiles.
    bool RandomSounds(const Json::Value& v, const std::string& where, LocRecord& r) {
        if (!Known(v, where, {"minDelay", "maxDelay", "range", "sounds"})) return false;
        int minDelay = 0, maxDelay = 0, range = 0;
        if (!Int(v, "minDelay", 0, 65535, where, minDelay) || !Int(v, "maxDelay", 0, 65535, where, maxDelay) ||
            !Int(v, "range", 0, 255, where, range))
            return false;
        const Json::Value& sounds = v["sounds"];
        if (!sounds.isArray() || sounds.empty() || sounds.size() > 255)
            return Fail(where + ": \"sounds\" must list 1 to 255 sound effects");
        // The sounds are collected in a local value and assigned after the loop, so a fault in the
        // list leaves r.randomSounds as it was.
        LocRecord::RandomSounds random {uint16_t(minDelay), uint16_t(maxDelay), uint8_t(range), {}};
        for (const Json::Value& s : sounds) {
            if (!s.isInt() || s.asInt() < 0 || s.asInt() > 65535)
                return Fail(where + ": \"sounds\" must list 1 to 255 sound effects");
            random.sounds.push_back(uint16_t(s.asInt()));
        }
        r.randomSounds = random;
        return true;
    }

    bool Underlay(const Json::Value& v, const std::string& where, std::vector<uint8_t>& out) {
        if (!Known(v, where, {"rgb"})) return false;
        int rgb = 0;
        // An absent "rgb" leaves 0, which is black.
        if (!Int(v, "rgb", 0, 0xFFFFFF, where, rgb)) return false;
        UnderlayRecord r;
        r.rgb = uint32_t(rgb);
        out = EncodeUnderlay(r);
        return true;
    }

    // A texture record: its layer sprites (groups of the sprite archive),
    // the colour that stands in for it, whether it has no see-through
    // texels and how it scrolls (direction 0 none, 1 to 4; texels a cycle).
    bool Texture(const Json::Value& v, const std::string& where, std::vector<uint8_t>& out) {
        if (!Known(v, where, {"sprites", "colour", "solid", "scrollDirection", "scrollSpeed"})) return false;
        const Json::Value& sprites = v["sprites"];
        if (!sprites.isArray() || sprites.empty() || sprites.size() > 4)
            return Fail(where + ": \"sprites\" must list 1 to 4 sprite groups");
        TextureRecord r;
        for (const Json::Value& s : sprites) {
            if (!s.isInt() || s.asInt() < 0 || s.asInt() > 65534)
                return Fail(where + ": \"sprites\" must list 1 to 4 sprite groups");
            r.spriteIds.push_back(uint16_t(s.asInt()));
        }
        // One colour entry of 0 is supplied for each sprite, keeping the two lists the same
        // length.
        r.layerColours.assign(r.spriteIds.size(), 0);
        int colour = 0;
        if (!Int(v, "colour", 0, 0xFFFF, where, colour)) return false;
        r.averageColour = uint16_t(colour);
        // Unlike the flags of a location, this one must be a real true or false; when it is absent
        // the record's default stays.
        if (v.isMember("solid")) {
            if (!v["solid"].isBool()) return Fail(where + ": \"solid\" must be true or false");
            r.solid = v["solid"].asBool() ? 1 : 0;
        }
        int direction = 0, speed = 0;
        if (!Int(v, "scrollDirection", 0, 4, where, direction) || !Int(v, "scrollSpeed", 0, 255, where, speed))
            return false;
        r.animDirection = uint8_t(direction);
        r.animSpeed = uint8_t(speed);
        out = EncodeTextureRecord(r);
        return true;
    }

    bool Overlay(const Json::Value& v, const std::string& where, std::vector<uint8_t>& out) {
        if (!Known(v, where, {"rgb", "secondaryRgb", "noOcclude"})) return false;
        // Here -1 stands for no secondary colour, because 0 is black and may be asked for.
        int rgb = 0, secondary = -1;
        if (!Int(v, "rgb", 0, 0xFFFFFF, where, rgb) || !Int(v, "secondaryRgb", 0, 0xFFFFFF, where, secondary))
            return false;
        OverlayRecord r;
        r.rgb = uint32_t(rgb);
        if (secondary >= 0) r.secondaryRgb = uint32_t(secondary);
        r.noOcclude = v["noOcclude"].asBool();
        out = EncodeOverlay(r);
        return true;
    }

    // A model: a box from (x0, y0, z0) to (x1, y1, z1) of one colour (packed
    // HSL), y growing down, its faces turned outwards.
    bool Box(const Json::Value& v, const std::string& where, std::vector<uint8_t>& out) {
        std::array<int, 6> c {};
        uint16_t colour = 0;
        if (!BoxCorners(v, where, c, colour)) return false;
        ModelRecord m;
        // The bits of i choose the corner: bit 0 takes x1, bit 1 takes y1 and bit 2 takes z1.
        // Vertex 5 is binary 101 and so lies at (x1, y0, z1).
        for (int i = 0; i < 8; ++i)
            m.vertices.push_back({(i & 1) ? c[3] : c[0], (i & 2) ? c[4] : c[1], (i & 4) ? c[5] : c[2], 0, {}});
        // Two triangles a side, as seen from outside.
        static constexpr int kFaces[12][3] = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}, {0, 1, 5}, {0, 5, 4},
                                              {2, 6, 7}, {2, 7, 3}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
        // The indices follow that numbering: vertices 0 to 3 have bit 2 clear, so the first two
        // triangles form the side at z0. The order within a triangle sets which way it faces, and
        // it assumes that x0, y0 and z0 are the smaller values.
        for (const auto& f : kFaces) {
            ModelFace face;
            face.a = f[0], face.b = f[1], face.c = f[2];
            face.colour = colour;
            m.faces.push_back(face);
        }
        out = EncodeModel(m, ModelLayout::OB2_ENGINE200);
        return true;
    }

public:
    // A "box" model's corners and its one packed colour.
    bool BoxCorners(const Json::Value& v, const std::string& where, std::array<int, 6>& c, uint16_t& colour) {
        if (!Known(v, where, {"x0", "y0", "z0", "x1", "y1", "z1", "colour"})) return false;
        int packed = 0;
        // The order has to match c, where the first three values are one corner and the last three
        // the opposite one. Box and ReadModelDescription index the array on that basis.
        const char* names[6] = {"x0", "y0", "z0", "x1", "y1", "z1"};
        for (size_t i = 0; i < 6; ++i)
            if (!Int(v, names[i], -4096, 4096, where, c[i])) return false;
        if (!Int(v, "colour", 0, 65535, where, packed)) return false;
        colour = uint16_t(packed);
        return true;
    }

    // A model of primitive shapes, each part one of
    //   {"box": [x0, y0, z0, x1, y1, z1]}, {"cylinder": [x, z, y0, y1, radius]},
    //   {"cone": [x, z, y0, y1, radius]}
    // with "rgb", and optionally "sides" (3 to 32, 8 by default) and a
    // "texture" for the part's first face.
    bool ShapeParts(const Json::Value& v, const std::string& where, std::vector<ShapePart>& parts) {
        // Appends to parts and does not clear them, so parts read before a fault remain in the
        // list after it returns false.
        if (!v.isArray() || v.empty()) return Fail(where + ": must list the model's parts");
        for (Json::ArrayIndex i = 0; i < v.size(); ++i) {
            const std::string at = where + ", part " + std::to_string(i);
            const Json::Value& p = v[i];
            if (!Known(p, at, {"box", "cylinder", "cone", "rgb", "sides", "texture", "label"})) return false;
            ShapePart part;
            // A part with more than one shape is read as a box first, then as a cylinder. One with
            // none is treated as a cone, whose missing list fails the array test below.
            const char* kind = p.isMember("box") ? "box" : p.isMember("cylinder") ? "cylinder" : "cone";
            const Json::Value& c = p[kind];
            const size_t n = std::string(kind) == "box" ? 6 : 5;
            if (!c.isArray() || c.size() != n) return Fail(at + ": \"" + kind + "\" must list " + std::to_string(n) + " numbers");
            int f[6] = {0, 0, 0, 0, 0, 0};
            for (Json::ArrayIndex k = 0; k < n; ++k) {
                if (!c[k].isInt() || c[k].asInt() < -4096 || c[k].asInt() > 4096)
                    return Fail(at + ": \"" + kind + "\" must list whole numbers from -4096 to 4096");
                f[k] = c[k].asInt();
            }
            int rgb = 0;
            if (!Int(p, "rgb", 0, 0xFFFFFF, at, rgb) || !Int(p, "sides", 3, 32, at, part.sides) ||
                !Int(p, "texture", -1, 32766, at, part.texture) || !Int(p, "label", 0, 255, at, part.label))
                return false;
            part.rgb = uint32_t(rgb);
            // The number of values alone tells a box from the round shapes. A cylinder [10, 20,
            // -100, 0, 8] stands at x 10 and z 20, reaches from y -100 to 0 and has radius 8.
            if (n == 6) {
                part.kind = ShapePart::Kind::BOX;
                part.x0 = f[0], part.y0 = f[1], part.z0 = f[2], part.x1 = f[3], part.y1 = f[4], part.z1 = f[5];
            } else {
                part.kind = std::string(kind) == "cone" ? ShapePart::Kind::CONE : ShapePart::Kind::CYLINDER;
                part.x = f[0], part.z = f[1], part.y0 = f[2], part.y1 = f[3], part.radius = f[4];
                if (part.radius < 1) return Fail(at + ": the radius must be at least 1");
            }
            parts.push_back(part);
        }
        return true;
    }

private:
    bool Shapes(const Json::Value& v, const std::string& where, std::vector<uint8_t>& out) {
        std::vector<ShapePart> parts;
        if (!ShapeParts(v, where, parts)) return false;
        const ModelRecord model = BuildShapeModel(parts);
        // The layout is chosen from the finished model, since what the parts contain decides which
        // stored form can hold them. An empty result is taken as the sign that none could.
        out = EncodeModel(model, ShapeModelLayout(model));
        if (out.empty()) return Fail(where + ": the model does not fit a stored layout");
        return true;
    }

    // Appends the checked ids to out. An absent list comes in as null and is refused, so the kits
    // and NPCs that use this need at least one model.
    bool Models(const Json::Value& v, const std::string& where, std::vector<uint16_t>& out) {
        if (!v.isArray() || v.empty() || v.size() > 255) return Fail(where + ": \"models\" must list 1 to 255 models");
        for (const Json::Value& m : v) {
            if (!m.isInt() || m.asInt() < 0 || m.asInt() > 65535)
                return Fail(where + ": \"models\" must list 1 to 255 models");
            out.push_back(uint16_t(m.asInt()));
        }
        return true;
    }

    // An identity kit: the body part it dresses (0 to 13) and its models.
    bool Kit(const Json::Value& v, const std::string& where, std::vector<uint8_t>& out) {
        if (!Known(v, where, {"bodyPart", "models"})) return false;
        int part = 0;
        std::vector<uint16_t> models;
        if (!Int(v, "bodyPart", 0, 13, where, part) || !Models(v["models"], where, models)) return false;
        IdkRecord r;
        r.bodyPart = uint8_t(part);
        r.models = models;
        out = EncodeIdk(r);
        return true;
    }

    // An NPC type: its models, name, size in tiles, options and the
    // sequences it stands and walks with.
    bool Npc(const Json::Value& v, const std::string& where, std::vector<uint8_t>& out) {
        if (!Known(v, where, {"models", "name", "size", "ops", "stand", "walk", "level"})) return false;
        NpcRecord r;
        std::vector<uint16_t> models;
        // For the sequences and the level, -1 means unset, whether written out or left out; the
        // record's field is then not touched. Zero is a real value and is stored.
        int size = 1, stand = -1, walk = -1, level = -1;
        if (!Models(v["models"], where, models) || !Int(v, "size", 1, 255, where, size) ||
            !Int(v, "stand", -1, 65534, where, stand) || !Int(v, "walk", -1, 65534, where, walk) ||
            !Int(v, "level", -1, 65535, where, level))
            return false;
        r.models = models;
        if (size != 1) r.size = uint8_t(size);
        if (stand >= 0) r.readyAnim = uint16_t(stand);
        if (walk >= 0) r.walkAnim = uint16_t(walk);
        if (level >= 0) r.level = uint16_t(level);
        if (!NameAndOps(v, where, r.name, r.ops)) return false;
        out = EncodeNpc(r);
        return true;
    }

    // A list of whole numbers from lo to hi (at most `most` of them).
    bool Numbers(const Json::Value& v, int lo, int hi, size_t most, const std::string& where, const char* what,
                 std::vector<int>& out) {
        // Both ways to fail share this text, so it is built once up front.
        const std::string fault = where + ": \"" + what + "\" must list up to " + std::to_string(most) +
                                  " whole numbers from " + std::to_string(lo) + " to " + std::to_string(hi);
        // The limit is an upper bound and an empty list passes. Callers that need an exact length,
        // such as three coordinates, test the size afterwards.
        if (!v.isArray() || v.size() > most) return Fail(fault);
        for (const Json::Value& n : v) {
            if (!n.isInt() || n.asInt() < lo || n.asInt() > hi) return Fail(fault);
            out.push_back(n.asInt());
        }
        return true;
    }

    // A frame-based sequence: its frames as [frame set, frame, delay in
    // client ticks].
    bool Seq(const Json::Value& v, const std::string& where, std::vector<uint8_t>& out) {
        if (!Known(v, where, {"frames"})) return false;
        const Json::Value& frames = v["frames"];
        if (!frames.isArray() || frames.empty() || frames.size() > 255)
            return Fail(where + ": \"frames\" must list 1 to 255 [frame set, frame, delay]");
        std::vector<std::array<int, 3>> list;
        for (const Json::Value& f : frames) {
            std::vector<int> n;
            // A frame with two numbers passes Numbers, so the size test is what catches it.
            if (!Numbers(f, 0, 65535, 3, where, "frames", n) || n.size() != 3)
                return Fail(where + ": \"frames\" must list 1 to 255 [frame set, frame, delay]");
            list.push_back({n[0], n[1], n[2]});
        }
        ConfigRecordWriter w;
        // Frames are stored as columns, not one after another, and in the reverse of the order
        // described. The frames [5, 0, 4] and [5, 1, 3] are written as the count 2, the delays 4
        // and 3, the frame numbers 0 and 1, then the frame sets 5 and 5.
        w.Op(1).P2(uint32_t(list.size()));
        for (const auto& f : list) w.P2(uint32_t(f[2]));
        for (const auto& f : list) w.P2(uint32_t(f[1]));
        for (const auto& f : list) w.P2(uint32_t(f[0]));
        out = w.Finish();
        return true;
    }

    // A label-animation base: its transform types (0 origin, 1 move, 2
    // turn, 3 scale, 5 transparency) and the vertex labels each moves.
    bool AnimBase(const Json::Value& v, const std::string& where, std::vector<uint8_t>& out) {
        if (!Known(v, where, {"types", "labels"})) return false;
        std::vector<int> types;
        if (!Numbers(v["types"], 0, 10, 255, where, "types", types) || types.empty())
            return Fail(where + ": \"types\" must list the transforms");
        const Json::Value& labels = v["labels"];
        // Types and labels are matched by index, so the lists must have equal lengths. A transform
        // that moves no labels still needs its empty list.
        if (!labels.isArray() || labels.size() != types.size())
            return Fail(where + ": \"labels\" must list one label list a transform");
        AnimBaseRecord r;
        for (size_t i = 0; i < types.size(); ++i) {
            r.types.push_back(uint8_t(types[i]));
            std::vector<int> l;
            if (!Numbers(labels[Json::ArrayIndex(i)], 0, 255, 255, where, "labels", l)) return false;
            r.labels.emplace_back(l.begin(), l.end());
        }
        out = EncodeAnimBase(r);
        return true;
    }

    // A label-animation frame over a base: per transform of the base its
    // [x, y, z] (or null for a transform the frame leaves alone).
    bool AnimFrame(const Json::Value& v, const std::string& where, std::vector<uint8_t>& out) {
        if (!Known(v, where, {"base", "transforms"})) return false;
        int base = 0;
        // The base has to be present, because an absent one would otherwise pass as base 0, which
        // is valid.
        if (!v.isMember("base") || !Int(v, "base", 0, 65535, where, base))
            return Fail(where + ": \"base\" must be a whole number from 0 to 65535");
        const Json::Value& transforms = v["transforms"];
        if (!transforms.isArray() || transforms.size() > 255)
            return Fail(where + ": \"transforms\" must list [x, y, z] or null a transform");
        AnimFrameRecord r;
        r.baseId = uint16_t(base);
        for (const Json::Value& t : transforms) {
            if (t.isNull()) {
                // A skipped transform still takes up a flags entry, since flags are matched to the
                // base's transforms by position; leaving it out would move the later ones to the
                // wrong transform.
                r.flags.push_back(0);
                continue;
            }
            std::vector<int> xyz;
            if (!Numbers(t, -16384, 16383, 3, where, "transforms", xyz) || xyz.size() != 3)
                return Fail(where + ": \"transforms\" must list [x, y, z] or null a transform");
            // Only the values that are not zero are stored.
            uint8_t flags = 0;
            // Bit 0 stands for x, bit 1 for y and bit 2 for z. For [0, 5, -3] the flags are 2 + 4
            // = 6 and the values 5 and -3; [0, 0, 0] comes out the same as null.
            for (int k = 0; k < 3; ++k)
                if (xyz[size_t(k)] != 0) {
                    flags |= uint8_t(1 << k);
                    r.values.push_back(xyz[size_t(k)]);
                }
            r.flags.push_back(flags);
        }
        out = EncodeAnimFrame(r);
        return true;
    }

    std::string& m_error;
    // Empty until Ground has read a "square"; Fields refuses a noise height while it is.
    std::optional<std::pair<int, int>> m_square;
};

}  // namespace

bool ReadMapFile(const Json::Value& v, const std::string& where, std::vector<uint8_t>& out, std::string& error) {
    // Each call makes its own reader, so a square position from one description does not carry
    // over to the next.
    return MapReader(error).Read(v, where, out);
}

// Fills out in place, so after a fault it may hold a partly built square and should be used just
// when the result is true.
bool ReadGroundDescription(const Json::Value& v, const std::string& where, GroundSquare& out, std::string& error) {
    return MapReader(error).Ground(v, where, out);
}

// Adds the placements to out in the order described, with runs already expanded. Sorting happens
// in EncodeMapLocs and is not done here.
bool ReadLocationsDescription(const Json::Value& v, const std::string& where, std::vector<MapLoc>& out,
                              std::string& error) {
    return MapReader(error).Locations(v, where, out);
}

bool ReadLocTypeDescription(const Json::Value& v, const std::string& where, LocRecord& out, std::string& error) {
    // Calls the overload that stops before encoding, so the caller gets the record itself.
    return MapReader(error).Loc(v, where, out);
}

// Gives both model forms back as parts. A "shapes" model returns its parts and leaves packedColour
// empty; a "box" returns one part, and its colour goes in packedColour because it is packed HSL
// while a part holds RGB.
bool ReadModelDescription(const Json::Value& v, const std::string& where, std::vector<ShapePart>& parts,
                          std::optional<uint16_t>& packedColour, std::string& error) {
    MapReader reader(error);
    // Both results are cleared first, so nothing from an earlier call is left when reading fails.
    parts.clear();
    packedColour.reset();
    // When both members are present, "shapes" is used and "box" is ignored.
    if (v.isMember("shapes")) return reader.ShapeParts(v["shapes"], where + ": \"shapes\"", parts);
    if (!v.isMember("box")) {
        error = where + ": a model is a \"box\" or \"shapes\"";
        return false;
    }
    std::array<int, 6> c {};
    uint16_t colour = 0;
    if (!reader.BoxCorners(v["box"], where + ": \"box\"", c, colour)) return false;
    ShapePart box;
    // The two corners may come in either order: x0 = 64 with x1 = -64 becomes -64 to 64, so the
    // part's lower bound does not exceed its upper one.
    box.x0 = std::min(c[0], c[3]), box.x1 = std::max(c[0], c[3]);
    box.y0 = std::min(c[1], c[4]), box.y1 = std::max(c[1], c[4]);
    box.z0 = std::min(c[2], c[5]), box.z1 = std::max(c[2], c[5]);
    parts.push_back(box);
    packedColour = colour;
    return true;
}

}  // namespace tvk::cachegen
