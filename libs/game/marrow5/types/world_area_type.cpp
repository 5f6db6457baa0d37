/*
 * Decodes world areas, finds substitutes for map zones and resolves a tile to its area. A tile
 * lookup goes from the tile to its map square's 64 zone colours, then from the zone's colour to an
 * area id, and last to the record. The colours come from a cache or a fetched file, while the
 * colour-to-id map is built by OnLoad, so lookups are refused until the records are preloaded.
 * Impostor queries use only the tables that decoding filled in each area.
 */
#include "game/marrow5/types/world_area_type.h"

#include <algorithm>

#include "logger/logger.h"

namespace tvk::game {

const DataStatus* WorldAreaType::DecodeType(Packet& packet, unsigned int opcode) {
    switch (opcode) {
        case 2: m_colour = packet.g3(); break;
        case 3: {
            const CoordGrid from(packet.g4s());
            const CoordGrid to(packet.g4s());
            // Both coordinates are checked before either container changes, so a copy cut short
            // leaves no half entry. The switch still ends in READY.
            if (!packet.Ok()) break;
            // A repeated source replaces the earlier copy. The lookup in
            // FillImpostorForCompositeZone uses level 0 and the square's corner tile, so a source
            // is found only in that form.
            m_mapSquareCopies[from] = to;
            m_squaresWithImpostors.emplace(int32_t(from.GetMapSquareX()), int32_t(from.GetMapSquareZ()));
            break;
        }
        case 4: {
            const CoordGrid zone(packet.g4s());
            const int32_t source = packet.g4s();
            if (!packet.Ok()) break;
            // The source stays packed here and is unpacked when a zone is filled.
            m_zoneCopies[zone] = source;
            m_squaresWithImpostors.emplace(int32_t(zone.GetMapSquareX()), int32_t(zone.GetMapSquareZ()));
            break;
        }
        default:
            LOG_ERROR("Error unrecognised .worldarea config code: %u", opcode);
            return RejectOpcode();
    }
    return &DataStatus::READY;
}

// True when the square has a copy of either kind, on whatever level; a given zone in it may still
// have no substitute.
bool WorldAreaType::HasImpostorsForMapSquare(int squareX, int squareZ) const {
    return m_squaresWithImpostors.count({squareX, squareZ}) != 0;
}

bool WorldAreaType::FillImpostorForCompositeZone(ClientCompositeZone& zone, int level, int zoneX, int zoneZ) const {
    // A whole map square copied first: the zone keeps its place within it.
    CoordGrid square;
    square.level = 0;
    // A square is 8 zones or 64 tiles wide: zone 403 gives 403 / 8 = 50, so the corner tile is
    // 3200.
    square.x = uint32_t((zoneX / 8) * 64);
    square.z = uint32_t((zoneZ / 8) * 64);
    const auto copy = m_mapSquareCopies.find(square);
    if (copy != m_mapSquareCopies.end()) {
        // The requested level is kept, since one entry serves every level of the square.
        zone.level = level;
        // Zone 403 has place 3 in its square; copied from square 20 it becomes 3 + 160 = 163.
        zone.zoneX = zoneX % 8 + int32_t(copy->second.GetMapSquareX()) * 8;
        zone.zoneZ = zoneZ % 8 + int32_t(copy->second.GetMapSquareZ()) * 8;
        zone.rotation = 0;
        return true;
    }
    CoordGrid origin;
    origin.level = level;
    origin.x = uint32_t(zoneX * 8);
    origin.z = uint32_t(zoneZ * 8);
    const auto single = m_zoneCopies.find(origin);
    if (single == m_zoneCopies.end()) return false;
    // From the top: level in bits 24-25, zone x in 14-23, zone z in 3-13, rotation in 1-2; bit 0
    // is not read. For example 23334036 gives level 1, zone 400, 402 and rotation 2.
    const uint32_t v = uint32_t(single->second);
    zone.level = int32_t((v >> 24) & 3);
    zone.zoneX = int32_t((v >> 14) & 0x3FF);
    zone.zoneZ = int32_t((v >> 3) & 0x7FF);
    zone.rotation = uint8_t((v >> 1) & 3);
    return true;
}

WorldAreaTypeList::WorldAreaTypeList(configtype::ConfigTypeListContainerStrategy strategy, const ModeGame* modeGame,
                                     const Language* language, CaskResourceProvider& provider)
    : BaseTemplateConfigTypeList<WorldAreaType>(strategy, modeGame, language, provider, *WorldAreaType::GetArchive(),
                                                WorldAreaType::GetConfigGroup(), WorldAreaType::LRU_SIZE) {}

// The colour map is left alone: it holds ids, not records, and only OnLoad rebuilds it.
void WorldAreaTypeList::CacheReset() {
    BaseTemplateConfigTypeList<WorldAreaType>::CacheReset();
    m_squares.Reset();
}

void WorldAreaTypeList::CacheClean(unsigned int age) {
    BaseTemplateConfigTypeList<WorldAreaType>::CacheClean(age);
    m_squares.Clean(age);
}

void WorldAreaTypeList::OnLoad() {
    m_colourToArea.clear();
    // Counting down lets a lower id overwrite a higher one with the same colour. The signed 64-bit
    // counter starts at -1 for an empty list, so the loop is skipped.
    for (int64_t id = int64_t(GetMaxEntryIndex()) - 1; id >= 0; --id) {
        const shared_ptr<WorldAreaType>& area = List(int(id));
        if (area) m_colourToArea[area->GetColour()] = uint32_t(id);
    }
}

void WorldAreaTypeList::DecodeAreaColours(Packet& packet, MapSquareWorldAreaCompositeInner& out) {
    uint32_t position = 0;
    uint32_t runs = 0;
    uint32_t colour = 0;
    while (position < 64) {
        if (packet.GetSpace() == 0) {
            std::fill(out.zoneColours + position, out.zoneColours + 64, 0u);
            break;
        }
        colour = packet.g3();
        if (!packet.Ok()) {
            // A colour cut short is no colour.
            colour = 0;
            std::fill(out.zoneColours + position, out.zoneColours + 64, 0u);
            break;
        }
        ++runs;
        // A final colour without a length fills all the zones that remain.
        if (packet.GetSpace() == 0) {
            std::fill(out.zoneColours + position, out.zoneColours + 64, colour);
            break;
        }
        const uint32_t length = packet.g1();
        // Clamped to the array: a run of 10 from position 60 writes 4 zones, and position 70 then
        // ends the loop.
        const uint32_t end = std::min(position + length, 64u);
        std::fill(out.zoneColours + position, out.zoneColours + end, colour);
        position += length;
    }
    if (runs <= 1) out.singleColour = colour;
}

const DataStatus* WorldAreaTypeList::GetAreaColoursForMapSquare(shared_ptr<MapSquareWorldAreaCompositeInner>& out,
                                                                unsigned squareX, unsigned squareZ) {
    // The x part has 7 bits, so squareX must stay below 128 to keep clear of squareZ. Square 50,
    // 50 gives 50 + 6400 = 6450, which is both cache key and file id.
    const uint64_t key = uint64_t(squareX) | uint64_t(squareZ) << 7;
    const shared_ptr<MapSquareWorldAreaCompositeInner>& cached = m_squares.Find(key);
    if (cached) {
        out = cached;
        return &DataStatus::READY;
    }
    shared_ptr<Packet> file;
    const DataStatus* status =
        m_resourceProvider.GetFile(file, *CaskArchive::CASK_WORLDMAPDATA, COLOUR_GROUP, uint32_t(key),
                                   &Priority::HIGH, true, false, false);
    // Returned before anything is cached, so a later call asks for the file again.
    if (status != &DataStatus::READY) return status;
    shared_ptr<MapSquareWorldAreaCompositeInner> square = make_shared<MapSquareWorldAreaCompositeInner>();
    if (file) {
        file->SetPos(0);
        DecodeAreaColours(*file, *square);
    } else {
        // READY without a file means a square with no colours. It is cached like the others, which
        // saves asking again.
        square->singleColour = 0;
    }
    out = m_squares.Put(square, 1, key);
    return &DataStatus::READY;
}

const DataStatus* WorldAreaTypeList::GetAreaByCoordinate(shared_ptr<WorldAreaType>& out, const CoordGrid& tile) {
    if (!IsPreloaded()) return &DataStatus::NOTLOADED;
    shared_ptr<MapSquareWorldAreaCompositeInner> square;
    const DataStatus* status = GetAreaColoursForMapSquare(square, tile.GetMapSquareX(), tile.GetMapSquareZ());
    if (status != &DataStatus::READY) return status;
    // The mask leaves local zone x already times 8. Tile 3224, 3213 gives 24 | 1 = 25.
    const uint32_t colour = square->zoneColours[(tile.x & 0x38) | ((tile.z >> 3) & 7)];
    if (colour == 0) return &DataStatus::MISSING;
    const auto found = m_colourToArea.find(colour);
    if (found == m_colourToArea.end()) return &DataStatus::MISSING;
    out = List(int(found->second));
    return &DataStatus::READY;
}

}  // namespace tvk::game
