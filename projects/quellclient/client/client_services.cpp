// What the client does for the service messages outside the protocol: the
// move to another world and opening a server-sent address.
#include <string>

#include "hal/http/http_request.h"
#include "logger/logger.h"
#include "quellclient/client/client.h"
#include "quellclient/options/device_options.h"
#include "quellclient/titlescreen/game_world.h"
#include "quellclient/titlescreen/title_screen.h"
#include "quellmark/clientlib/app/application_context.h"

namespace tvk::quellmark {

void Client::SetWorldId(int32_t id) {
    m_settings.m_worldId = id;
    if (m_computerSettings.m_deviceOptions) m_computerSettings.m_deviceOptions->SetLastWorldId(id);
}

int32_t Client::GetDefaultWorldId() const { return m_computerSettings.m_deviceOptions ? m_computerSettings.m_deviceOptions->GetDefaultWorldId() : -1; }

void Client::LogoutTransfer(const std::string& host, int32_t worldId, uint32_t flags) {
    GameWorld world;
    world.m_host = host;
    world.m_id = worldId;
    world.m_flags = flags;
    if (world.IsBeta()) world.m_cacheSuffix = BETA_CACHE_DIR_SUFFIX;
    SavePermClientVars();
    SetMainState(STATE_WORLD_HOP);
    m_gameSession.DestroyConnection();
    TitleScreen::SwitchToWorld(world);
}

bool Client::OpenServerURL(const std::string& address) {
    // The server's address is opened only on our own web hosts, and only as
    // a web page: any other scheme or host could start something else on
    // the player's machine.
    const bool web = address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0;
    if (!web || !IsTrustedHost(address)) {
        LOG_WARN("URL_OPEN: dropped an address that is not a web page on a trusted host: %s",
                 http::UrlForLog(address.c_str()).c_str());
        return false;
    }
    shared_ptr<ApplicationContext> context = GetApplicationContext();
    return context != nullptr && context->OpenURL(address, true);
}

}  // namespace tvk::quellmark
