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

class ClientProt : public detail::NamedProt {
public:
    static constexpr size_t LOOKUP_CAPACITY = 130;
    using Lookup = fixed_vector<const ClientProt*, LOOKUP_CAPACITY>;

    // Registers itself: `id` must be the number of descriptors already built.
    ClientProt(int32_t id, int32_t size, const char* name);

    static const Lookup& GetLookup() { return m_typeLookup; }
    // Null for an id no descriptor has.
    static const ClientProt* GetByID(int32_t id);

#define TVK_DECLARE_CLIENT_PROT(id, name, size) static const ClientProt name;
    TVK_CLIENT_PROT_LIST(TVK_DECLARE_CLIENT_PROT)
#undef TVK_DECLARE_CLIENT_PROT

private:
    static Lookup m_typeLookup;
};

}  // namespace tvk
