#include "game/marrow5/network/protocol/client_prot.h"

namespace tvk {

// Defined before the descriptors so that it exists when they register.
ClientProt::Lookup ClientProt::m_typeLookup;

ClientProt::ClientProt(int32_t id, int32_t size, const char* name) : NamedProt(id, size, name) {
    detail::RegisterProt(m_typeLookup, id, this, "ClientProt creation error");
}

const ClientProt* ClientProt::GetByID(int32_t id) { return detail::FindProt(m_typeLookup, id); }

#define TVK_DEFINE_CLIENT_PROT(id, name, size) const ClientProt ClientProt::name(id, size, #name);
TVK_CLIENT_PROT_LIST(TVK_DEFINE_CLIENT_PROT)
#undef TVK_DEFINE_CLIENT_PROT

}  // namespace tvk
