// The seeds of the world-map geography, composite-map, engine area-file and
// area-list targets, which `fuzz_make_seeds <corpus-folder>` writes into
// <corpus-folder>/<target>/ with the others, made by cachegen's encoders and the world map's
// own writer side: each a small valid input or one fault next to a valid
// one. Run by hand when the seeds change; they are committed.
#include <cstdio>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "seed_writer.h"
#include "cachegen/engine_worldmap_encoder.h"
#include "cachegen/map_square_encoder.h"
#include "cachegen/worldmap_area_encoder.h"
#include "cachegen/worldmap_geography_encoder.h"
#include "quellmark/vd2lib/worldmap/map_square_data.h"
#include "quellmark/vd2lib/worldmap/map_zone_data.h"

namespace {

using tvk::cachegen::Bytes;
using namespace tvk::quellmark::vd2lib::worldmap;

std::string g_root;

bool Write(const std::string& target, const std::string& name, const Bytes& bytes) {
    return tvk::fuzz::WriteSeedFile(g_root, target, name, bytes);
}

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes U16(size_t v) { return {uint8_t(v >> 8), uint8_t(v)}; }

// Ground with every column form the writer makes: plain underlays, a full
// and a shaped overlay, and a second level linked down.
tvk::cachegen::GroundSquare Ground() {
    tvk::cachegen::GroundSquare g;
    for (int x = 0; x < 16; ++x)
        for (int z = 0; z < 16; ++z) g.At(0, x, z).underlay = 1 + (x + z) % 3;
    g.At(0, 2, 2).overlay = 2;
    g.At(0, 3, 3) = {std::nullopt, 1, 3, 5, 2, 0};
    g.At(1, 4, 4) = {std::nullopt, 0, 1, 0, 0, PackableArea::LINK_BELOW};
    return g;
}

bool Geography() {
    const Bytes ground = tvk::cachegen::EncodeGround(Ground());
    MapSquareData square(0, 2, 50, 50, 10, 11);
    square.SetAreaGeographyPackID(3, 4);
    const Bytes squareRecord = tvk::cachegen::EncodeWorldmapGeography(square, ground, {0});
    const Bytes squareEntry = tvk::cachegen::EncodeWorldmapCompositeEntry(square);
    MapZoneData zone(0, 1, 50, 50, 0, 0, 10, 11, 3, 4);
    zone.SetAreaGeographyPackID(5, 40000);
    const Bytes zoneRecord = tvk::cachegen::EncodeWorldmapGeography(zone, ground, {0});
    const Bytes zoneEntry = tvk::cachegen::EncodeWorldmapCompositeEntry(zone);
    // A zone record whose first column holds three location sets (the last
    // with a four-byte type id) and two overlay levels.
    Bytes columns = {2 | 4 | 2 << 3, 0, 5, 2, 0, 4, 6 << 2 | 1, 0, 7, 0,
                     1, 0, 12, 0, 0, 2, 0x7F, 0xFF, 10 << 2, 0x80, 1, 0x23, 0x45, 22 << 2 | 3};
    columns.resize(columns.size() + 63, 0);
    MapZoneData deep(0, 4, 1, 2, 3, 4, 10, 11, 3, 4);
    const Bytes deepEntry = tvk::cachegen::EncodeWorldmapCompositeEntry(deep);
    const Bytes deepRecord = Join({{1, 10, 11, 3, 4}, columns});
    Bytes cut = squareRecord;
    cut.resize(cut.size() / 2);
    Bytes otherTarget = zoneRecord;
    otherTarget[2] = 12;
    bool ok = !squareRecord.empty() && !zoneRecord.empty();
    ok = Write("worldmap_geography", "square", Join({{0}, squareEntry, squareRecord})) && ok;
    ok = Write("worldmap_geography", "zone", Join({{1}, zoneEntry, zoneRecord})) && ok;
    ok = Write("worldmap_geography", "zone_locations", Join({{1}, deepEntry, deepRecord})) && ok;
    ok = Write("worldmap_geography", "square_cut_short", Join({{0}, squareEntry, cut})) && ok;
    ok = Write("worldmap_geography", "zone_other_target", Join({{1}, zoneEntry, otherTarget})) && ok;
    ok = Write("worldmap_geography", "square_entry_as_zone", Join({{1}, squareEntry, squareRecord})) && ok;
    return ok;
}

bool CompositeMaps() {
    tvk::cachegen::WorldmapAreaSource area;
    area.name = "main";
    area.niceName = "Main Land";
    area.originX = area.originZ = 3232;
    area.background = 0x203040;
    area.isDefault = true;
    area.subareas = {{0, 0, 1, {50, 50, 51, 51, 10, 10, 11, 11}}, {3, 0, 1, {50, 2, 50, 3, 12, 4, 12, 5}}};
    Bytes details;
    std::string error;
    if (!tvk::cachegen::EncodeWorldmapArea(area, details, error)) return false;
    MapSquareData square(0, 1, 50, 50, 10, 10);
    MapZoneData zone(0, 1, 50, 50, 2, 3, 12, 12, 4, 5);
    const Bytes composite = tvk::cachegen::EncodeWorldmapCompositeMap(
        {tvk::cachegen::EncodeWorldmapCompositeEntry(square)}, {tvk::cachegen::EncodeWorldmapCompositeEntry(zone)},
        {{3, 0, 650, 660, false}, {40000, 1, 700, 710, true}});
    const Bytes wrongKind = tvk::cachegen::EncodeWorldmapCompositeMap(
        {tvk::cachegen::EncodeWorldmapCompositeEntry(zone)}, {}, {{3, 0, 650, 660, false}});
    bool ok = Write("worldmap_composite_map", "area", Join({{1}, U16(details.size()), details, composite}));
    ok = Write("worldmap_composite_map", "non_members", Join({{0}, U16(details.size()), details, composite})) && ok;
    ok = Write("worldmap_composite_map", "wrong_kind", Join({{1}, U16(details.size()), details, wrongKind})) && ok;
    Bytes cut = composite;
    cut.resize(cut.size() - 3);
    ok = Write("worldmap_composite_map", "cut_short", Join({{1}, U16(details.size()), details, cut})) && ok;
    // Found by fuzzing: a square area whose source rectangle is larger than
    // its target, which the target's rule took to map back whole.
    tvk::cachegen::WorldmapAreaSource uneven = area;
    uneven.subareas = {{0, 0, 1, {50, 50, 52, 53, 10, 10, 11, 11}}};
    Bytes unevenDetails;
    if (!tvk::cachegen::EncodeWorldmapArea(uneven, unevenDetails, error)) return false;
    ok = Write("worldmap_area", "regression_source_larger_than_target", unevenDetails) && ok;
    return ok;
}

bool AreaLists(const Bytes& details, const Bytes& composite);

bool EngineAreas() {
    tvk::cachegen::EngineMapAreaSource area;
    area.uniqueName = "main";
    area.name = "Main Land";
    area.originX = area.originZ = 3232;
    area.colour = 0x102030;
    area.subareas = {{1, {3200, 3200, 3263, 3263}, {0, 0, 63, 63}}, {0, {3264, 3200, 3279, 3215}, {64, 0, 79, 15}}};
    const Bytes details = tvk::cachegen::EncodeEngineMapAreaDetails(area);
    const Bytes composite = tvk::cachegen::EncodeEngineCompositeMap({{0, 2, 50, 50, 0, 0, 0}},
                                                                    {{1, 1, 51, 50, 2, 3, 0, 1, 0, 4, 5}}, 2, 4);
    const Bytes labels = tvk::cachegen::EncodeEngineMapLabels({{1, 3210, 3220, 40, true}, {0, 3211, 3221, 41, false}});
    bool ok = Write("map_area_files", "area",
                    Join({U16(details.size()), details, U16(composite.size()), composite, labels}));
    Bytes deep = tvk::cachegen::EncodeEngineCompositeMap({{0, 4, 50, 50, 2, 0, 0}}, {}, 0, 0);
    ok = Write("map_area_files", "levels_past_the_grid",
               Join({U16(details.size()), details, U16(deep.size()), deep, {0, 0}})) && ok;
    Bytes cut = labels;
    cut.resize(cut.size() - 2);
    ok = Write("map_area_files", "labels_cut_short",
               Join({U16(details.size()), details, U16(composite.size()), composite, cut})) && ok;
    // Found by fuzzing: two squares at the far corners of 16 bits of map
    // squares, once a grid of 626 GB.
    const Bytes far = tvk::cachegen::EncodeEngineCompositeMap({{0, 4, 50, 50, 0, 0, 0}, {0, 4, 51, 50, 0, 65535, 65535}},
                                                              {}, 1, 1);
    ok = Write("map_area_files", "regression_grid_past_the_world",
               Join({U16(details.size()), details, U16(far.size()), far, {0, 0}})) && ok;
    return ok && AreaLists(details, composite);
}

// The area list's archive: a count byte for each group (the second's first
// byte, when a multiple of four, makes its count the next byte's), then
// each file as a length byte and its bytes, a gap byte before each but the
// first.
bool AreaLists(const Bytes& details, const Bytes& composite) {
    tvk::cachegen::EngineMapAreaSource other;
    other.uniqueName = "isle";
    other.name = "Isle";
    other.originX = other.originZ = 2600;
    other.subareas = {{0, {2560, 2560, 2623, 2623}, {0, 0, 63, 63}}};
    const Bytes second = tvk::cachegen::EncodeEngineMapAreaDetails(other);
    const auto file = [](const Bytes& b) { return Join({{uint8_t(b.size())}, b}); };
    bool ok = details.size() < 256 && composite.size() < 256 && second.size() < 256;
    ok = Write("map_area_list", "two_areas",
               Join({{1, 1}, file(details), {0}, file(second), file(composite), {0}, file(composite)})) && ok;
    ok = Write("map_area_list", "ids_spaced_out",
               Join({{1, 1}, file(details), {2}, file(second), file(composite), {1}, file(composite)})) && ok;
    ok = Write("map_area_list", "lists_of_different_lengths",
               Join({{1, 0, 1}, file(details), {0}, file(second), file(composite)})) && ok;
    Bytes cut = composite;
    cut.resize(cut.size() - 3);
    ok = Write("map_area_list", "one_area_cut_short", Join({{0, 1}, file(details), file(cut)})) && ok;
    return ok;
}

// The engine world map's per-area files: a square and a zone of tile data
// with locations on two levels, and cut short; an underlay with overlays,
// one whose stored length is off and one cut inside a record.
bool EngineWorldMapFiles() {
    using namespace tvk::cachegen;
    EngineWorldMapAreaBlock square;
    square.squareX = 50;
    square.squareZ = 50;
    square.freeColumns = {0xff, 0x0f, 0, 0, 0, 0, 0, 0x80};
    EngineWorldMapTile wall;
    wall.levels = {{{12, 0, 1}, {70000, 9, 2}}};
    square.tiles[{2, 3}] = wall;
    EngineWorldMapTile twoLevels;
    twoLevels.levels = {{}, {{5, 2, 3}}};
    twoLevels.withDecoration = true;
    square.tiles[{60, 61}] = twoLevels;
    EngineWorldMapAreaBlock zone;
    zone.isZone = true;
    zone.squareX = 51;
    zone.squareZ = 50;
    zone.zoneX = 3;
    zone.zoneZ = 4;
    zone.free = true;
    zone.tiles[{1, 1}] = wall;
    const Bytes area = EncodeEngineWorldMapAreaData({square, zone});
    bool ok = Write("engine_worldmap_area_data", "square_and_zone", area);
    ok = Write("engine_worldmap_area_data", "zone", EncodeEngineWorldMapAreaData({zone})) && ok;
    Bytes cut = area;
    cut.resize(cut.size() - 5);
    ok = Write("engine_worldmap_area_data", "cut_short", cut) && ok;
    std::vector<uint32_t> colours(64 * 64);
    for (size_t i = 0; i < colours.size(); ++i) colours[i] = uint32_t(i * 2654435761u) & 0xffffff;
    const Bytes png = EncodeEngineWorldMapPicture(64, 64, colours);
    const std::vector<EngineWorldMapOverlayTile> overlays = {{5, 0xff112233u, 0xff445566u, false, 1},
                                                             {4095, 0x80ffffffu, 0x40000000u, true, 0x47}};
    ok = Write("engine_worldmap_underlay", "square", EncodeEngineWorldMapUnderlay(png, overlays)) && ok;
    ok = Write("engine_worldmap_underlay", "length_off_by_one", EncodeEngineWorldMapUnderlay(png, overlays, 1)) && ok;
    Bytes underlay = EncodeEngineWorldMapUnderlay(png, overlays);
    underlay.resize(underlay.size() - 4);
    ok = Write("engine_worldmap_underlay", "overlay_cut_short", underlay) && ok;
    return ok && !png.empty();
}

}  // namespace

namespace tvk::fuzz {

bool WriteWorldmapSeeds(const std::string& root) {
    g_root = root;
    const bool ok = Geography() && CompositeMaps() && EngineAreas() && EngineWorldMapFiles();
    if (!ok) std::fprintf(stderr, "make_seeds: a world-map seed was not written\n");
    return ok;
}

}  // namespace tvk::fuzz
