// The auth library's web client against the test world's account service.
#include "hal/system/auth/auth.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "hal/system/auth/auth_web_utils.h"
#include "log_capture.h"
#include "testworld/world.h"
#include "wait_for.h"

namespace tvk::auth {
namespace {

using testworld::AccountService;
using testworld::WebRequest;

// Used in two ways: the expected lists put the method in front of it, as Paths() does, while
// FailNext takes the bare path.
const std::string PLAY = std::string("/public/v1/games/") + AccountService::GAME_ID + "/play";

// GoogleTest builds a new fixture, and so a new world, for each test. The client under test is not
// a member: it is reached through the library's free functions and m_authWeb, so the constructor
// has to point it at this world's address before a test body runs.
class AuthWebTest : public ::testing::Test {
protected:
    AuthWebTest() : m_world({}, [](const std::string&) {}) {
        // The id and secret come from the service's own account, so both sides agree without the
        // test repeating them.
        const AccountService::Account account = m_world.Accounts().GetAccount();
        Init(account.clientId, "gamesso.token.create", "", m_world.AccountBaseUrl(), "", "", "", "",
             account.clientSecret);
    }
    // Members are destroyed after the destructor's body, so the client is reset while the service
    // it talks to still exists.
    ~AuthWebTest() override { ResetRequestState(); }

    // Ticks the client until no reply is awaited.
    bool Settle() {
        // One request can lead to another, such as check, refresh, then game token. The status is
        // read only after a tick, so a reply that starts the next request keeps the wait going
        // until the whole chain has ended. Tests assert the result because the checks after it
        // read the final state.
        return test::WaitFor([] {
            MainLogic();
            return m_authWeb->GetRequestStatus() == AUTH_IDLE;
        });
    }
    std::vector<WebRequest> Requests() { return m_world.Accounts().Requests(); }
    std::vector<std::string> Paths() {
        // An entry looks like "POST /shield/oauth/token". Comparing the whole list proves the
        // order of the requests and also that no extra one was sent.
        std::vector<std::string> paths;
        for (const WebRequest& r : Requests()) paths.push_back(r.method + " " + r.path);
        return paths;
    }

