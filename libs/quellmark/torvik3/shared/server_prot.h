#pragma once
// The game server's message types by name, and their length rules as the
// client's table: a fixed payload size, -1 for a one-byte length in front of
// the payload, -2 for a two-byte one. A type of NUM_PROT_IDS or more ends the
// connection.
#include <cstdint>

#include "quellmark/torvik3/shared/server_prot_list.h"

namespace tvk::quellmark::shared {

struct ServerProt {
    using ID = int32_t;

#define TVK_QUELLMARK_SERVER_PROT_ID(id, name, size) static constexpr ID name = id;
    TVK_QUELLMARK_SERVER_PROT_LIST(TVK_QUELLMARK_SERVER_PROT_ID)
#undef TVK_QUELLMARK_SERVER_PROT_ID

    static constexpr int32_t NUM_PROT_IDS = 0
#define TVK_QUELLMARK_SERVER_PROT_COUNT(id, name, size) +1
        TVK_QUELLMARK_SERVER_PROT_LIST(TVK_QUELLMARK_SERVER_PROT_COUNT)
#undef TVK_QUELLMARK_SERVER_PROT_COUNT
        ;
    // Types below this go on the wire in one byte; from it on in two, the
    // first with its top bit set.
    static constexpr int32_t ONE_BYTE_TYPE_LIMIT = 128;
    static const int32_t SIZES[NUM_PROT_IDS];
    // Kept beside the sizes; every entry is empty.
    static const char* const NAMES[NUM_PROT_IDS];
};

}  // namespace tvk::quellmark::shared
