#pragma once
// The client's message types and their length rules: a fixed payload size, -1
// for a one-byte length in front of the payload, -2 for a two-byte one.
#include <cstdint>

namespace tvk::quellmark::shared {

struct ClientProt {
    using ID = int32_t;
    static constexpr int32_t NUM_PROT_IDS = 98;
    static const int32_t SIZES[NUM_PROT_IDS];
    static const char* const NAMES[NUM_PROT_IDS];
};

}  // namespace tvk::quellmark::shared
