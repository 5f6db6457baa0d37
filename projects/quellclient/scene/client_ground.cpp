// The ground under the client's entities, read from the map builder's heights.
#include "quellclient/client/client.h"
#include "quellmark/torvik3/clientbuild/client_build.h"

namespace tvk::quellmark {

int32_t Client::GetAvH(int32_t x, int32_t z, int32_t level) const { return ClientBuild::GetAvH(x, z, level); }

}  // namespace tvk::quellmark
