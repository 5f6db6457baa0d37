/*
 * Starts from a copy of the item's own appearance and colour destinations, then overwrites the
 * parts that the packet's flag byte selects. Sections follow in a fixed order: wear models, head
 * models, recolours, rematerials. Nothing in the packet gives the length of a section, since the
 * item record decides which model pairs are present, so both ends must hold the same record.
 */
#include "game/marrow5/types/obj_type_customisation.h"

#include "logger/logger.h"

namespace tvk::game {

namespace {

enum Flags : uint8_t { WEAR_MODELS = 1, HEAD_MODELS = 2, RECOLOURS = 4, REMATERIALS = 8 };

// A male and a female model, when the item has either.
void ReadPair(Packet& packet, bool itemHas, int32_t& male, int32_t& female) {
    // A position the item lacks takes no bytes in the packet; reading here would shift every later
    // value.
    if (!itemHas) return;
    const int32_t m = packet.gSmart2or4s();
    const int32_t f = packet.gSmart2or4s();
    // Both values are read before either is stored, so a packet ending inside a pair changes
    // neither.
    if (!packet.Ok()) return;
    male = m;
    female = f;
}

// nibbles 4-bit slot numbers, lowest first, 15 for none: one g2 value each.
void ReadDestinations(Packet& packet, uint32_t slots, int nibbles, std::vector<uint16_t>& dest, int32_t item,
                      const char* kind) {
    for (int i = 0; i < nibbles; ++i) {
        // With slots 0xFF20 and four nibbles, the slots are 0, 2, 15 and 15: two values are read,
        // for dest[0] and dest[2].
        const uint32_t slot = (slots >> (4 * i)) & 0xF;
        if (slot == 15) continue;
        // Read before the range check, so that a skipped slot still uses up its value and the next
        // one lines up.
        const uint16_t value = packet.g2();
        if (!packet.Ok()) return;
        if (slot < dest.size()) {
            dest[slot] = value;
        } else {
            LOG_WARN("ObjTypeCustomisation: item %d has %u %s slots, not slot %u; the value is skipped", item,
                     unsigned(dest.size()), kind, slot);
        }
    }
}

}  // namespace

ObjTypeCustomisation::ObjTypeCustomisation(const shared_ptr<ObjType>& item, Packet& packet)
    : m_male(item->GetManAppearance()),
      m_female(item->GetWomanAppearance()),
      m_recolourDest(item->GetRecolourDest()),
      m_rematerialDest(item->GetRematerialDest()) {
    const ObjAppearanceData& man = item->GetManAppearance();
    const ObjAppearanceData& woman = item->GetWomanAppearance();
    const uint8_t flags = packet.g1();
    if (!packet.Ok()) return;
    // Whether a pair follows depends on the item's own models, not on the
    // values just read.
    if (flags & WEAR_MODELS) {
        ReadPair(packet, true, m_male.wearModel1, m_female.wearModel1);
        ReadPair(packet, man.wearModel2 != -1 || woman.wearModel2 != -1, m_male.wearModel2, m_female.wearModel2);
        ReadPair(packet, man.wearModel3 != -1 || woman.wearModel3 != -1, m_male.wearModel3, m_female.wearModel3);
    }
    if (flags & HEAD_MODELS) {
        ReadPair(packet, true, m_male.headModel1, m_female.headModel1);
        ReadPair(packet, man.headModel2 != -1 || woman.headModel2 != -1, m_male.headModel2, m_female.headModel2);
    }
    if (flags & RECOLOURS) {
        const uint16_t slots = packet.g2();
        if (packet.Ok()) ReadDestinations(packet, slots, 4, m_recolourDest, item->GetMyID(), "recolour");
    }
    if (flags & REMATERIALS) {
        const uint8_t slots = packet.g1();
        if (packet.Ok()) ReadDestinations(packet, slots, 2, m_rematerialDest, item->GetMyID(), "rematerial");
    }
    if (!packet.Ok()) LOG_WARN("ObjTypeCustomisation: the packet for item %d is cut short", item->GetMyID());
}

}  // namespace tvk::game
