#include "quellclient/client/client.h"
#include "quellmark/vd2lib/configdecoder/classic_cache_reset.h"
#include "quellmark/vd2lib/configdecoder/if_type.h"

namespace tvk::quellmark {

// The config types first; interface components come last.
void Client::ResetCache() {
    configdecoder::ResetClientCaches();
    vd2lib::IfType::ResetCache();
}

}  // namespace tvk::quellmark