    testworld::World m_world;
};

TEST(AuthWebUtils, BasicAuthorisationIsBase64OfIdColonSecret) {
    // The leading "x" shows that the header is appended to the string and does not replace it. The
    // rest is "Basic " and the base64 of "id:secret".
    std::string out = "x";
    AuthWeb::ConstructAuthorisationHeader(out, "id", "secret");
    EXPECT_EQ(out, "xBasic aWQ6c2VjcmV0");
}

TEST_F(AuthWebTest, ATokenPairOfUnknownExpiryIsCheckedThenBuysOneGameToken) {
    // An expiry of 0 stands for unknown, which is why the check has to come before the game token
    // request.
    SetOAuth2Credentials("access-1", "refresh-1", 0);
    EXPECT_TRUE(IsUserAuthenticated());
    RequestGameToken();
    EXPECT_EQ(m_authWeb->GetRequestStatus(), WAITING_ACCESS_TOKEN_CHECK_RESPONSE);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(GetResultCode(), SUCCESS);
    EXPECT_EQ(Paths(), (std::vector<std::string>{"POST /shield/oauth/check_token", "GET " + PLAY}));
    const std::vector<WebRequest> requests = Requests();
    std::string basic;
    AuthWeb::ConstructAuthorisationHeader(basic, "zew_rjcalb_rjzj_mdweoif_rqdq", "qmtest");
    EXPECT_EQ(requests[0].Header("authorization"), basic);
    EXPECT_EQ(requests[0].Header("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[0].Header("accept"), "application/json");
    // Each form field is written with its own "&" in front, the first one included, so the body
    // starts with that character.
    EXPECT_EQ(requests[0].body, "&token=access-1");
    EXPECT_EQ(requests[1].Header("authorization"), "Bearer access-1");
    // The pair was stored with expiry 0, so a value above 0 here can only have been learnt during
    // the exchange.
    EXPECT_GT(GetOAuthAccessTokenExpiryTime(), 0u);

    // A token is handed out once.
    EXPECT_EQ(GetToken(), "game-token-1");
    test::LogCapture log;
    EXPECT_EQ(GetToken(), "");
    EXPECT_TRUE(log.Contains("Error - Tried to fetch a game token in a non-ready state! (Current state: -2)"));
}

TEST_F(AuthWebTest, AnAccessTokenExpiringWithinAMinuteIsRefreshedFirst) {
    AccountService::Account account = m_world.Accounts().GetAccount();
    // The check itself succeeds, but 30 seconds is below the one-minute margin, so a refresh is
    // put between the check and the game token request.
    account.checkedLifetimeSeconds = 30;
    m_world.Accounts().SetAccount(account);
    SetOAuth2Credentials("access-1", "refresh-1", 0);
    RequestGameToken();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Paths(), (std::vector<std::string>{"POST /shield/oauth/check_token", "POST /shield/oauth/token",
                                                 "GET " + PLAY}));
    const std::vector<WebRequest> requests = Requests();
    EXPECT_EQ(requests[1].body, "&refresh_token=refresh-1&scope=gamesso.token.create&redirTo=&grant_type=refresh_token");
    // The refresh replaces both halves of the pair: the game token is asked for with access-2, and
    // refresh-2 is kept for the next refresh.
    EXPECT_EQ(requests[2].Header("authorization"), "Bearer access-2");
    EXPECT_EQ(m_authWeb->GetOAuth2TokenPair().m_OAuth2RefreshToken, "refresh-2");
    EXPECT_EQ(GetResultCode(), SUCCESS);
}

TEST_F(AuthWebTest, AKnownExpiryInTheFutureGoesStraightToTheGameToken) {
    // The expiry is a point in time, in seconds on the system clock, and not a lifetime. Passing a
    // bare 3600 would mean an hour after the clock's epoch, which is long past.
    const uint64_t inAnHour = uint64_t(std::chrono::duration_cast<std::chrono::seconds>(
                                           std::chrono::system_clock::now().time_since_epoch())
                                           .count()) +
                              3600;
    SetOAuth2Credentials("access-1", "refresh-1", inAnHour);
    RequestGameToken();
    // Read before any tick, so it shows that RequestGameToken itself chose the request and skipped
    // the check.
    EXPECT_EQ(m_authWeb->GetRequestStatus(), WAITING_GAME_TOKEN_RESPONSE);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Paths(), (std::vector<std::string>{"GET " + PLAY}));
}

TEST_F(AuthWebTest, ARefusedCheckAndRefreshLeaveNoPairAndNotAuthorised) {
    SetOAuth2Credentials("stale", "refresh-stale", 0);
    RequestGameToken();
    ASSERT_TRUE(Settle());
    // The check answers 400 (the token is unknown), the refresh 400 as well:
    // the pair is dropped and the queued fetch ends not authorised.
    EXPECT_EQ(Paths(), (std::vector<std::string>{"POST /shield/oauth/check_token", "POST /shield/oauth/token"}));
    EXPECT_FALSE(IsUserAuthenticated());
    EXPECT_EQ(GetResultCode(), NOT_AUTHORISED);
}

TEST_F(AuthWebTest, GameTokenFailuresMapToTheirCodes) {
    struct Case {
        int status;
        AuthSDKTokenResponse code;
        // Null where the case expects no particular log line.
        const char* logged;
    };
    const Case cases[] = {
        {401, NOT_AUTHORISED, nullptr},
        {404, SERVICE_NOT_FOUND, nullptr},
        {502, SERVICE_NOT_FOUND, nullptr},
        {500, FAILED, "Response Code: 500 while connecting to : "},
    };
    for (const Case& c : cases) {
        // The pair is stored anew for each case, with unknown expiry, so a token check runs first.
        // The failure is tied to PLAY and therefore hits the game token request and not the check.
        SetOAuth2Credentials("access-1", "refresh-1", 0);
        m_world.Accounts().FailNext(PLAY, c.status);
        test::LogCapture log;
        RequestGameToken();
        ASSERT_TRUE(Settle());
        EXPECT_EQ(GetResultCode(), c.code) << c.status;
        if (c.logged != nullptr) {
            EXPECT_TRUE(log.Contains(c.logged)) << c.status;
        }
        // Clears the finished request so the next case cannot read this one's result.
        ResetRequestState();
    }
}

TEST_F(AuthWebTest, AGameTokenThatIsNotJsonIsTheWholeBody) {
    SetOAuth2Credentials("access-1", "refresh-1", 0);
    // With status 200 the planted reply is no failure at all: FailNext serves here to choose the
    // body and its content type.
    m_world.Accounts().FailNext(PLAY, 200, "plain-token", "text/plain");
    RequestGameToken();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(GetResultCode(), SUCCESS);
    EXPECT_EQ(GetToken(), "plain-token");
}

TEST_F(AuthWebTest, ALauncherGameSessionAsksWithItsSessionAndAccount) {
    // Session credentials take another route than a token pair: a single POST to the game session
    // endpoint, with no token check before it.
    SetGameSessionCredentials("session-1", "account-1");
    EXPECT_TRUE(IsUserAuthenticated());
    RequestGameToken();
    ASSERT_TRUE(Settle());
    ASSERT_EQ(Paths(), (std::vector<std::string>{"POST /game-session/v1/tokens"}));
    const WebRequest request = Requests()[0];
    EXPECT_EQ(request.Header("authorization"), "Bearer session-1");
    EXPECT_EQ(request.Header("content-type"), "application/json");
    // Only the presence of the field is checked, not its value.
    EXPECT_NE(request.body.find("\"accountId\""), std::string::npos);
    EXPECT_EQ(GetResultCode(), SUCCESS);
    EXPECT_EQ(GetToken(), "game-token-1");
    // The fixture's destructor calls only ResetRequestState, so the session credentials are
    // emptied here to keep them from reaching a later test.
    SetGameSessionCredentials("", "");
}

TEST_F(AuthWebTest, RevokingSendsTheRefreshTokenAndDropsThePair) {
    SetOAuth2Credentials("access-1", "refresh-1", 0);
    RevokeStoredCredentials();
    EXPECT_EQ(m_authWeb->GetRequestStatus(), WAITING_REVOKE_OAUTH2TOKENS_RESPONSE);
    ASSERT_TRUE(Settle());
    ASSERT_EQ(Paths(), (std::vector<std::string>{"POST /shield/oauth/revoke"}));
    EXPECT_EQ(Requests()[0].body, "&token=refresh-1&token_type_hint=refresh_token");
    EXPECT_FALSE(IsUserAuthenticated());
    // Looks at the service's side: the token is gone there too, not just dropped by the client.
    EXPECT_TRUE(m_world.Accounts().GetAccount().refreshToken.empty());
}

TEST_F(AuthWebTest, AOneTimeTokenIsSentEncodedAndBuysAPair) {
    AccountService::Account account = m_world.Accounts().GetAccount();
    // The token holds the characters that have a meaning in a form body. Sent encoded, "a&b=c d"
    // becomes "a%26b%3Dc+d"; sent raw, the "&" would end the field and start a new one named "b".
    account.oneTimeToken = "a&b=c d";
    m_world.Accounts().SetAccount(account);
    ConfigureOAuth2Tokens("otl", "a&b=c d", "https://x/?y=1", "s1g");
    // The exchange counts as in process from the call on, before the first tick.
    EXPECT_TRUE(IsOAuth2RequestInProcess());
    ASSERT_TRUE(Settle());
    // Every name and value encoded: the server-sent token adds no field.
    EXPECT_EQ(Requests()[0].body, "&grant_type=otl&token=a%26b%3Dc+d&redirTo=https%3A%2F%2Fx%2F%3Fy%3D1&sig=s1g");
    EXPECT_EQ(m_authWeb->GetOAuth2TokenPair().m_OAuth2AccessToken, "access-2");
    EXPECT_GT(GetOAuthAccessTokenExpiryTime(), 0u);
}

TEST_F(AuthWebTest, InvalidatingTheRefreshTokenMakesTheNextRefreshFail) {
    // Unlike 0, an expiry of 1 is a known one, so no check is made and the refresh is the only
    // request before the failure.
    SetOAuth2Credentials("access-1", "refresh-1", 1);  // long expired
    InvalidateRefreshToken();
    RequestGameToken();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Paths(), (std::vector<std::string>{"POST /shield/oauth/token"}));
    EXPECT_NE(Requests()[0].body.find("refresh_token=INVALID"), std::string::npos);
    EXPECT_EQ(GetResultCode(), NOT_AUTHORISED);
}

TEST_F(AuthWebTest, NoTokenOrSecretIsLogged) {
    // Capturing starts before the credentials are handed over, so the lines logged while storing
    // them are searched as well.
    test::LogCapture log;
    SetOAuth2Credentials("access-1", "refresh-1", 0);
    AccountService::Account account = m_world.Accounts().GetAccount();
    account.checkedLifetimeSeconds = 10;  // forces a refresh too
    m_world.Accounts().SetAccount(account);
    RequestGameToken();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(GetToken(), "game-token-1");
    RevokeStoredCredentials();
    ASSERT_TRUE(Settle());
    // Guards the loop below, which would pass without checking anything if no line had been
    // captured.
    EXPECT_GT(log.Lines().size(), 3u);
    std::string basic;
    AuthWeb::ConstructAuthorisationHeader(basic, account.clientId, account.clientSecret);
    for (const std::string& line : log.Lines()) {
        for (const char* secret : {"access-1", "refresh-1", "access-2", "refresh-2", "game-token-1", "qmtest"})
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
        // Skips the six characters of "Basic ", so the encoded id and secret are found even if
        // logged without the scheme.
        EXPECT_EQ(line.find(basic.substr(6)), std::string::npos) << line;
    }
}

TEST_F(AuthWebTest, ARequestWhileAnotherIsAwaitedIsLoggedAndReplacesIt) {
    SetOAuth2Credentials("access-1", "refresh-1", 0);
    // Holds the reply back for half a second, so the check is still awaited when the revoke is
    // asked for.
    m_world.Accounts().DelayNext("/shield/oauth/check_token", std::chrono::milliseconds(500));
    RequestGameToken();
    test::LogCapture log;
    RevokeStoredCredentials();
    // The 1 is the status left by the token check that RequestGameToken started.
    EXPECT_TRUE(log.Contains("Error - Tried to initiate a token revoke while not in AUTH_IDLE state. Current "
                             "request status: 1"));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(m_authWeb->GetRequestStatus(), AUTH_IDLE);
    EXPECT_FALSE(IsUserAuthenticated());
}

TEST_F(AuthWebTest, PreconditionsAreLoggedAndTheRequestsGoAhead) {
    test::LogCapture log;
    // Called on the client directly with no pair stored. The missing token is logged, yet the
    // request is still sent and has to settle like any other.
    m_authWeb->RequestAccessTokenCheck();
    EXPECT_TRUE(log.Contains("Error - Tried to initiate a access token check without an access token!"));
    ASSERT_TRUE(Settle());
    m_authWeb->RequestGameToken_OAuth2();
    EXPECT_TRUE(log.Contains("Error - Tried to request a GameToken without checking if IsUserAuthenticated!"));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(GetResultCode(), NOT_AUTHORISED);
    // Empties the capture so the last expectation can only match a line logged after the reset.
    log.Clear();
    ResetRequestState();
    (void)GetResultCode();
    EXPECT_TRUE(log.Contains("Error - Checking state of GameToken, but no http request was made to get one!"));
}

TEST(AuthWebUtilsPacket, ReplyInAPacketParsesOrLogs) {
    // The decoder accepts this local type, so it is a template that needs no more of a packet than
    // these two accessors.
    struct Bytes {
        const unsigned char* data;
        uint64_t size;
        const unsigned char* GetDataPtr() const { return data; }
        uint64_t GetSize() const { return size; }
    };
    // The byte E9 is "é" in Latin-1 and is not valid UTF-8 on its own. The decoded text holds C3
    // A9, the UTF-8 form, so the decoder converts such bytes and does not reject the reply.
    const unsigned char good[] = "{\"access_token\": \"caf\xE9\"}";
    // sizeof counts the literal's closing zero byte, which is not part of the packet.
    Bytes packet{good, sizeof(good) - 1};
    Json::Value value;
    EXPECT_TRUE(web::AuthWebUtils::DecodeJSONResponseFromPacket(value, packet));
    EXPECT_EQ(value["access_token"].asString(), "caf\xC3\xA9");
    const unsigned char bad[] = "{nope";
    Bytes badPacket{bad, sizeof(bad) - 1};
    test::LogCapture log;
    // value still holds the object from the first decode; a failed parse must leave it null, so a
    // caller cannot mistake old data for the new reply.
    EXPECT_FALSE(web::AuthWebUtils::DecodeJSONResponseFromPacket(value, badPacket));
    EXPECT_TRUE(value.isNull());
    EXPECT_TRUE(log.Contains("Error - Could not parse provided OAuth2Tokens: "));
}

}  // namespace
}  // namespace tvk::auth
