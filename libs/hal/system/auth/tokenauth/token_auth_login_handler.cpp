#include "hal/system/auth/tokenauth/token_auth_login_handler.h"

#include "hal/platform/steam.h"

namespace tvk::auth {

bool TokenAuthLoginHandler::IsSteamTwoFactorAuthEnabled() const {
    if (!m_steam) return false;
    const std::unique_ptr<SteamAuth>& module = m_steam->GetSteamAuthModule();
    return module ? module->IsTwoFactorAuthEnabled() : false;
}

}  // namespace tvk::auth
