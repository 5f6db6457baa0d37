/*
 * Plays an account's sign-in services over HTTP from one account held in memory, whose tokens,
 * codes and counters decide the replies. The constructor routes the known paths to Serve, which
 * logs the request, applies a one-shot delay or failure set for its path, and otherwise lets
 * Answer choose the reply. Answer and its helpers use the account while Serve holds m_lock, so
 * they must not lock it themselves or call public methods that do. Some replies change later ones:
 * a token request replaces the pair, a revoke empties it and a poll counts down.
 */
#include "testworld/account_service.h"

#include <json/reader.h>
#include <json/value.h>
#include <json/writer.h>

#include <memory>
#include <sstream>
#include <thread>

#include "hal/http/form_encoding.h"
#include "tvl/string/base64.h"

namespace tvk::testworld {

namespace {

constexpr const char* JSON = "application/json";

int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

WebResponse Json(int status, const Json::Value& value) {
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return WebResponse{status, JSON, Json::writeString(writer, value)};
}

WebResponse Status(int status) { return WebResponse{status, "text/plain", std::to_string(status) + "\n"}; }

}  // namespace

// Splits at '&' and then at the first '=', and decodes only after the split, so an encoded
// separator stays part of its text. "a=1&b&&c=x=y" gives a as "1", b as empty and c as "x=y"; the
// empty field is skipped. A repeated name keeps its last value.
std::map<std::string, std::string> ParseFormBody(const std::string& body) {
    std::map<std::string, std::string> fields;
    size_t at = 0;
    // The bound includes body.size() itself, where substr still yields an empty field, as after a
    // trailing '&'. The last field moves at to size + 1, which ends the loop.
    while (at <= body.size()) {
        size_t end = body.find('&', at);
        if (end == std::string::npos) end = body.size();
        const std::string field = body.substr(at, end - at);
        const size_t equals = field.find('=');
        if (!field.empty()) {
            fields[http::FormDecode(field.substr(0, equals))] =
                equals == std::string::npos ? std::string() : http::FormDecode(field.substr(equals + 1));
        }
        at = end + 1;
    }
    return fields;
}

// The handlers capture this, so the service must live for as long as the web server can call them.
AccountService::AccountService(WebServer& web) : m_web(web) {
    const std::string paths[] = {"/shield/oauth/check_token", "/shield/oauth/token", "/shield/oauth/revoke",
                                 std::string("/public/v1/games/") + GAME_ID + "/play", "/game-session/v1/tokens"};
    for (const std::string& path : paths) {
        web.HandleRequest(path, [this](const WebRequest& request) { return Serve(request); });
    }
    for (const char* path : {"/v1/social/auth", "/pts/v1/initiate/"})
        web.HandleRequest(path, [this](const WebRequest& request) { return Serve(request); });
    web.HandleRequestPrefix("/pts/v1/poll/", [this](const WebRequest& request) { return Serve(request); });
}

std::string AccountService::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(m_web.Port()) + "/"; }

std::string AccountService::PathKey(const std::string& path) {
    const std::string poll = "/pts/v1/poll/";
    return path.compare(0, poll.size(), poll) == 0 ? poll : path;
}

// Replaces the whole account but not m_pairs, so the next pair issued continues the numbering
// whatever tokens were set here.
void AccountService::SetAccount(const Account& account) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_account = account;
}

AccountService::Account AccountService::GetAccount() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_account;
}

// One failure waits per path: a second call before it is used replaces the first. The path is
// stored as given, so it must already have the form PathKey returns or Serve will not find it.
void AccountService::FailNext(const std::string& path, int status, const std::string& body,
                              const std::string& contentType, const std::string& location) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_failNext[path] = WebResponse{status, contentType, body, location};
}

void AccountService::DelayNext(const std::string& path, std::chrono::milliseconds delay) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_delayNext[path] = delay;
}

std::vector<WebRequest> AccountService::Requests() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_requests;
}

void AccountService::ClearRequests() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_requests.clear();
}

