/*
 * Expands the zone message list into one static ZoneProt definition per entry, stringizing each
 * name.
 */
#include "game/marrow5/network/protocol/zone_prot.h"

namespace tvk {

TVK_DEFINE_PROT_LOOKUP(ZoneProt)

#define TVK_DEFINE_ZONE_PROT(id, name, size) const ZoneProt ZoneProt::name(id, size, #name);
TVK_ZONE_PROT_LIST(TVK_DEFINE_ZONE_PROT)
#undef TVK_DEFINE_ZONE_PROT

}  // namespace tvk
