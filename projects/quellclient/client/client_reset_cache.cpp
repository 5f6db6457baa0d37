#include "quellclient/client/client.h"
#include "quellmark/vd2lib/configdecoder/classic_cache_reset.h"

namespace tvk::quellmark {

void Client::ResetCache() { configdecoder::ResetClientCaches(); }

}  // namespace tvk::quellmark
