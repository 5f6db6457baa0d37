#pragma once
// What the server's and the client's message tables are both built of, from
// a list `LIST(X)` of rows X(type, name, payload size) in type order: a
// constant a type, their count, and the size and name tables indexed by
// type (every name kept empty), with a check at build time that the list
// holds every type once and in order.
#include <cstdint>
#include <initializer_list>

namespace tvk::quellmark::shared::detail {

constexpr bool InTypeOrder(std::initializer_list<int32_t> types) {
    int32_t next = 0;
    for (const int32_t type : types)
        if (type != next++) return false;
    return true;
}

}  // namespace tvk::quellmark::shared::detail

#define TVK_QUELLMARK_PROT_ID(id, name, size) static constexpr ID name = id;
#define TVK_QUELLMARK_PROT_COUNT(id, name, size) +1
#define TVK_QUELLMARK_PROT_TYPE(id, name, size) id,
#define TVK_QUELLMARK_PROT_SIZE(id, name, size) size,
#define TVK_QUELLMARK_PROT_NAME(id, name, size) "",

// The table's members, inside its struct.
#define TVK_QUELLMARK_PROT_MEMBERS(LIST)                                        \
    using ID = int32_t;                                                         \
    LIST(TVK_QUELLMARK_PROT_ID)                                                 \
    static constexpr int32_t NUM_PROT_IDS = 0 LIST(TVK_QUELLMARK_PROT_COUNT);  \
    static const int32_t SIZES[NUM_PROT_IDS];                                   \
    /* Kept beside the sizes; every entry is empty. */                          \
    static const char* const NAMES[NUM_PROT_IDS];

// The table's definitions, in its namespace.
#define TVK_QUELLMARK_PROT_TABLES(Prot, LIST, what)                                              \
    static_assert(detail::InTypeOrder({LIST(TVK_QUELLMARK_PROT_TYPE)}),                           \
                  "the " what " message list skips, repeats or reorders a type");                \
    const int32_t Prot::SIZES[NUM_PROT_IDS] = {LIST(TVK_QUELLMARK_PROT_SIZE)};                     \
    const char* const Prot::NAMES[NUM_PROT_IDS] = {LIST(TVK_QUELLMARK_PROT_NAME)};
