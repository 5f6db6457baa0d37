// What a changed player variable does on the client object. Logic thread only.
#include "quellclient/client/client.h"

namespace tvk::quellmark {

void Client::ClientVar(int32_t) { LegacyUpdated(); }

}  // namespace tvk::quellmark
