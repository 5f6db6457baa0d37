#include "quellmark/torvik3/shared/client_prot.h"

namespace tvk::quellmark::shared {

namespace {

// The list must hold every type once, in order, for the tables to be indexed
// by type.
constexpr bool ListInTypeOrder() {
    int32_t next = 0;
#define TVK_QUELLMARK_CLIENT_PROT_ORDER(id, name, size) \
    if (id != next++) return false;
    TVK_QUELLMARK_CLIENT_PROT_LIST(TVK_QUELLMARK_CLIENT_PROT_ORDER)
#undef TVK_QUELLMARK_CLIENT_PROT_ORDER
    return next == ClientProt::NUM_PROT_IDS;
}
static_assert(ListInTypeOrder(), "the client message list skips, repeats or reorders a type");

}  // namespace

const int32_t ClientProt::SIZES[NUM_PROT_IDS] = {
#define TVK_QUELLMARK_CLIENT_PROT_SIZE(id, name, size) size,
    TVK_QUELLMARK_CLIENT_PROT_LIST(TVK_QUELLMARK_CLIENT_PROT_SIZE)
#undef TVK_QUELLMARK_CLIENT_PROT_SIZE
};

const char* const ClientProt::NAMES[NUM_PROT_IDS] = {
#define TVK_QUELLMARK_CLIENT_PROT_NAME(id, name, size) "",
    TVK_QUELLMARK_CLIENT_PROT_LIST(TVK_QUELLMARK_CLIENT_PROT_NAME)
#undef TVK_QUELLMARK_CLIENT_PROT_NAME
};

}  // namespace tvk::quellmark::shared
