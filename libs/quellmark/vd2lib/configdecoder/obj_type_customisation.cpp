/*
 * Builds the colour and texture lists that stand in for a worn object's own. Unpack starts from
 * the record's destinations and lets the packet replace single entries, so an entry the packet
 * does not name keeps the object's value.
 */
#include "quellmark/vd2lib/configdecoder/obj_type_customisation.h"

#include "quellmark/vd2lib/configdecoder/obj_type.h"

namespace tvk::quellmark::configdecoder {

namespace {

constexpr uint32_t kNoSlot = 15;
constexpr size_t kOverridable = 2;

// Slots 2 to 14 name no entry of the two: their value is read and dropped.
void UnpackSlots(GamePacket& packet, Array<int16_t>& dest) {
    const uint32_t slots = packet.g1();
    if (!packet.Ok()) return;
    const bool store = dest.size() == kOverridable;
    // The low 4 bits are the first slot: 0xF1 changes entry 1 and has no second value.
    for (const uint32_t slot : {slots & 15u, slots >> 4}) {
        if (slot == kNoSlot) continue;
        // Read even when it will not be stored, or the next value would be taken from the wrong
        // bytes.
        const int16_t value = static_cast<int16_t>(packet.g2());
        if (packet.Ok() && store && slot < kOverridable) dest[slot] = value;
    }
}

}  // namespace

ObjTypeCustomisation::ObjTypeCustomisation(int objId) : ObjTypeCustomisation(ObjType::List(objId)) {}

ObjTypeCustomisation::ObjTypeCustomisation(const shared_ptr<ObjType>& obj) {
    if (obj->CanBeRecoloured()) m_recolDest = obj->m_recolDest;
    if (obj->CanBeRetextured()) m_retexDest = obj->m_retexDest;
}

shared_ptr<ObjTypeCustomisation> ObjTypeCustomisation::Unpack(int objId, GamePacket& packet) {
    const uint32_t flags = packet.g1();
    shared_ptr<ObjTypeCustomisation> custom = make_shared<ObjTypeCustomisation>(objId);
    if (!packet.Ok()) return custom;
    if (flags & 1) UnpackSlots(packet, custom->m_recolDest);
    if (flags & 2) UnpackSlots(packet, custom->m_retexDest);
    return custom;
}

}  // namespace tvk::quellmark::configdecoder
