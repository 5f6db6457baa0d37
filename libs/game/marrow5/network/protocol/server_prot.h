#pragma once
// The engine protocol's server messages, one static descriptor each (id,
// payload size, name and a handler slot), found by id through the lookup they
// register in when they are built. The game's own connection has its own
// message tables; these describe the engine library's protocol only, and no
// handler is installed in them.
#include <cstddef>
#include <cstdint>

#include "game/marrow5/network/protocol/prot_descriptor.h"
#include "game/marrow5/network/protocol/server_prot_list.h"
#include "tvl/fixed_vector.h"

namespace tvk {

class ServerProt : public detail::ProtTable<ServerProt, detail::HandledProt, 200> {
public:
    ServerProt(int32_t id, int32_t size, const char* name)
        : ProtTable(this, id, size, name, "ServerProt creation error") {}

    TVK_SERVER_PROT_LIST(TVK_DECLARE_PROT)

    TVK_DECLARE_PROT_LOOKUP
};

}  // namespace tvk
