/*
 * Runs a web sign-in as a small state machine that MainLogic advances: idle, waiting for the login
 * codes, waiting for the confirmation. The Decode methods go back to idle before they start a
 * follow-up request, because the Request methods log an error from any other state. One request
 * object is held at a time and replaced for each step. The outcome is left in the game token
 * result; being idle again says only that the flow is over, not how it ended.
 */
#include "hal/system/auth/federated_login_handler.h"

#include <json/value.h>

#include <chrono>

#include "constants/constants.h"
#include "hal/http/http_headers.h"
#include "hal/http/json_response.h"
#include "hal/platform/web.h"
#include "logger/logger.h"

namespace tvk::auth {

namespace {

// A steady clock does not follow changes of the system time, so setting the clock can neither
// stretch nor cut the poll interval.
int64_t SteadyMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A reply that is not an object, a missing member and a member of another type all give an empty
// string: {"loginCode": 5} reads as "". The object test comes first because jsoncpp rejects a
// lookup by name on an array, string or number.
std::string StringMember(const Json::Value& reply, const char* name) {
    if (!reply.isObject()) return {};
    const Json::Value& value = reply[name];
    return value.isString() ? value.asString() : std::string();
}

}  // namespace

// The language name is looked up once, so a handler keeps the same sign-in page language for its
// whole life.
FederatedLoginHandler::FederatedLoginHandler(const std::string& baseUrl, int languageId)
    : m_baseUrl(baseUrl), m_languageName(Language::GetByID(unsigned(languageId)).name), m_clock(&SteadyMilliseconds) {}

FederatedLoginHandler::~FederatedLoginHandler() {
    if (m_request) m_request->Abort();
}

void FederatedLoginHandler::SetClock(Clock clock) { m_clock = clock != nullptr ? clock : &SteadyMilliseconds; }

int FederatedLoginHandler::AttemptAuthenticationUsingSocialNetworkFederated(SocialLoginPartners partner,
                                                                            AuthAccountHint) {
    // Stored before the partner is checked; it is read again only when the login codes arrive and
    // the page's address is built.
    m_partner = partner;
    if (partner != GOOGLE && partner != APPLE) return 1;
    RequestUniqueLoginURLCode();
    return 2;
}

std::string FederatedLoginHandler::GetSocialEndPoint(SocialLoginPartners partner) {
    if (partner == APPLE) return "apple/v1/social/login/";
    if (partner == GOOGLE) return "google/v1/social/login/";
    LOG_ERROR("No web sign-in page for partner %i", static_cast<int>(partner));
    return {};
}

void FederatedLoginHandler::SetFederatedTokenPairCredentials(const std::string& loginCode,
                                                             const std::string& pollingCode) {
    m_tokenPair.m_loginCode = loginCode;
    m_tokenPair.m_pollingCode = pollingCode;
}

void FederatedLoginHandler::SetGameTokenCredentials(const std::string& token, AuthSDKTokenResponse code) {
    m_gameToken.m_token = token;
    m_gameToken.m_resultCode = code;
}

// Touches neither the codes nor the game token, so a result set just before the reset stays
// readable. The aborted request object stays held until NewRequest replaces it.
void FederatedLoginHandler::ResetRequestState() {
    m_state = FEDERATED_LOGIN_IDLE;
    if (m_request) m_request->Abort();
}

http::HTTPRequest& FederatedLoginHandler::NewRequest() {
    if (m_request) m_request->Abort();
    m_request = std::make_unique<http::HTTPRequest>();
    http::ConfigureBasicHeader(*m_request, "application/x-www-form-urlencoded", "application/json");
    return *m_request;
}

// One branch at most runs per tick: when the first decoder starts the polling, the confirmation is
// looked at from the next tick on.
void FederatedLoginHandler::MainLogic() {
    if (m_state == WAITING_FEDERATED_UNIQUE_LOGIN_CODE_URL) {
        DecodeUniqueLoginURLCodeRequest();
    } else if (m_state == WAITING_FEDERATED_LOGIN_CONFIRMATION) {
        DecodeFederatedLoginConfirmation();
    }
}

void FederatedLoginHandler::RequestUniqueLoginURLCode() {
    // The check only logs. A call made while a request is running still goes ahead, and NewRequest
    // aborts the running one.
    if (m_state != FEDERATED_LOGIN_IDLE)
        LOG_ERROR("Error - Tried to request login confirmation while not in FEDERATED_LOGIN_IDLE state. Current "
                  "request status: %i",
                  static_cast<int>(m_state));
    const std::string url = m_baseUrl + "pts/v1/initiate/";
    NewRequest();
    LOG_DEBUG("Requesting federated login via: %s", url.c_str());
    m_request->Get(url);
    m_state = WAITING_FEDERATED_UNIQUE_LOGIN_CODE_URL;
}

void FederatedLoginHandler::DecodeUniqueLoginURLCodeRequest() {
    if (m_state != WAITING_FEDERATED_UNIQUE_LOGIN_CODE_URL)
        LOG_ERROR("Error - tried to decode unique login URL while not in correct state");
    if (!m_request || !m_request->IsRequestComplete()) return;
    const int status = static_cast<int>(m_request->GetResponseCode());
    LOG_DEBUG("%s : Response: %i ", "DecodeUniqueLoginURLCodeRequest", status);
    if (status != 200) {
        SetFederatedTokenPairCredentials({}, {});
        SetGameTokenCredentials({}, SERVICE_NOT_FOUND);
        ResetRequestState();
        return;
    }
    Json::Value reply;
    http::DecodeJSONResponseFromArray(reply, m_request->GetData());
    SetFederatedTokenPairCredentials(StringMember(reply, "loginCode"), StringMember(reply, "pollingCode"));
    // With the language English and the code login-1, Google's page is the base URL followed by
    // "google/v1/social/login/English?loginCode=login-1".
    const std::string page = m_baseUrl + GetSocialEndPoint(m_partner) + m_languageName +
                             "?loginCode=" + m_tokenPair.m_loginCode;
    LOG_DEBUG("Opening the partner's sign-in page");
    Web::OpenURLOverlaid(page);
    // The reset must come before the confirmation request, which logs an error unless the state is
    // idle.
    ResetRequestState();
    RequestFederatedLoginConfirmation();
}

void FederatedLoginHandler::RequestFederatedLoginConfirmation() {
    if (m_state != FEDERATED_LOGIN_IDLE)
        LOG_ERROR("Error - Tried to request login confirmation while not in FEDERATED_LOGIN_IDLE state. Current "
                  "request status: %i",
                  static_cast<int>(m_state));
    NewRequest();
    LOG_DEBUG("Requesting the confirmation of the partner's sign-in");
    // The polling code is a login secret: the log names the poll without it.
    m_request->SetAddressForLog(m_baseUrl + "pts/v1/poll/");
    m_request->Get(m_baseUrl + "pts/v1/poll/" + m_tokenPair.m_pollingCode);
    m_state = WAITING_FEDERATED_LOGIN_CONFIRMATION;
}

void FederatedLoginHandler::DecodeFederatedLoginConfirmation() {
    // This holds back the reading of a reply, and since the next poll is sent only from the 202
    // case below, it spaces the polls too. m_lastPollTime starts at 0, so the first reply is read
    // as soon as it is in, once the clock stands at 2000 or more. After a 202 read at 1000000, the
    // next reply waits until 1002000.
    if (Now() < m_lastPollTime + m_pollInterval) return;
    if (!m_request || !m_request->IsRequestComplete()) return;
    const int status = static_cast<int>(m_request->GetResponseCode());
    LOG_DEBUG("%s : Response: %i ", "DecodeFederatedLoginConfirmation", status);
    switch (status) {
        // The login and polling codes are kept on success; every other final status clears them.
        case 200: {
            Json::Value reply;
            http::DecodeJSONResponseFromArray(reply, m_request->GetData());
            SetGameTokenCredentials(StringMember(reply, "otlToken"), SUCCESS);
            ResetRequestState();
            break;
        }
        case 202:
            // Not confirmed yet: ask again, and look at that reply no sooner
            // than the interval from now.
            m_lastPollTime = Now();
            ResetRequestState();
            RequestFederatedLoginConfirmation();
            break;
        case 401:
            SetFederatedTokenPairCredentials({}, {});
            SetGameTokenCredentials({}, SIGN_IN_NOT_AUTHORISED);
            ResetRequestState();
            break;
        case 403:
            LOG_WARN("Invalid Login! - Implies bad credentials, or credentials have expired on the remote server");
            SetFederatedTokenPairCredentials({}, {});
            SetGameTokenCredentials({}, NOT_AUTHORISED);
            ResetRequestState();
            break;
        default:
            SetFederatedTokenPairCredentials({}, {});
            SetGameTokenCredentials({}, SERVICE_NOT_FOUND);
            // The polling code is part of the path: the address is logged
            // without it.
            LOG_ERROR("Error:(%i) while connecting to : %s", m_request->GetErrorCode(),
                      (m_baseUrl + "pts/v1/poll/").c_str());
            ResetRequestState();
            break;
    }
}

}  // namespace tvk::auth
