#pragma once
// The client's message types by name, and their length rules: a fixed payload
// size, -1 for a one-byte length in front of the payload, -2 for a two-byte
// one.
#include <cstdint>

#include "quellmark/torvik3/shared/client_prot_list.h"

namespace tvk::quellmark::shared {

struct ClientProt {
    using ID = int32_t;

#define TVK_QUELLMARK_CLIENT_PROT_ID(id, name, size) static constexpr ID name = id;
    TVK_QUELLMARK_CLIENT_PROT_LIST(TVK_QUELLMARK_CLIENT_PROT_ID)
#undef TVK_QUELLMARK_CLIENT_PROT_ID

    static constexpr int32_t NUM_PROT_IDS = 0
#define TVK_QUELLMARK_CLIENT_PROT_COUNT(id, name, size) +1
        TVK_QUELLMARK_CLIENT_PROT_LIST(TVK_QUELLMARK_CLIENT_PROT_COUNT)
#undef TVK_QUELLMARK_CLIENT_PROT_COUNT
        ;
    static const int32_t SIZES[NUM_PROT_IDS];
    // Kept beside the sizes; every entry is empty.
    static const char* const NAMES[NUM_PROT_IDS];
};

}  // namespace tvk::quellmark::shared
