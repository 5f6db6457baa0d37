/*
 * Builds the server descriptors in list order during static initialisation, each entering the
 * lookup defined here.
 */
#include "game/marrow5/network/protocol/server_prot.h"

namespace tvk {

TVK_DEFINE_PROT_LOOKUP(ServerProt)

#define TVK_DEFINE_SERVER_PROT(id, name, size) const ServerProt ServerProt::name(id, size, #name);
TVK_SERVER_PROT_LIST(TVK_DEFINE_SERVER_PROT)
#undef TVK_DEFINE_SERVER_PROT

}  // namespace tvk
