#pragma once
// What the title screen reaches through the running client: its platform
// context, account-service library, login manager and device options, each
// null while there is no client (or it has none yet).
#include "quellclient/client/client.h"
#include "quellmark/clientlib/app/application_context.h"
#include "quellmark/vd2lib/constants/text.h"

namespace tvk::quellmark::titlescreen {

inline Client* TheClient() { return Client::Instance(); }

inline ApplicationContext* Context() {
    Client* client = TheClient();
    return client != nullptr ? client->GetApplicationContext().get() : nullptr;
}

inline auth::AuthLibWrapper* AuthLibrary() {
    ApplicationContext* context = Context();
    return context != nullptr ? context->GetAuthLibWrapper() : nullptr;
}

inline LoginManager* Manager() {
    Client* client = TheClient();
    return client != nullptr ? client->GetLoginAttempt().GetLoginManager() : nullptr;
}

inline option::DeviceOptions* Options() {
    Client* client = TheClient();
    return client != nullptr ? client->GetComputerSettings().GetDeviceOptions() : nullptr;
}

inline void ShowLines(const constants::text::TextTriple& lines) { TitleScreen::LoginMes(lines.a, lines.b, lines.c); }

}  // namespace tvk::quellmark::titlescreen
