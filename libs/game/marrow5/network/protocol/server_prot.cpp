#include "game/marrow5/network/protocol/server_prot.h"

namespace tvk {

// Defined before the descriptors so that it exists when they register.
ServerProt::Lookup ServerProt::m_typeLookup;

ServerProt::ServerProt(int32_t id, int32_t size, const char* name) : HandledProt(id, size, name) {
    detail::RegisterProt(m_typeLookup, id, this, "ServerProt creation error");
}

const ServerProt* ServerProt::GetByID(int32_t id) { return detail::FindProt(m_typeLookup, id); }

#define TVK_DEFINE_SERVER_PROT(id, name, size) const ServerProt ServerProt::name(id, size, #name);
TVK_SERVER_PROT_LIST(TVK_DEFINE_SERVER_PROT)
#undef TVK_DEFINE_SERVER_PROT

}  // namespace tvk
