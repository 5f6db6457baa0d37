/*
 * Defines the server's size and name tables from its message list.
 */
#include "quellmark/torvik3/shared/server_prot.h"

namespace tvk::quellmark::shared {

TVK_QUELLMARK_PROT_TABLES(ServerProt, TVK_QUELLMARK_SERVER_PROT_LIST, "server")

}  // namespace tvk::quellmark::shared
