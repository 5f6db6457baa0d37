#pragma once
// One worn item's override, sent by the server: its male and female wear and
// head models and its recolour and rematerial destinations, starting from the
// item's own and read from a packet. Built once, then only read.
#include <cstdint>
#include <vector>

#include "bytepacking/packet.h"
#include "game/marrow5/types/obj_type.h"
#include "tvl/shared_ptr.h"

namespace tvk::game {

class ObjTypeCustomisation {
public:
    // The packet is outside data: a slot past the item's own destinations
    // is logged and its value skipped, and a packet cut short leaves what it
    // did not reach as the item has it.
    ObjTypeCustomisation(const shared_ptr<ObjType>& item, Packet& packet);

    const ObjAppearanceData& GetAppearance(bool female) const { return female ? m_female : m_male; }
    const ObjAppearanceData& GetManAppearance() const { return m_male; }
    const ObjAppearanceData& GetWomanAppearance() const { return m_female; }
    const std::vector<uint16_t>& GetRecolourDest() const { return m_recolourDest; }
    const std::vector<uint16_t>& GetRematerialDest() const { return m_rematerialDest; }

    bool operator==(const ObjTypeCustomisation& o) const {
        return m_male == o.m_male && m_female == o.m_female && m_recolourDest == o.m_recolourDest &&
               m_rematerialDest == o.m_rematerialDest;
    }

private:
    ObjAppearanceData m_male;
    ObjAppearanceData m_female;
    std::vector<uint16_t> m_recolourDest;
    std::vector<uint16_t> m_rematerialDest;
};

}  // namespace tvk::game
