#include "game/marrow5/network/protocol/zone_prot.h"

namespace tvk {

// Defined before the descriptors so that it exists when they register.
ZoneProt::Lookup ZoneProt::m_typeLookup;

ZoneProt::ZoneProt(int32_t id, int32_t size, const char* name) : HandledProt(id, size, name) {
    detail::RegisterProt(m_typeLookup, id, this, "ZoneProt creation error");
}

const ZoneProt* ZoneProt::GetByID(int32_t id) { return detail::FindProt(m_typeLookup, id); }

#define TVK_DEFINE_ZONE_PROT(id, name, size) const ZoneProt ZoneProt::name(id, size, #name);
TVK_ZONE_PROT_LIST(TVK_DEFINE_ZONE_PROT)
#undef TVK_DEFINE_ZONE_PROT

}  // namespace tvk
