/*
 * Runs a store sign-in as a state machine around m_state, which Init starts and each tick of
 * MainLogic moves on. InitiateLoginRequest creates the one HTTP request in m_request, and
 * HandleLoginRequestResponse turns its reply into a held code, a failure state or a link page. A
 * link page closed in the store's overlay leads back to the ticket stage, while one opened in an
 * external browser leaves the machine at rest. The store layer and its modules may be missing, so
 * they are looked up and tested for null at each use.
 */
#include "hal/system/auth/tokenauth/token_auth_login_handler.h"

#include <json/value.h>
#include <json/writer.h>

#include "constants/constants.h"
#include "core/assert.h"
#include "hal/http/http_headers.h"
#include "hal/http/json_response.h"
#include "hal/http/url_origin.h"
#include "hal/platform/steam.h"
#include "hal/platform/web.h"
#include "logger/logger.h"

namespace tvk::auth {

namespace {

constexpr const char* JSON = "application/json";

// The length comes from the vector, so the bytes need no closing zero and an empty body gives an
// empty string.
std::string BodyText(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace

// The address is copied, but the store is held as a reference to the owner's unique_ptr, so a
// change of that pointer is seen at the next use.
TokenAuthLoginHandler::TokenAuthLoginHandler(std::unique_ptr<tvk::Steam>& store, const std::string& baseUrl,
                                             int languageId)
    : m_baseUrl(baseUrl), m_languageName(Language::GetByID(unsigned(languageId)).name), m_steam(store) {}

TokenAuthLoginHandler::~TokenAuthLoginHandler() {
    // A reply still awaited is of no use to anybody now.
    if (m_request) m_request->Abort();
}

void TokenAuthLoginHandler::Init(AuthAccountHint hint, SocialLoginPartners partner) {
    // Leaves before anything is touched, so a refused partner does not disturb a sign-in already
    // under way.
    if (partner != STEAM) {
        LOG_ERROR("Error - Only 'Steam' is a supported provider using this flow, currently.");
        return;
    }
    // The state has to be set after this call, which puts it back to idle. A code left from an
    // earlier sign-in is cleared separately, as the reset does not touch it.
    ResetRequestState();
    m_currentGameToken.clear();
    m_accountHint = hint;
    m_partner = partner;
    m_state = LOGIN_WAITING_PREREQUISITE;
}

void TokenAuthLoginHandler::ResetRequestState() {
    m_state = TOKEN_AUTH_IDLE;
    // The aborted request object is kept; InitiateLoginRequest replaces it with a new one.
    if (m_request) m_request->Abort();
}

const char* TokenAuthLoginHandler::GetLoginHint() const {
    // The class has string constants with the same names as the enum values, and inside its
    // methods those hide the enum. The case labels are therefore qualified, while the returned
    // names are the strings.
    switch (m_accountHint) {
        case tvk::auth::ACCOUNT_HINT_CHECK: return ACCOUNT_HINT_CHECK;
        case tvk::auth::ACCOUNT_HINT_NEW: return ACCOUNT_HINT_NEW;
        case tvk::auth::ACCOUNT_HINT_EXISTING: return ACCOUNT_HINT_EXISTING;
    }
    TVK_VERIFY_MSG(false, "Error: Account hint not for: %d", static_cast<int>(m_accountHint));
    return ACCOUNT_HINT_CHECK;
}

std::string TokenAuthLoginHandler::GetToken() {
    if (m_currentGameToken.empty())
        LOG_ERROR("Error - Tried to fetch an empty game token! (Current state: %i)", static_cast<int>(m_state));
    std::string code;
    // The swap empties the member, so a second call returns an empty string and logs the error.
    // The state goes back to idle in either case.
    code.swap(m_currentGameToken);
    m_state = TOKEN_AUTH_IDLE;
    return code;
}

bool TokenAuthLoginHandler::IsSteamTwoFactorAuthEnabled() const {
    if (!m_steam) return false;
    const std::unique_ptr<SteamAuth>& module = m_steam->GetSteamAuthModule();
    return module ? module->IsTwoFactorAuthEnabled() : false;
}

void TokenAuthLoginHandler::MainLogic() {
    switch (m_state) {
        case LOGIN_WAITING_PREREQUISITE: {
            // Fetched again on each tick and not stored, since the store layer owns the module.
            SteamAuth* ticket = m_steam ? m_steam->GetSteamAuthModule().get() : nullptr;
            // Without the store's module no ticket ever comes.
            const SteamAuth::TicketStatus status = ticket != nullptr ? ticket->GetTicketStatus() : SteamAuth::TICKET_FAILED;
            // Without a module the status is TICKET_FAILED, so ticket cannot be null in this
            // branch. The state stays as it is, and the next tick looks at the ticket again.
            if (status == SteamAuth::TICKET_NONE) {
                ticket->OpenTicket();
            } else if (status == SteamAuth::TICKET_READY) {
                InitiateLoginRequest();
            } else {
                LOG_ERROR("SteamAuth failed to fetch a valid ticket");
                Finish(LOGIN_FAILED_NO_TICKET);
            }
            break;
        }
        case LOGIN_WAITING_RESPONSE: HandleLoginRequestResponse(); break;
        case LOGIN_WAITING_LINK_COMPLETE_INTERAL_BROWSER: {
            SteamOverlay* overlay = m_steam ? m_steam->GetSteamOverlayModule().get() : nullptr;
            // The player closed the link page: a new ticket, and ask again.
            if (overlay == nullptr || (!overlay->IsOverlayActive() && !overlay->IsOverlayRequested())) {
                m_accountHint = tvk::auth::ACCOUNT_HINT_CHECK;
                m_state = LOGIN_WAITING_PREREQUISITE;
            }
            break;
        }
        // Waiting on an external browser ends up here too: no tick moves that state on, so it
        // lasts until another call changes it.
        default: break;
    }
}

void TokenAuthLoginHandler::InitiateLoginRequest() {
    // A wrong state is only logged; the request is sent all the same.
    if (m_state != LOGIN_WAITING_PREREQUISITE && m_state != LOGIN_WAITING_LINK_COMPLETE_INTERAL_BROWSER)
        LOG_ERROR("Error - Tried to initiate login request while not in LOGIN_WAITING_PREREQUISITE state. Current "
                  "request status: %i",
                  static_cast<int>(m_state));
    // The old transfer is stopped before its object is destroyed by the assignment. A new object
    // for each request also means that turning redirects off for one does not carry over to the
    // next.
    if (m_request) m_request->Abort();
    m_request = std::make_unique<http::HTTPRequest>();
    // An existing account's link page must reach the handler, not be followed.
    if (m_accountHint == tvk::auth::ACCOUNT_HINT_EXISTING) m_request->SetFollowRedirects(false);
    http::ConfigureBasicHeader(*m_request, JSON, JSON);
    SteamAuth* ticket = m_steam ? m_steam->GetSteamAuthModule().get() : nullptr;
    const SteamApp* app = m_steam ? m_steam->GetSteamAppModule().get() : nullptr;
    Json::Value parameters(Json::objectValue);
    parameters[JSON_PARAMS_SESSIONTICKET] = ticket != nullptr ? ticket->GetTicketHexString() : std::string();
    // Falls back step by step: the app module's id, then the store layer's own, then 0 when there
    // is no store.
    parameters[JSON_PARAMS_APPID] = app != nullptr ? app->GetAppID() : (m_steam ? m_steam->GetAppID() : 0);
    parameters[JSON_PARAMS_LANGUAGE] = m_languageName;
    Json::Value body(Json::objectValue);
    body[JSON_SOCIALPROVIDER] = GetSocialProvider();
    body[JSON_ACCOUNTHINT] = GetLoginHint();
    body[JSON_PARAMS] = parameters;
    const std::string url = m_baseUrl + ENDPOINT_INITIATE_AUTH;
    // The body holds the ticket: only the address is logged.
    LOG_DEBUG("%s : Attempting to initiate a %s request using our Steam Session Token via: %s", "InitiateLoginRequest",
              GetLoginHint(), url.c_str());
    m_request->Post(url, Json::writeString(Json::StreamWriterBuilder(), body));
    m_state = LOGIN_WAITING_RESPONSE;
}

void TokenAuthLoginHandler::HandleLoginRequestResponse() {
    // An unfinished request changes nothing, so this can be called on every tick.
    if (!m_request || !m_request->IsRequestComplete()) return;
    const int status = static_cast<int>(m_request->GetResponseCode());
    LOG_DEBUG("%s : Response: %i ", "HandleLoginRequestResponse", status);
    // The ticket has served its one request, so it is given up whatever the status says.
    if (m_steam && m_steam->GetSteamAuthModule()) m_steam->GetSteamAuthModule()->CancelTicket();
    // A transfer that failed before any reply has status 0.
    switch (status) {
        case 200: {
            Json::Value reply;
            http::DecodeJSONResponseFromArray(reply, m_request->GetData());
            // Looking up a name in a JsonCpp value that is an array or a string is an error, hence
            // the object test first.
            m_currentGameToken = reply.isObject() ? reply[JSON_SOCIAL_AUTH_RESPONSE_AUTH].asString() : std::string();
            LOG_DEBUG("Store sign-in succeeded; an authorisation code is held");
            Finish(TOKEN_AUTH_SUCCESS);
            break;
        }
        // Seen only when the request did not follow redirects, which InitiateLoginRequest arranges
        // for the EXISTING hint.
        case 302: OpenLinkPage(); break;
        case 422: {
            LOG_DEBUG("Error : %s ", BodyText(m_request->GetData()).c_str());
            Json::Value reply;
            http::DecodeJSONResponseFromArray(reply, m_request->GetData());
            // nullSingleton is a static value, so the reference stays valid. A reply without the
            // field, or with one that is not a string, gives an empty code and ends as a service
            // error.
            const Json::Value& codeValue = reply.isObject() ? reply[JSON_ERROR_CODE] : Json::Value::nullSingleton();
            const std::string code = codeValue.isString() ? codeValue.asString() : std::string();
            // Both codes mean the same to the caller: SOCIAL_ACCOUNT_NOT_LINKED, for example, ends
            // in state 22 just as a challenge does.
            if (code == SOCIAL_CHALLENGE_ERROR || code == SOCIAL_ACCOUNT_NOT_LINKED) {
                Finish(LOGIN_FAILED_LINK_NEEDED);
            } else if (code == SOCIAL_PROVIDER_NOT_SUPPORTED) {
                Finish(LOGIN_FAILED_PROVIDER_NOT_SUPPORTED);
            } else {
                LOG_ERROR("Unknown Error:(%s) with error code: %i", code.c_str(), status);
                Finish(LOGIN_FAILED_SERVICE_ERROR);
            }
            break;
        }
        case 500:
            LOG_DEBUG("Internal Error  %s\n", BodyText(m_request->GetData()).c_str());
            Finish(LOGIN_FAILED_SERVER_ERROR);
            break;
        default:
            // Takes status 0 and every status without a case, so a 503 also ends as
            // LOGIN_FAILED_CONNECTION. The number logged is the request's error code; the HTTP
            // status is in the debug line above.
            LOG_ERROR("Error:(%i) while connecting to : %s", m_request->GetErrorCode(),
                      http::UrlForLog(m_request->GetURL().c_str()).c_str());
            Finish(LOGIN_FAILED_CONNECTION);
            break;
    }
}

void TokenAuthLoginHandler::OpenLinkPage() {
    // The text belongs to m_request, so the request must not be replaced before the page has been
    // opened.
    const std::string& location = m_request->GetRedirectLocation();
    if (!http::IsSameOrigin(location, m_baseUrl)) {
        // The page would be opened on the player's behalf: only the account
        // service's own pages are.
        LOG_WARN("Refused a link page outside the account service: %s", http::UrlForLog(location.c_str()).c_str());
        Finish(LOGIN_FAILED_CONNECTION);
        return;
    }
    SteamOverlay* overlay = m_steam ? m_steam->GetSteamOverlayModule().get() : nullptr;
    // The two ways get different states because only the overlay can be watched for closing, which
    // is what lets MainLogic ask again by itself.
    if (overlay != nullptr && overlay->IsOverlayEnabled()) {
        overlay->OpenBrowser(location);
        m_state = LOGIN_WAITING_LINK_COMPLETE_INTERAL_BROWSER;
    } else {
        Web::OpenURL(location, true);
        m_state = LOGIN_WAITING_LINK_COMPLETE_EXTERNAL_BROWSER;
    }
}

}  // namespace tvk::auth
