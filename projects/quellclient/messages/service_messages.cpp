#include "quellclient/messages/service_messages.h"

#include <string>

#include "logger/logger.h"
#include "quellclient/client/client.h"

namespace tvk::quellmark::messages {

using core::SuperPacket;

bool OnUrlOpen(Client& client, SuperPacket& p) {
    const std::string address = p.gStringCP1252ToUTF8(false);
    if (!p.Ok()) return false;
    client.OpenServerURL(address);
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
