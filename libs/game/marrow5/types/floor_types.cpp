/*
 * Decodes underlay and overlay floor records, one opcode per call, into fields whose defaults
 * stand for opcodes that are absent. Overlay colours pass through a conversion that lowers their
 * lightness and packs them as RGBA, with one key colour mapped to fully transparent. An unknown
 * opcode is logged and rejected.
 */
#include "game/marrow5/types/floor_types.h"

#include "math/colour/marrow_colour.h"

namespace tvk::game {

namespace {
int32_t MaterialOrNone(uint16_t id) { return id == 0xFFFF ? -1 : int32_t(id); }
// Magenta, 0xFF00FF, becomes 0, whose alpha byte is 0; other colours leave with alpha 0xFF.
uint32_t OverlayColour(uint32_t rgb) { return rgb == 0xFF00FF ? 0 : FloorOverlayType::ColourFudge(rgb); }
}  // namespace

const DataStatus* FloorUnderlayType::DecodeType(Packet& packet, unsigned int opcode) {
    switch (opcode) {
        // The three bytes are read all the same, so that the next opcode starts in the right
        // place.
        case 1: packet.g3(); break;  // a colour this engine does not keep
        case 2: m_materialId = MaterialOrNone(packet.g2()); break;
        // The stored unit is 1/128: 128 gives 1.0 and 64 gives 0.5.
        case 3: m_textureScale = float(packet.g2()) * 0.0078125f; break;
        case 4: m_flag4 = false; break;
        case 5: break;
        default: LOG_ERROR("Unrecognised .flu config code: %u", opcode);
            return RejectOpcode();
    }
    return &DataStatus::READY;
}

uint32_t FloorOverlayType::ColourFudge(uint32_t rgb) {
    const uint16_t hsl = math::MarrowColour::RGBToHSL(rgb);
    // The low seven bits are lightness, 0 to 127, so 127 becomes 74 and 64 becomes 37; the upper
    // nine bits are kept.
    const uint16_t lightness = uint16_t((hsl & 0x7F) * 74 / 127);
    const uint32_t c = math::MarrowColour::HSLToRGB(uint16_t((hsl & ~0x7F) | lightness));
    return (c << 8) | 0xFF;
}

const DataStatus* FloorOverlayType::DecodeType(Packet& packet, unsigned int opcode) {
    switch (opcode) {
        case 1: m_rgba = OverlayColour(packet.g3()); break;
        case 2: m_materialId = packet.g1(); break;
        case 3: m_materialId = MaterialOrNone(packet.g2()); break;
        case 5:
        case 8: break;
        case 7: m_secondaryRgba = OverlayColour(packet.g3()); break;
        case 9: m_textureScale = float(packet.g2()) * 0.0078125f; break;
        case 10: m_flag10 = false; break;
        case 11: m_priority = packet.g1(); break;
        case 12: m_smoothEdges = true; break;
        case 13: m_value13 = int32_t(packet.g3()); break;
        case 14: m_value14 = packet.g1() * 4; break;
        case 16: m_value16 = packet.g1(); break;
        case 20: m_value20 = packet.g2(); break;
        case 21: m_flag21 = packet.g1() != 0; break;
        case 22: m_value22 = packet.g2(); break;
        default: LOG_ERROR("Unrecognised .flo config code: %u", opcode);
            return RejectOpcode();
    }
    return &DataStatus::READY;
}

}  // namespace tvk::game
