#include "quellclient/messages/service_messages.h"

#include <string>

#include "hal/http/http_request.h"
#include "logger/logger.h"
#include "quellclient/client/client.h"
#include "quellmark/clientlib/app/application_context.h"

namespace tvk::quellmark::messages {

using core::SuperPacket;

namespace {

// Opens an address the server sent in the system browser, only when it is
// http or https on a trusted host; anything else is logged and dropped.
bool OpenServerURL(Client& client, const std::string& address) {
    // The server's address is opened only on our own web hosts, and only as
    // a web page: any other scheme or host could start something else on
    // the player's machine.
    const bool web = address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0;
    if (!web || !Client::IsTrustedHost(address)) {
        LOG_WARN("URL_OPEN: dropped an address that is not a web page on a trusted host: %s",
                 http::UrlForLog(address.c_str()).c_str());
        return false;
    }
    shared_ptr<ApplicationContext> context = client.GetApplicationContext();
    return context != nullptr && context->OpenURL(address, true);
}

}  // namespace

bool OnUrlOpen(Client& client, SuperPacket& p) {
    const std::string address = p.gStringCP1252ToUTF8(false);
    if (!p.Ok()) return false;
    OpenServerURL(client, address);
    return true;
}

bool OnUpdateUid192(Client& client, SuperPacket& p) {
    p.SetPos(PackedUID::UID_PACKED_SIZE + 4);
    if (!p.Ok()) return false;
    if (!p.CheckCrc()) return true;
    client.GetPackedUID().StoreNewPackedUID(p.GetDataPtr(), size_t(p.GetSize()), 0);
    return true;
}

bool OnServerTickEnd(Client& client, SuperPacket&) {
    client.GetServerValues().CountServerTick();
    return true;
}

bool OnMinimapToggle(Client& client, SuperPacket& p) {
    const int32_t state = p.g1();
    if (!p.Ok()) return false;
    client.GetServerValues().SetMinimapToggle(state);
    return true;
}

bool OnSiteSettings(Client&, SuperPacket& p) {
    const std::string setting = p.gStringCP1252ToUTF8(false);
    if (!p.Ok()) return false;
    LOG_WARN("unimplemented message SITE_SETTINGS. Dumped setting [%s]", setting.c_str());
    return true;
}

bool OnHeatmapEnabled(Client&, SuperPacket&) {
    LOG_WARN("Unimplemented Serverprot SET_HEATMAP_ENABLED");
    return true;
}

bool OnReflectionChecker(Client&, SuperPacket&) {
    LOG_WARN("Unimplemented Serverprot REFLECTION_CHECKER");
    return true;
}

}  // namespace tvk::quellmark::messages
