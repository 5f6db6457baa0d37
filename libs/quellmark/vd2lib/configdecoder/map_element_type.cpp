/*
 * Loads every map element record up front and answers lookups by id from the resulting list. Init
 * gives each id a slot and, where the config has a file for it, runs Decode and then PostDecode,
 * which needs the finished polygon to work out its bounds. Sprites are not loaded with the
 * records: a record holds only sprite ids, and GetSprite resolves them later through a static
 * cache, using the sprite cask that Init stored.
 */
#include "quellmark/vd2lib/configdecoder/map_element_type.h"

#include <algorithm>

#include "core/assert.h"
#include "logger/logger.h"
#include "quellmark/vd2lib/configdecoder/config_asset_cache.h"
#include "quellmark/vd2lib/configdecoder/record_readers.h"

namespace tvk::quellmark::configdecoder {

// The old list is dropped before the null test, so a null config leaves an empty list and a count
// of 0 rather than stale records. References handed out earlier by List must not be kept across
// this call.
void MapElementType::Init(torvik3::Cask* config, torvik3::Cask* sprites) {
    m_pConfigClient = config;
    m_pSprites = sprites;
    m_list = Array<std::unique_ptr<MapElementType>>();
    m_num = 0;
    if (config == nullptr) return;
    config->RequestFullDownload();
    // The clamp matters because the count is cast to an unsigned size below: a limit of -1 would
    // otherwise ask for an enormous array.
    m_num = std::max(0, config->GetFileIdLimit(CONFIG_GROUP));
    m_list = Array<std::unique_ptr<MapElementType>>(uint64_t(m_num));
    for (int32_t id = 0; id < m_num; ++id) {
        // The slot is filled before the file is looked up, so a gap in the ids still has a record
        // and the null test in List holds for it.
        m_list[uint64_t(id)] = std::make_unique<MapElementType>(id);
        torvik3::CaskPacketPtr packet;
        config->GetFile(packet, CONFIG_GROUP, id);
        if (!packet) continue;
        m_list[uint64_t(id)]->Decode(*packet);
        m_list[uint64_t(id)]->PostDecode();
    }
}

const MapElementType& MapElementType::List(int id) {
    // Callers get a reference, so a bad id needs an object that outlives the call; this one shared
    // record has id -1 and otherwise defaults.
    static const MapElementType kNone(-1);
    if (!TVK_VERIFY_MSG(id >= 0 && id < (int)m_list.size() && m_list[uint64_t(id)] != nullptr, "%s",
                        "id >= 0 && id < (int)m_list.size() && m_list[id] != nullptr"))
        return kNone;
    return *m_list[uint64_t(id)];
}

void MapElementType::Decode(GamePacket& packet) { DecodeOpcodes(*this, packet); }

void MapElementType::Decode(GamePacket& packet, int opcode) {
    switch (opcode) {
        case 1: SetIfRead(packet, m_sprite, packet.gSmart2or4s()); break;
        case 2: SetIfRead(packet, m_sprite2, packet.gSmart2or4s()); break;
        case 3: ReadString(packet, m_text); break;
        case 4: SetIfRead(packet, m_textColour, packet.g3()); break;
        case 5: SetIfRead(packet, m_textMouseOverColour, packet.g3()); break;
        case 6: SetIfRead(packet, m_textSize, packet.g1()); break;
        case 7: {
            const uint8_t flags = packet.g1();
            if (!packet.Ok()) break;
            // Each bit can only move its field away from the default: 1 changes nothing, 0 hides
            // the element on the world map, and 2 does that and also shows it on the minimap.
            if ((flags & 1) == 0) m_showOnWorldMap = false;
            if ((flags & 2) != 0) m_showOnMiniMap = true;
            break;
        }
        case 8: SetIfRead(packet, m_opcode8Flag, packet.g1() == 1); break;
        case 10:
        case 11:
        case 12:
        case 13:
        case 14: ReadString(packet, m_ops[size_t(opcode - 10)]); break;
        case 15: {
            // Nothing is taken from a polygon cut short.
            const uint32_t n = packet.g1();
            if (!packet.Ok()) break;
            // Two coordinates per point: n = 3 reads six shorts, x before z.
            Array<int32_t> points(uint64_t(n) * 2);
            for (uint32_t i = 0; i < n * 2; ++i) points[i] = packet.g2s();
            const int32_t fill = packet.g4s();
            const uint32_t m = packet.g1();
            if (!packet.Ok()) break;
            Array<int32_t> colours(m);
            for (uint32_t i = 0; i < m; ++i) colours[i] = packet.g4s();
            Array<int8_t> pointBytes(n);
            for (uint32_t i = 0; i < n; ++i) pointBytes[i] = packet.g1s();
            if (!packet.Ok()) break;
            // The fields are replaced together, only after the last read has succeeded, so points,
            // colours and point bytes always come from the same polygon.
            m_polygonPoints = std::move(points);
            m_polygonFill = fill;
            m_polygonColours = std::move(colours);
            m_polygonPointBytes = std::move(pointBytes);
            break;
        }
        case 16: m_listed = false; break;
        case 17: ReadString(packet, m_secondText); break;
        case 18: SetIfRead(packet, m_worldmapArrowSprite, packet.gSmart2or4s()); break;
        case 19: SetIfRead(packet, m_category, packet.g2()); break;
        case 21: SetIfRead(packet, m_textBackgroundOutlineColour, packet.g4s()); break;
        case 22: SetIfRead(packet, m_textBackgroundFillColour, packet.g4s()); break;
        case 23: {
            const int32_t a = packet.g1();
            const int32_t b = packet.g1();
            const int32_t c = packet.g1();
            if (!packet.Ok()) break;
            m_polygonBytes[0] = a;
            m_polygonBytes[1] = b;
            m_polygonBytes[2] = c;
            break;
        }
        case 24: {
            const int32_t x = packet.g2s();
            const int32_t z = packet.g2s();
            if (!packet.Ok()) break;
            m_labelOffsetX = x;
            m_labelOffsetZ = z;
            break;
        }
        case 25: SetIfRead(packet, m_flashSprite, packet.gSmart2or4s()); break;
        case 28: SetIfRead(packet, m_opcode28Byte, packet.g1()); break;
        case 29: SetIfRead(packet, m_alignment1, packet.g1()); break;
        case 30: SetIfRead(packet, m_alignment2, packet.g1()); break;
        default: LOG_DEBUG("Error unrecognised .mapelement config code: %i", opcode); break;
    }
}

void MapElementType::PostDecode() {
    // Testing i + 1 keeps both halves of a pair in range. Points (10, 5) and (-4, 20) give x from
    // -4 to 10 and z from 5 to 20; without points the minimum stays INT_MAX and the maximum
    // INT_MIN.
    for (uint64_t i = 0; i + 1 < m_polygonPoints.size(); i += 2) {
        m_polygonMinX = std::min(m_polygonMinX, m_polygonPoints[i]);
        m_polygonMaxX = std::max(m_polygonMaxX, m_polygonPoints[i]);
        m_polygonMinZ = std::min(m_polygonMinZ, m_polygonPoints[i + 1]);
        m_polygonMaxZ = std::max(m_polygonMaxZ, m_polygonPoints[i + 1]);
    }
}

shared_ptr<graphics::Pix32> MapElementType::GetSprite(int32_t spriteId) {
    return CachedSprite(m_spriteCache, m_pSprites, spriteId);
}

}  // namespace tvk::quellmark::configdecoder
