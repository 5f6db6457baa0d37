/*
 * Turns JSON descriptions of world-map squares into file bytes, through one reader per file kind
 * that AddWorldmapFixtureFileKinds registers by name. The readers share Square, which builds the
 * piece from its place, and Ground, which has the map-file reader encode the terrain. Only the
 * geography reader looks at the archives listed earlier, for the square's locations and the
 * location types. Those types sit in LocType's static cache, which ListedLocTypes fills and
 * empties around the encoding. A reader that returns false has set the error and left its output
 * alone.
 */
#include "cachegen/worldmap_fixture_files.h"

#include <json/value.h>

#include <memory>
#include <string>
#include <vector>

#include "cachegen/fixture_source.h"
#include "cachegen/map_square_encoder.h"
#include "cachegen/png_fixture_encoder.h"
#include "cachegen/worldmap_geography_encoder.h"
#include "quellmark/vd2lib/configdecoder/loc_type.h"
#include "quellmark/vd2lib/worldmap/map_square_data.h"

namespace tvk::cachegen {

namespace {

using quellmark::configdecoder::LocType;
using quellmark::vd2lib::worldmap::MapSquareData;

bool Fail(std::string& error, std::string message) {
    error = std::move(message);
    return false;
}

// Writes to out only once both numbers have passed, and the message names the member at fault.
bool Pair(const Json::Value& v, const char* name, const std::string& at, int (&out)[2], std::string& error) {
    const Json::Value& pair = v[name];
    if (!pair.isArray() || pair.size() != 2 || !pair[0].isInt() || !pair[1].isInt())
        return Fail(error, at + ": \"" + name + "\" must be two integers");
    out[0] = pair[0].asInt();
    out[1] = pair[1].asInt();
    return true;
}

// The square's place: source square, target square and geography file.
std::unique_ptr<MapSquareData> Square(const Json::Value& v, const std::string& at, std::string& error) {
    if (!v.isObject()) {
        Fail(error, at + " must be an object");
        return nullptr;
    }
    int square[2], target[2], pack[2];
    if (!Pair(v, "square", at, square, error) || !Pair(v, "target", at, target, error) ||
        !Pair(v, "pack", at, pack, error))
        return nullptr;
    const int level = v.get("level", 0).asInt();
    const int levels = v.get("levels", 1).asInt();
    // Level 2 with 2 levels reaches 4 and passes; level 3 with 2 levels makes 5 and is refused.
    if (level < 0 || levels < 1 || level + levels > 4) {
        Fail(error, at + ": \"level\" and \"levels\" must lie within the four levels");
        return nullptr;
    }
    auto piece = std::make_unique<MapSquareData>(level, levels, square[0], square[1], target[0], target[1]);
    piece->SetAreaGeographyPackID(pack[0], pack[1]);
    return piece;
}

bool Ground(const Json::Value& v, const std::string& at, Bytes& out, std::string& error) {
    if (!v.isMember("ground")) return Fail(error, at + ": needs a \"ground\"");
    // ReadMapFile gets a fresh object with the ground alone, so the square's other members never
    // reach it.
    Json::Value map(Json::objectValue);
    map["ground"] = v["ground"];
    return ReadMapFile(map, at, out, error);
}

// The classic store's maps and config archives.
constexpr int32_t kMapArchive = 5, kConfigArchive = 2;

const SourceArchive* FindArchive(const FixtureSource& source, int32_t id) {
    for (const SourceArchive& a : source.archives)
        if (a.id == id) return &a;
    return nullptr;
}

// File 0 of the maps archive's locations group of the square ("l50_49"),
// as the client's area build names it; none when it is not listed earlier.
Bytes SquareLocations(const FixtureSource& earlier, int x, int z) {
    const SourceArchive* maps = FindArchive(earlier, kMapArchive);
    // A single zero byte serves as an empty location list, so the caller can load the result
    // without a special case.
    if (!maps) return {0};
    const std::string name = "l" + std::to_string(x) + "_" + std::to_string(z);
    for (const SourceGroup& g : maps->groups)
        if (g.name == name && !g.files.empty() && g.files[0].id == 0) return g.files[0].data;
    return {0};
}

// The location types of the config archive listed earlier, held in the
// types' own record cache while the square is written: the writer's rules
// ask it which locations the map draws.
class ListedLocTypes {
public:
    // Emptied first, so that types cached before, for another description, can't mix with the ones
    // listed here.
    explicit ListedLocTypes(const FixtureSource& earlier) {
        LocType::ResetCache();
        const SourceArchive* config = FindArchive(earlier, kConfigArchive);
        if (!config) return;
        for (const SourceGroup& g : config->groups) {
            if (g.id != LocType::CONFIG_GROUP) continue;
            for (const SourceFile& f : g.files) {
                quellmark::GamePacket packet(f.data);
                shared_ptr<LocType> type = make_shared<LocType>();
                // The id comes from the file's number and is set before decoding; PostDecode runs
                // once Decode has read the record.
                type->m_id = f.id;
                type->Decode(packet);
                type->PostDecode();
                LocType::m_recentUse.Put(type, 1, uint64_t(f.id));
            }
        }
    }
    // The cache is static and outlives this object, so it is emptied again for whoever uses it
    // next.
    ~ListedLocTypes() { LocType::ResetCache(); }
    // A copy's destructor would empty the shared cache while the original still relies on it.
    ListedLocTypes(const ListedLocTypes&) = delete;
    ListedLocTypes& operator=(const ListedLocTypes&) = delete;
};

bool ReadSquare(const Json::Value& v, const std::string& where, const FixtureSource& earlier, Bytes& out,
                std::string& error) {
    const std::string at = where + ": \"worldmapsquare\"";
    std::unique_ptr<MapSquareData> piece = Square(v, at, error);
    Bytes ground;
    // Square and Ground have already set the error when either fails; Ground isn't run without a
    // piece.
    if (!piece || !Ground(v, at, ground, error)) return false;
    // Must stay alive until the encoding below is done, since the location rules look the types up
    // in the cache.
    const ListedLocTypes types(earlier);
    Bytes record = EncodeWorldmapGeography(*piece, ground, SquareLocations(earlier, v["square"][0].asInt(),
                                                                             v["square"][1].asInt()));
    if (record.empty()) return Fail(error, at + ": the geography writer refuses the square");
    out = std::move(record);
    return true;
}

bool ReadGroundPicture(const Json::Value& v, const std::string& where, const FixtureSource&, Bytes& out,
                       std::string& error) {
    const std::string at = where + ": \"worldmapground\"";
    if (!v.isObject()) return Fail(error, at + " must be an object");
    Bytes ground;
    if (!Ground(v, at, ground, error)) return false;
    const Json::Value& colours = v["colours"];
    if (!colours.isArray()) return Fail(error, at + ": \"colours\" must be a list of RGB values");
    // Only the ground is drawn, so the piece gets one level and zeros for its squares.
    MapSquareData piece(0, 1, 0, 0, 0, 0);
    PacketView view(ground.data(), ground.size());
    piece.LoadGround(view);
    PngFixture png;
    png.width = png.height = 64;
    png.colourType = 2;
    for (int z = 0; z < 64; ++z) {
        for (int x = 0; x < 64; ++x) {
            const int underlay = piece.GetFluId(x, z);
            // The range test comes first, so a tile without an underlay or past the end of the
            // list turns black. The colour 4235546 is 0x40A11A and splits into 64, 161, 26.
            const uint32_t rgb = underlay >= 0 && underlay < int(colours.size()) ? colours[underlay].asUInt() : 0;
            png.samples.insert(png.samples.end(),
                               {uint16_t(rgb >> 16 & 0xFF), uint16_t(rgb >> 8 & 0xFF), uint16_t(rgb & 0xFF)});
        }
    }
    out = EncodePngFixture(png);
    return true;
}

bool ReadComposite(const Json::Value& v, const std::string& where, const FixtureSource&, Bytes& out,
                   std::string& error) {
    const std::string at = where + ": \"worldmapcomposite\"";
    if (!v.isObject()) return Fail(error, at + " must be an object");
    std::vector<Bytes> squares;
    // A missing list iterates as empty, which gives a composite with no squares; one bad square
    // fails the whole file.
    for (const Json::Value& s : v["squares"]) {
        std::unique_ptr<MapSquareData> piece = Square(s, at + ", a square", error);
        if (!piece) return false;
        squares.push_back(EncodeWorldmapCompositeEntry(*piece));
    }
    std::vector<WorldmapStaticElement> elements;
    for (const Json::Value& e : v["elements"]) {
        if (!e.isObject()) return Fail(error, at + ": an element must be an object");
        elements.push_back({e.get("type", 0).asInt(), e.get("level", 0).asInt(), e.get("x", 0).asInt(),
                            e.get("z", 0).asInt(), e.get("members", false).asBool()});
    }
    // The description has no member for zones, so that list is written with a count of zero.
    out = EncodeWorldmapCompositeMap(squares, {}, elements);
    return true;
}

}  // namespace

void AddWorldmapFixtureFileKinds() {
    AddFixtureFileKind("worldmapsquare", ReadSquare);
    AddFixtureFileKind("worldmapground", ReadGroundPicture);
    AddFixtureFileKind("worldmapcomposite", ReadComposite);
}

}  // namespace tvk::cachegen
