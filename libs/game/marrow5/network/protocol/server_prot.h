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

class ServerProt : public detail::HandledProt {
public:
    static constexpr size_t LOOKUP_CAPACITY = 200;
    using Lookup = fixed_vector<const ServerProt*, LOOKUP_CAPACITY>;

    // Registers itself: `id` must be the number of descriptors already built.
    ServerProt(int32_t id, int32_t size, const char* name);

    static const Lookup& GetLookup() { return m_typeLookup; }
    // Null for an id no descriptor has.
    static const ServerProt* GetByID(int32_t id);

#define TVK_DECLARE_SERVER_PROT(id, name, size) static const ServerProt name;
    TVK_SERVER_PROT_LIST(TVK_DECLARE_SERVER_PROT)
#undef TVK_DECLARE_SERVER_PROT

private:
    static Lookup m_typeLookup;
};

}  // namespace tvk