WebResponse AccountService::Serve(const WebRequest& request) {
    std::chrono::milliseconds delay{0};
    WebResponse response;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_requests.push_back(request);
        const auto held = m_delayNext.find(PathKey(request.path));
        if (held != m_delayNext.end()) {
            delay = held->second;
            m_delayNext.erase(held);
        }
        const auto failing = m_failNext.find(PathKey(request.path));
        if (failing != m_failNext.end()) {
            // Answer is not called here, so the account stays as it was: a one-time token sent
            // with a failed token request can still be used in a retry.
            response = failing->second;
            m_failNext.erase(failing);
        } else {
            response = Answer(request);
        }
    }
    // Sleeps after the lock is released, so other requests and the test's own calls go on
    // meanwhile. The reply's effects are already in the account: a delayed refresh has replaced
    // the pair before the client hears of it.
    if (delay.count() > 0) std::this_thread::sleep_for(delay);
    return response;
}

bool AccountService::HasClientAuthorisation(const WebRequest& request) const {
    std::string expected = "Basic ";
    const std::string pair = m_account.clientId + ":" + m_account.clientSecret;
    Base64::Instance().Encode(expected, pair.data(), pair.size());
    return request.Header("authorization") == expected;
}

// m_pairs starts at 1 to match the default "access-1", so the first call gives "access-2" and
// "refresh-2". The checked lifetime goes back to the full one, ending a shorter value that a test
// had set for the previous token.
void AccountService::IssuePair() {
    ++m_pairs;
    m_account.accessToken = "access-" + std::to_string(m_pairs);
    m_account.refreshToken = "refresh-" + std::to_string(m_pairs);
    m_account.checkedLifetimeSeconds = m_account.accessLifetimeSeconds;
}

// Paths are tested in turn, and what matches none of them is taken as the game-token request, so a
// newly registered path needs its own branch above that last part.
WebResponse AccountService::Answer(const WebRequest& request) {
    const bool post = request.method == "POST";
    if (request.path == "/v1/social/auth") return AnswerStoreSignIn(request);
    if (request.path.rfind("/pts/v1/", 0) == 0) return AnswerWebSignIn(request);
    if (request.path == "/shield/oauth/check_token") {
        if (!post || !HasClientAuthorisation(request)) return Status(401);
        if (ParseFormBody(request.body)["token"] != m_account.accessToken) return Status(400);
        Json::Value reply(Json::objectValue);
        reply["exp"] = Json::Int64(Now() + m_account.checkedLifetimeSeconds);
        return Json(200, reply);
    }
    if (request.path == "/shield/oauth/token") {
        if (!post || !HasClientAuthorisation(request)) return Status(401);
        std::map<std::string, std::string> form = ParseFormBody(request.body);
        if (form["grant_type"] == "refresh_token") {
            // A revoke leaves refreshToken empty, and a missing form field also reads as empty;
            // without the empty test the two would match. The one-time token, emptied by its use,
            // is tested for the same reason.
            if (form["refresh_token"].empty() || form["refresh_token"] != m_account.refreshToken) return Status(400);
        } else if (m_account.oneTimeToken.empty() || form["token"] != m_account.oneTimeToken) {
            return Status(400);
        } else {
            m_account.oneTimeToken.clear();  // one use
        }
        IssuePair();
        Json::Value reply(Json::objectValue);
        reply["access_token"] = m_account.accessToken;
        reply["refresh_token"] = m_account.refreshToken;
        reply["expires_in"] = Json::Int64(m_account.accessLifetimeSeconds);
        return Json(200, reply);
    }
    if (request.path == "/shield/oauth/revoke") {
        if (!post || !HasClientAuthorisation(request)) return Status(401);
        // It takes the refresh token to revoke, and the access token goes with it. Another token
        // is also answered 200, with nothing changed.
        if (ParseFormBody(request.body)["token"] == m_account.refreshToken) {
            m_account.accessToken.clear();
            m_account.refreshToken.clear();
        }
        return Status(200);
    }
    if (request.path == "/game-session/v1/tokens") {
        if (!post || m_account.sessionId.empty() || request.Header("authorization") != "Bearer " + m_account.sessionId)
            return Status(401);
        Json::Value body;
        Json::CharReaderBuilder reader;
        std::istringstream in(request.body);
        if (!Json::parseFromStream(reader, in, &body, nullptr) || !body.isObject() ||
            !body["accountId"].isString() || body["accountId"].asString() != m_account.accountId)
            return Status(401);
        Json::Value reply(Json::objectValue);
        reply["token"] = m_account.gameToken;
        return Json(200, reply);
    }
    // The game-token request with an access token.
    if (request.method != "GET" || m_account.accessToken.empty() ||
        request.Header("authorization") != "Bearer " + m_account.accessToken)
        return Status(401);
    Json::Value reply(Json::objectValue);
    reply["token"] = m_account.gameToken;
    return Json(200, reply);
}

