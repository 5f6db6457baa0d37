/*
 * Builds the client descriptors in list order during static initialisation, each entering the
 * lookup defined here.
 */
#include "game/marrow5/network/protocol/client_prot.h"

namespace tvk {

TVK_DEFINE_PROT_LOOKUP(ClientProt)

#define TVK_DEFINE_CLIENT_PROT(id, name, size) const ClientProt ClientProt::name(id, size, #name);
TVK_CLIENT_PROT_LIST(TVK_DEFINE_CLIENT_PROT)
#undef TVK_DEFINE_CLIENT_PROT

}  // namespace tvk
