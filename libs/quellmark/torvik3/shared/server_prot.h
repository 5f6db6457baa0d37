#pragma once
// The game server's message types and their length rules, as the client's
// table: a fixed payload size, -1 for a one-byte length in front of the
// payload, -2 for a two-byte one. A type of NUM_PROT_IDS or more ends the
// connection.
#include <cstdint>

namespace tvk::quellmark::shared {

struct ServerProt {
    using ID = int32_t;
    static constexpr int32_t NUM_PROT_IDS = 123;
    static const int32_t SIZES[NUM_PROT_IDS];
    static const char* const NAMES[NUM_PROT_IDS];
};

}  // namespace tvk::quellmark::shared
