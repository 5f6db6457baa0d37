/*
 * Decodes the settings records from their opcode files. Each constructor gives DecodeDefaults a
 * callback that reads one opcode's payload and returns false for an opcode it doesn't know; a
 * setting the file leaves out generally keeps its initial value from the header. Payloads carry no
 * length, so a case must consume exactly its own bytes or the following opcodes are read from the
 * wrong place. Some opcodes depend on earlier ones: the hitmark count sizes the offsets, and the
 * wear position list sizes the values kept per position.
 */
#include "game/marrow5/defaults/game_defaults.h"

#include "core/assert.h"
#include "game/marrow5/defaults/defaults_reader.h"
#include "logger/logger.h"

namespace tvk::game {

// ---- Graphics ----

GraphicsDefaults::GraphicsDefaults(Packet& packet) {
    // Remembers whether opcode 1 came, since the offsets alone can't tell: zeros may be real file
    // values or just freshly sized slots.
    bool offsetsGiven = false;
    DecodeDefaults(packet, "GraphicsDefaults", [&](unsigned int opcode) {
        if (opcode == 1) offsetsGiven = true;
        return DecodeOne(packet, opcode);
    });
    // Runs after the whole file because opcode 3 may set the slot count at any point. Without
    // offsets from the file the slots are stacked 20 apart: four of them get y 0, 20, 40 and 60. A
    // table still empty here, including one sized to 0 by opcode 3, becomes four slots.
    if (!offsetsGiven) {
        if (m_hitmarkOffsetX.empty()) SizeHitmarkSlots(4);
        for (size_t i = 0; i < m_hitmarkOffsetX.size(); ++i) {
            m_hitmarkOffsetX[i] = 0;
            m_hitmarkOffsetY[i] = int32_t(20 * i);
        }
    }
}

// Keeps the count and both offset lists the same length. It also wipes offsets already read, so
// opcode 3 has to come before opcode 1 for the file's offsets to survive.
void GraphicsDefaults::SizeHitmarkSlots(int32_t count) {
    m_maxHitmarks = count;
    m_hitmarkOffsetX.assign(size_t(count), 0);
    m_hitmarkOffsetY.assign(size_t(count), 0);
}

// Shared by opcodes 7 and 23. Both tables are replaced, then each of the 40 group and source pairs
// gives a source value, a count and that many destinations. The tables get their full ten groups
// before reading, so a file cut short leaves zeros and empty lists rather than missing groups.
void GraphicsDefaults::DecodeRecolours(Packet& packet, std::vector<std::array<uint16_t, RECOL_SOURCES>>& sources,
                                       std::vector<std::array<std::vector<uint16_t>, RECOL_SOURCES>>& destinations) {
    sources.assign(RECOL_GROUPS, {});
    destinations.assign(RECOL_GROUPS, {});
    for (int group = 0; group < RECOL_GROUPS && packet.Ok(); ++group) {
        for (int source = 0; source < RECOL_SOURCES && packet.Ok(); ++source) {
            sources[size_t(group)][size_t(source)] = packet.g2();
            const uint16_t count = packet.g2();
            std::vector<uint16_t>& dest = destinations[size_t(group)][size_t(source)];
            // The packet check ends the loop at the first failed read instead of pushing up to
            // 65535 values from a file that has run out.
            for (uint16_t k = 0; k < count && packet.Ok(); ++k) dest.push_back(packet.g2());
        }
    }
}

bool GraphicsDefaults::DecodeOne(Packet& packet, unsigned int opcode) {
    switch (opcode) {
        case 1:
            // The payload has no count of its own: it is two signed 16-bit values per slot, 16
            // bytes for the four slots assumed when no count came first.
            if (m_hitmarkOffsetX.empty()) SizeHitmarkSlots(4);
            for (size_t i = 0; i < m_hitmarkOffsetX.size() && packet.Ok(); ++i) {
                m_hitmarkOffsetX[i] = packet.g2s();
                m_hitmarkOffsetY[i] = packet.g2s();
            }
            return true;
        case 2: m_value2 = packet.gSmart2or4s(); return true;
        case 3: SizeHitmarkSlots(packet.g1()); return true;
        case 4: m_flag4 = false; return true;
        case 5: m_value5 = int32_t(packet.g3()); return true;
        case 6: m_value6 = int32_t(packet.g3()); return true;
        case 7: DecodeRecolours(packet, m_recolSource, m_recolDest); return true;
        case 8: m_flag8 = false; return true;
        case 9: m_npcChatTimeout = packet.g1(); return true;
        case 10: m_flag10 = false; return true;
        case 11: m_value11 = packet.g1(); return true;
        case 12:
            m_value12a = packet.g2();
            m_value12b = packet.g2();
            return true;
        case 13: m_maxHeadbarsSimultaneous = packet.g1(); return true;
        case 14: m_maxHeadbarsQueued = packet.g1(); return true;
        case 15: m_value15 = packet.g1(); return true;
        case 16: m_flag16 = true; return true;
        // Opcodes 17 to 19 fill colours 0 to 2. The other three came with later opcodes, see 26 to
        // 28.
        case 17:
        case 18:
        case 19: m_stackColours[opcode - 17] = packet.g4(); return true;
        case 20:
            m_value20a = packet.g2();
            m_value20b = packet.g1();
            return true;
        case 21: m_value21 = packet.g1(); return true;
        case 22: {
            // The order of both lists is the order of the ids in the file, with two signed bytes
            // between them. Moving an entry would give its id to another member.
            int32_t* smartsBefore[] = {&m_font11pxRegular, &m_font12pxRegular, &m_font12pxBold,
                                       &m_spriteHintHeadIcons, &m_spriteHintMapMarkers, &m_spriteMapFlag};
            for (int32_t* field : smartsBefore) *field = packet.gSmart2or4s();
            m_value22a = packet.g1s();
            m_value22b = packet.g1s();
            int32_t* smartsAfter[] = {&m_spriteCross,   &m_spriteMapDots,    &m_spriteModIcons,   &m_sprite22c,
                                      &m_spriteCompass, &m_spriteOtherLevel, &m_spriteHintMapEdge};
            for (int32_t* field : smartsAfter) *field = packet.gSmart2or4s();
            return true;
        }
        case 23: DecodeRecolours(packet, m_rematSource, m_rematDest); return true;
        case 24: m_value24 = int32_t(packet.g4()); return true;
        case 25:
            for (int32_t& value : m_values25) value = packet.gSmart2or4s();
            return true;
        // Continues the colours of opcodes 17 to 19: 26 less 23 is index 3, and 28 fills the last,
        // index 5.
        case 26:
        case 27:
        case 28: m_stackColours[opcode - 23] = packet.g4(); return true;
        default: return false;
    }
}

// ---- World map ----

namespace {
// Moves the top byte to the bottom, turning ARGB into RGBA: 0xFF112233 becomes 0x112233FF.
uint32_t RotateColour(uint32_t argb) { return (argb << 8) | (argb >> 24); }
// The bounds of the font table; both users index it only after this test.
bool ValidFont(int size, int zoom) {
    return size >= WorldMapDefaults::SMALL && size <= WorldMapDefaults::LARGE && zoom >= WorldMapDefaults::ZOOM25 &&
           zoom <= WorldMapDefaults::ZOOM100;
}
}  // namespace

WorldMapDefaults::WorldMapDefaults(Packet& packet) {
    DecodeDefaults(packet, "WorldMapDefaults", [&](unsigned int opcode) { return DecodeOne(packet, opcode); });
}

bool WorldMapDefaults::DecodeOne(Packet& packet, unsigned int opcode) {
    switch (opcode) {
        case 1: m_f2pLayerMapId = int32_t(packet.g4()); return true;
        case 2: m_f2pLayerColour = RotateColour(packet.g4()); return true;
        case 3: m_f2pOutlineColour = RotateColour(packet.g4()); return true;
        case 4: m_value4 = packet.g1(); return true;
        case 5: m_value5 = packet.g1(); return true;
        case 6: m_value6 = int32_t(packet.g4()); return true;
        case 7: m_labelSecondColour = RotateColour(packet.g4()); return true;
        default: break;
    }
    // From 100 up the opcode itself names the font slot, as 100 + size + 8 * zoom. Opcode 117
    // leaves 17, which is size 1 and zoom 2, the medium font at 50. Opcode 103 would be size 3,
    // which doesn't exist, and 134 is the highest valid one.
    if (opcode < 100) return false;
    const int a = int(opcode) - 100;
    const int size = a % 8;
    const int zoom = a / 8;
    // The file names a font slot that does not exist: nothing is read for it
    // and the next byte is the next opcode.
    if (!ValidFont(size, zoom)) {
        LOG_WARN("WorldMapDefaults - Unable to process font ID, invalid size (%d) or zoom (%d) provided", size, zoom);
        // Answering true keeps DecodeDefaults from logging the same opcode again as unrecognised.
        return true;
    }
    m_fontIds[size_t(size)][size_t(zoom)] = packet.g2();
    return true;
}

// An invalid size or zoom gives -1, while a valid slot the file never filled gives 0.
int32_t WorldMapDefaults::GetFontID(int size, int zoom) const {
    if (!TVK_VERIFY_MSG(ValidFont(size, zoom),
                        "WorldMapDefaults - Unable to get font ID, invalid size (%d) or zoom (%d) provided", size,
                        zoom)) {
        return -1;
    }
    return m_fontIds[size_t(size)][size_t(zoom)];
}

// ---- Wear positions ----

WearposDefaults::WearposDefaults(Packet& packet) {
    DecodeDefaults(packet, "WearposDefaults", [&](unsigned int opcode) { return DecodeOne(packet, opcode); });
}

bool WearposDefaults::DecodeOne(Packet& packet, unsigned int opcode) {
    switch (opcode) {
        // A repeated opcode 1 replaces the list, so the list and both tallies start over. If
        // values from opcode 7 exist they are resized to match, with added positions set to
        // 0xFFFFFFFF.
        case 1: {
            const uint8_t count = packet.g1();
            m_types.clear();
            m_type0Count = 0;
            m_type2Count = 0;
            for (uint8_t i = 0; i < count && packet.Ok(); ++i) {
                const WearposType type = packet.g1();
                m_types.push_back(type);
                if (type == 0) ++m_type0Count;
                if (type == 2) ++m_type2Count;
            }
            // Values read for an earlier set of positions keep one a position.
            if (!m_values7.empty()) m_values7.resize(m_types.size(), 0xFFFFFFFFu);
            return true;
        }
        case 3: m_replaceHeldLeft = packet.g1(); return true;
        case 4: m_replaceHeldRight = packet.g1(); return true;
        case 5:
        case 6: {
            // Both opcodes have the same layout, a count and then one byte per position, and
            // differ only in the list they replace.
            std::vector<uint32_t>& positions = opcode == 5 ? m_replaceHeldLeftReset : m_replaceHeldRightReset;
            const uint8_t count = packet.g1();
            positions.clear();
            for (uint8_t i = 0; i < count && packet.Ok(); ++i) positions.push_back(packet.g1());
            return true;
        }
        case 7:
            // There is no count in the payload: one byte is read per position known so far, so
            // opcode 1 must come first. With no positions nothing is consumed, and the bytes would
            // be taken as opcodes.
            m_values7.assign(m_types.size(), 0);
            // Stored one higher than meant: 5 becomes 4, and 0 wraps to 0xFFFFFFFF, the same value
            // opcode 1 gives to added positions.
            for (uint32_t& value : m_values7) value = uint32_t(packet.g1()) - 1u;
            return true;
        default: return false;
    }
}

// ---- Minimenu ----

MiniMenuDefaults::MiniMenuDefaults(Packet& packet) {
    DecodeDefaults(packet, "MiniMenuDefaults", [&](unsigned int opcode) { return DecodeOne(packet, opcode); });
}

bool MiniMenuDefaults::DecodeOne(Packet& packet, unsigned int opcode) {
    switch (opcode) {
        case 1:
        case 2:
        case 3:
        // Opcodes 1 to 4 fill slots 0 to 3, and a repeated opcode replaces the slot's event.
        case 4: m_events[opcode - 1] = InputEventFactory::NewInputEventUnpacked(packet); return true;
        case 5:
        case 6:
        case 7: {
            auto event = std::make_unique<KeyHeldInputEvent>(packet);
            // The event reads itself from the packet, so success is known only afterwards. If the
            // data ran out the half-read event is dropped and the slot is null.
            m_keyHeld[opcode - 5] = packet.Ok() ? std::move(event) : nullptr;
            return true;
        }
        case 8:
        case 9:
        // The event is built and thrown away because building it is what moves the packet past its
        // payload.
        case 10: InputEventFactory::NewInputEventUnpacked(packet); return true;
        case 11: m_flag11 = true; return true;
        case 12: m_value12 = int32_t(packet.g4()); return true;
        case 13: m_value13 = int32_t(packet.g4()); return true;
        default: return false;
    }
}

// ---- Map, audio, customisation ----

MapDefaults::MapDefaults(Packet& packet) {
    DecodeDefaults(packet, "MapDefaults", [&](unsigned int opcode) {
        if (opcode == 1) {
            m_defaultEnvironmentMap = packet.g2();
        } else if (opcode == 10) {
            m_defaultWaterType = packet.g2();
        } else {
            // Reports the opcode as unknown with nothing consumed, so the next byte is read as an
            // opcode.
            return false;
        }
        return true;
    });
}

AudioDefaults::AudioDefaults(Packet& packet) {
    DecodeDefaults(packet, "AudioDefaults", [&](unsigned int opcode) {
        if (opcode != 1) return false;
        m_value = int32_t(packet.g4());
        return true;
    });
}

CustomizationDefaults::CustomizationDefaults(Packet& packet) {
    DecodeDefaults(packet, "CustomizationDefaults", [&](unsigned int opcode) {
        if (opcode != 1) return false;
        // The two ids follow each other in one payload, so the order of these reads matters.
        m_titleEnum1 = packet.gSmart2or4s();
        m_titleEnum2 = packet.gSmart2or4s();
        return true;
    });
}

}  // namespace tvk::game