WebResponse AccountService::AnswerStoreSignIn(const WebRequest& request) {
    Json::Value body;
    Json::CharReaderBuilder reader;
    std::istringstream in(request.body);
    if (request.method != "POST" || request.Header("content-type") != JSON ||
        !Json::parseFromStream(reader, in, &body, nullptr) || !body.isObject())
        return Status(400);
    auto error = [](const char* code) {
        Json::Value reply(Json::objectValue);
        reply["code"] = code;
        reply["status"] = 422;
        return Json(422, reply);
    };
    if (body["socialProvider"].asString() != "steam") return error("SOCIAL_PROVIDER_NOT_SUPPORTED");
    const Json::Value& parameters = body["parameters"];
    // The type tests come first because JsonCpp throws when a name is looked up in a string or
    // asInt64 is called on one.
    if (!parameters.isObject() || parameters["sessionTicket"].asString() != m_account.storeTicket ||
        !parameters["appId"].isIntegral() || parameters["appId"].asInt64() != m_account.storeAppId)
        return error("SOCIAL_CHALLENGE_ERROR");
    const std::string hint = body["accountHint"].asString();
    if (hint == "EXISTING") {
        // An existing account links on the service's own page.
        WebResponse link = Status(302);
        // BaseUrl ends in a slash and STORE_LINK_PAGE begins with one; substr(1) drops the second.
        // The redirect itself leaves storeLinked unchanged.
        link.location = BaseUrl() + std::string(STORE_LINK_PAGE).substr(1) + "?ticket=" + m_account.storeTicket;
        return link;
    }
    // The link lasts: with storeLinked false, a sign-in without a hint is refused, one with "NEW"
    // succeeds, and after that one without a hint succeeds too.
    if (hint == "NEW") {
        m_account.storeLinked = true;
    } else if (!m_account.storeLinked) {
        return error("SOCIAL_ACCOUNT_NOT_LINKED");
    }
    Json::Value reply(Json::objectValue);
    reply["authCode"] = m_account.storeAuthCode;
    return Json(200, reply);
}

WebResponse AccountService::AnswerWebSignIn(const WebRequest& request) {
    if (request.method != "GET") return Status(400);
    if (request.path == "/pts/v1/initiate/") {
        Json::Value reply(Json::objectValue);
        reply["loginCode"] = m_account.webLoginCode;
        reply["pollingCode"] = m_account.webPollingCode;
        return Json(200, reply);
    }
    if (request.path != "/pts/v1/poll/" + m_account.webPollingCode) return Status(401);
    // With webPendingPolls at 2 the replies are 202, 202 and then 200 for each later poll. A wrong
    // code is refused above, so it does not use up a pending poll.
    if (m_account.webPendingPolls > 0) {
        --m_account.webPendingPolls;
        return Status(202);
    }
    Json::Value reply(Json::objectValue);
    reply["otlToken"] = m_account.webLoginToken;
    return Json(200, reply);
}

}  // namespace tvk::testworld
