/*
 * Builds the collision flags of a 104 by 104 tile area from a fixture description's JSON and finds
 * walking steps over them. AddSquares reads the location types first, since the squares' locations
 * look up how they block, then turns ground and location groups into flags in m_collision. Steps
 * runs the route finder over those flags and spreads its turning points into single tiles.
 * Positions are held relative to the area's base tile, so world coordinates are converted on the
 * way in and back on the way out.
 */
#include "testworld/fixture_map.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <map>

#include <json/reader.h>

#include "cachegen/map_square_encoder.h"
#include "quellmark/vd2lib/movement/route_finding.h"
#include "quellmark/vd2lib/shared/route_destination.h"

namespace tvk::testworld {

namespace {

using quellmark::movement::CollisionMap;
using quellmark::movement::RouteFinding;

constexpr int32_t kSquare = 64;
constexpr int32_t kMapArchive = 5, kConfigArchive = 2, kLocGroup = 6;

// The first entry with this integer id; a list that is missing or not an array gives null, so
// lookups can be chained after one check.
const Json::Value* FindById(const Json::Value& list, int32_t id) {
    if (!list.isArray()) return nullptr;
    for (const Json::Value& entry : list)
        if (entry.isObject() && entry["id"].isInt() && entry["id"].asInt() == id) return &entry;
    return nullptr;
}

// The "map" member of a group's first file, or null.
const Json::Value* MapOf(const Json::Value& group) {
    const Json::Value& files = group["files"];
    if (!files.isArray() || files.empty() || !files[0].isObject() || !files[0].isMember("map")) return nullptr;
    return &files[0]["map"];
}

// How a location type blocks: the client's defaults (solid, stops
// projectiles) unless it says otherwise.
struct Blocking {
    // 0 blocks nothing, 1 also lets a ground decoration block its tile, and 2, the default, blocks
    // as a wall or solid location but not as a decoration.
    int32_t walk = 2;
    bool projectiles = true;
    int32_t width = 1, length = 1;
};

}  // namespace

FixtureMap::FixtureMap(int32_t baseX, int32_t baseZ)
    : m_baseX(baseX), m_baseZ(baseZ), m_collision(std::make_unique<CollisionMap>(SIZE, SIZE)) {
    m_collision->Reset();
}

bool FixtureMap::AddSquaresFromFile(const std::string& path, std::string& error) {
    std::ifstream in(path);
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::string parseError;
    if (!in || !Json::parseFromStream(builder, in, &root, &parseError)) {
        error = path + ": " + (in ? parseError : "cannot be read");
        return false;
    }
    return AddSquares(root, error);
}

// A description without a map archive adds nothing and still succeeds. After a false return, the
// flags of groups already handled stay in place.
bool FixtureMap::AddSquares(const Json::Value& description, std::string& error) {
    const Json::Value* maps = FindById(description["archives"], kMapArchive);
    if (!maps) return true;
    std::map<int32_t, Blocking> types;
    if (const Json::Value* config = FindById(description["archives"], kConfigArchive)) {
        if (const Json::Value* locs = FindById((*config)["groups"], kLocGroup)) {
            for (const Json::Value& file : (*locs)["files"]) {
                if (!file.isMember("map") || !file["map"].isMember("loc")) continue;
                cachegen::LocRecord record;
                if (!cachegen::ReadLocTypeDescription(file["map"]["loc"], "location type", record, error)) return false;
                Blocking b;
                // The order matters when a type sets both: blockWalk then puts walk back to 1,
                // while projectiles stays false.
                if (record.noCollision) b.walk = 0, b.projectiles = false;
                if (record.blockWalk) b.walk = 1;
                b.width = record.width.value_or(1);
                b.length = record.length.value_or(1);
                types[file["id"].asInt()] = b;
                // Kept across calls for GetLocType, unlike types, which serves this description's
                // squares alone.
                m_locTypes[file["id"].asInt()] = {record.name.value_or(""), record.ops[0].value_or("")};
            }
        }
    }
    std::vector<std::array<int32_t, 2>> blocked;
    for (const Json::Value& group : (*maps)["groups"]) {
        const std::string name = group["name"].asString();
        int32_t sx = 0, sz = 0;
        char kind = 0;
        // Names such as "m50_50" give the kind and the square's two coordinates; groups named
        // otherwise are passed over without an error.
        if (name.size() < 4 || std::sscanf(name.c_str(), "%c%d_%d", &kind, &sx, &sz) != 3) continue;
        // The square's south-west corner in area tiles, which may be negative: square 50 with a
        // base of 3168 starts at 50 * 64 - 3168 = 32.
        const int32_t x0 = sx * kSquare - m_baseX, z0 = sz * kSquare - m_baseZ;
        // One tile of overlap is enough to keep a square: a corner at -63 still reaches tile 0,
        // one at -64 does not.
        if (x0 + kSquare <= 0 || z0 + kSquare <= 0 || x0 >= SIZE || z0 >= SIZE) continue;
        const Json::Value* map = MapOf(group);
        if (!map) continue;
        if (kind == 'm' && map->isMember("ground")) {
            cachegen::GroundSquare ground;
            if (!cachegen::ReadGroundDescription((*map)["ground"], name, ground, error)) return false;
            // As the client's ground loader: the tiles inside the area's
            // border become loaded.
            m_collision->RemCMapRect(std::max(x0, 1), std::max(z0, 1), std::min(x0 + kSquare, SIZE - 1),
                                     std::min(z0 + kSquare, SIZE - 1), CollisionMap::NOT_LOADED);
            for (int32_t x = 0; x < kSquare; ++x)
                for (int32_t z = 0; z < kSquare; ++z)
                    if ((ground.At(0, x, z).settings & 1) != 0) blocked.push_back({x0 + x, z0 + z});
        }
        if (kind == 'l' && map->isMember("locations")) {
            std::vector<cachegen::MapLoc> locs;
            if (!cachegen::ReadLocationsDescription((*map)["locations"], name, locs, error)) return false;
            for (const cachegen::MapLoc& l : locs) {
                // Level 0 alone feeds the flags, and a location standing on the area's outermost
                // tiles is dropped even where its square overlaps them.
                const int32_t x = x0 + l.x, z = z0 + l.z;
                if (l.level != 0 || x < FIRST_LOC_TILE || x > LAST_LOC_TILE || z < FIRST_LOC_TILE ||
                    z > LAST_LOC_TILE)
                    continue;
                // A type the description leaves out blocks as a solid one-tile location.
                const Blocking b = types.count(l.id) ? types[l.id] : Blocking {};
                // Shape 22 is a ground decoration, 0 to 3 are walls and the others from 9 up are
                // solid locations; 4 to 8 set no flags.
                if (l.shape == 22) {
                    if (b.walk == 1) m_collision->BlockGroundDecor(x, z);
                } else if (b.walk == 0) {
                } else if (l.shape <= 3) {
                    m_collision->AddWall(x, z, l.shape, l.rotation, b.projectiles);
                } else if (l.shape >= 9) {
                    // An odd rotation is a quarter turn, so the sides change places: a type 2 wide
                    // and 3 long covers 3 by 2 tiles.
                    const bool turned = (l.rotation & 1) != 0;
                    m_collision->AddLoc(x, z, turned ? b.length : b.width, turned ? b.width : b.length, b.projectiles);
                }
            }
        }
    }
    // Blocked ground last, as the build's finish.
    for (const auto& [x, z] : blocked) m_collision->BlockGround(x, z);
    return true;
}

// The pointer goes into m_locTypes and stays valid as types are added; a later description of the
// same id changes what it points to.
const FixtureMap::LocTypeInfo* FixtureMap::GetLocType(int32_t id) const {
    const auto found = m_locTypes.find(id);
    return found == m_locTypes.end() ? nullptr : &found->second;
}

std::vector<std::pair<int32_t, int32_t>> FixtureMap::Steps(int32_t fromX, int32_t fromZ, int32_t toX,
                                                          int32_t toZ) const {
    const int32_t sx = fromX - m_baseX, sz = fromZ - m_baseZ, dx = toX - m_baseX, dz = toZ - m_baseZ;
    auto inside = [](int32_t x, int32_t z) { return x >= 0 && z >= 0 && x < SIZE && z < SIZE; };
    if (!inside(sx, sz) || !inside(dx, dz)) return {};
    std::array<int32_t, RouteFinding::MAX_POINTS> rx {}, rz {};
    const quellmark::movement::ExactTileDestination destination(dx, dz, 1, 1);
    // With no points returned, the loop below does not run and the result is empty.
    const int points = RouteFinding::FindRoute(sx, sz, 1, destination, *m_collision, true, rx.data(), rz.data());
    std::vector<std::pair<int32_t, int32_t>> steps;
    int32_t x = sx, z = sz;
    for (int i = 0; i < points; ++i) {
        // Moves one tile along both axes until one of them matches, then straight on: from (10,
        // 10) to a turning point at (13, 12) the steps are (11, 11), (12, 12), (13, 12). The flags
        // are not looked at again here, so this relies on the route finder's points.
        while (x != rx[size_t(i)] || z != rz[size_t(i)]) {
            x += x < rx[size_t(i)] ? 1 : x > rx[size_t(i)] ? -1 : 0;
            z += z < rz[size_t(i)] ? 1 : z > rz[size_t(i)] ? -1 : 0;
            steps.emplace_back(x + m_baseX, z + m_baseZ);
        }
    }
    return steps;
}

}  // namespace tvk::testworld
