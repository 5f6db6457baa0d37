/*
 * Expands the client message list into the tables ClientProt declares.
 */
#include "quellmark/torvik3/shared/client_prot.h"

namespace tvk::quellmark::shared {

TVK_QUELLMARK_PROT_TABLES(ClientProt, TVK_QUELLMARK_CLIENT_PROT_LIST, "client")

}  // namespace tvk::quellmark::shared
