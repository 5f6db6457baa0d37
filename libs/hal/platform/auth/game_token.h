#pragma once
// A game token for a token login and the account service's answer that came
// with it. A fresh token is (empty, -2): nothing asked for yet.
#include <cstdint>
#include <string>
#include <utility>

namespace tvk::quellmark::auth {

using AuthSDKTokenResponse = int32_t;
constexpr AuthSDKTokenResponse TOKEN_RESPONSE_NONE = -2;

class GameToken {
public:
    GameToken() = default;
    GameToken(std::string token, AuthSDKTokenResponse status) : m_token(std::move(token)), m_status(status) {}

    const std::string& GetTokenString() const { return m_token; }
    AuthSDKTokenResponse GetStatus() const { return m_status; }
    void Reset(AuthSDKTokenResponse status) {
        m_status = status;
        m_token.clear();
    }

private:
    std::string m_token;
    AuthSDKTokenResponse m_status = TOKEN_RESPONSE_NONE;
};

}  // namespace tvk::quellmark::auth
