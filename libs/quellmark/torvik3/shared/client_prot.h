#pragma once
// The client's message types by name, and their length rules: a fixed payload
// size, -1 for a one-byte length in front of the payload, -2 for a two-byte
// one.
#include <cstdint>

#include "quellmark/torvik3/shared/client_prot_list.h"
#include "quellmark/torvik3/shared/prot_table.h"

namespace tvk::quellmark::shared {

struct ClientProt {
    TVK_QUELLMARK_PROT_MEMBERS(TVK_QUELLMARK_CLIENT_PROT_LIST)
};

}  // namespace tvk::quellmark::shared
