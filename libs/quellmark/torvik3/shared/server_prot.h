#pragma once
// The game server's message types by name, and their length rules as the
// client's table: a fixed payload size, -1 for a one-byte length in front of
// the payload, -2 for a two-byte one. A type of NUM_PROT_IDS or more ends the
// connection.
#include <cstdint>

#include "quellmark/torvik3/shared/prot_table.h"
#include "quellmark/torvik3/shared/server_prot_list.h"

namespace tvk::quellmark::shared {

struct ServerProt {
    TVK_QUELLMARK_PROT_MEMBERS(TVK_QUELLMARK_SERVER_PROT_LIST)
    // Types below this go on the wire in one byte; from it on in two, the
    // first with its top bit set.
    static constexpr int32_t ONE_BYTE_TYPE_LIMIT = 128;
};

}  // namespace tvk::quellmark::shared
