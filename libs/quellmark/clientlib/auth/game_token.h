#pragma once
// A game token for a token login and the account service's answer that came
// with it. A fresh token is (empty, -2): nothing asked for yet.
#include <string>
#include <utility>

#include "hal/system/auth/auth_types.h"

namespace tvk::quellmark::auth {

using tvk::auth::AuthSDKTokenResponse;

class GameToken : public tvk::auth::GameTokenResult {
public:
    GameToken() = default;
    GameToken(std::string token, AuthSDKTokenResponse status) {
        m_token = std::move(token);
        m_resultCode = status;
    }

    const std::string& GetTokenString() const { return m_token; }
    AuthSDKTokenResponse GetStatus() const { return m_resultCode; }
    // Keeps the status, drops the token.
    void Reset(AuthSDKTokenResponse status) {
        m_resultCode = status;
        m_token.clear();
    }
};

}  // namespace tvk::quellmark::auth
