#pragma once
// The auth library facade: free functions over the one web client, made at
// start-up by Init (the desktop wrapper's constructor) and driven by
// MainLogic once a tick. Logic thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "hal/system/auth/auth_web.h"

namespace tvk::auth {

// The one web client. Made empty before main; Init replaces it.
extern std::unique_ptr<AuthWeb> m_authWeb;

// The fifth to eighth strings are not used by the web client.
void Init(const std::string& clientId, const std::string& scope, const std::string& redirectTarget,
          const std::string& baseUrl, const std::string& a5, const std::string& a6, const std::string& a7,
          const std::string& a8, const std::string& clientSecret);
void MainLogic();
// With game-session credentials the session's request, else the OAuth2 one
// (its access token checked or refreshed first as needed).
void RequestGameToken();
void SetOAuth2Credentials(const std::string& access, const std::string& refresh, uint64_t expiry);
void SetGameSessionCredentials(const std::string& sessionId, const std::string& accountId);
bool IsUserAuthenticated();
AuthSDKTokenResponse GetResultCode();
std::string GetToken();
void RevokeStoredCredentials();
void ResetRequestState();
void InvalidateRefreshToken();
void SetOAuthAccessTokenExpiryTime(uint64_t expiry);
uint64_t GetOAuthAccessTokenExpiryTime();
bool IsOAuth2RequestInProcess();
void ConfigureOAuth2Tokens(const std::string& grantType, const std::string& token, const std::string& redirTo,
                           const std::string& sig);

}  // namespace tvk::auth
