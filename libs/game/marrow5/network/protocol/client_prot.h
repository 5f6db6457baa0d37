#pragma once
// The engine protocol's client messages, one static descriptor each (id,
// payload size, name), found by id through the lookup they register in when
// they are built. The game's own connection has its own message tables; these
// describe the engine library's protocol only.
#include <cstddef>
#include <cstdint>

#include "game/marrow5/network/protocol/client_prot_list.h"
#include "game/marrow5/network/protocol/prot_descriptor.h"
#include "tvl/fixed_vector.h"

namespace tvk {

class ClientProt : public detail::ProtTable<ClientProt, detail::NamedProt, 130> {
public:
    ClientProt(int32_t id, int32_t size, const char* name)
        : ProtTable(this, id, size, name, "ClientProt creation error") {}

    TVK_CLIENT_PROT_LIST(TVK_DECLARE_PROT)

    TVK_DECLARE_PROT_LOOKUP
};

}  // namespace tvk
