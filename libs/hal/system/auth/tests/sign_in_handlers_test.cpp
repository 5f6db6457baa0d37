// The store and web sign-in handlers against the test world's account
// service, the store's ticket coming from a store integration that always
// issues the same one.
#include <gtest/gtest.h>

#include <json/reader.h>
#include <json/value.h>

#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "assert_capture.h"
#include "hal/platform/steam.h"
#include "hal/system/auth/federated_login_handler.h"
#include "hal/system/auth/tokenauth/token_auth_login_handler.h"
#include "log_capture.h"
#include "hal/platform/tests/platform_fake_opener.h"
#include "testworld/world.h"
#include "wait_for.h"

namespace tvk::auth {
namespace {

using testworld::AccountService;
using testworld::WebRequest;

// The store client's ticket: none until asked for, then the fixed one (or
// a failure).
class FixedTicketAuth : public SteamAuth {
public:
    explicit FixedTicketAuth(std::string ticket, bool fails = false) : m_ticket(std::move(ticket)), m_fails(fails) {}
    void OpenTicket() override { ++m_opened; }
    void CancelTicket() override { ++m_cancelled; }
    // The status follows from the number of opens: none before the first, then ready or failed at
    // once. Neither cancelling nor a new handler resets the count, so a second sign-in on the same
    // store finds the ticket already there.
    TicketStatus GetTicketStatus() const override {
        if (m_opened == 0) return TICKET_NONE;
        return m_fails ? TICKET_FAILED : TICKET_READY;
    }
    std::string GetTicketHexString() const override { return m_ticket; }

    int m_opened = 0;
    int m_cancelled = 0;

private:
    std::string m_ticket;
    bool m_fails;
};

// An overlay that is always enabled, keeps the addresses it was given and stays open until a test
// clears m_active, which plays the part of the player closing the page.
class RecordingOverlay : public SteamOverlay {
public:
    void OpenBrowser(const std::string& url) override {
        m_opened.push_back(url);
        m_active = true;
    }
    bool IsOverlayEnabled() const override { return true; }
    bool IsOverlayActive() const override { return m_active; }

    std::vector<std::string> m_opened;
    bool m_active = false;
};

// The parser's result and error text are dropped, so a body that is not JSON shows up only in the
// comparisons a test makes on its members.
Json::Value ParseJson(const std::string& text) {
    Json::Value value;
    Json::CharReaderBuilder reader;
    std::istringstream in(text);
    Json::parseFromStream(reader, in, &value, nullptr);
    return value;
}

// Each test gets its own account service and store. Ticket and app id are taken from the service's
// own account, so the two sides agree and a sign-in succeeds unless the test changes one of them.
// No overlay is installed here; tests that need one add it.
class StoreSignInTest : public ::testing::Test {
protected:
    StoreSignInTest() : m_world({}, [](const std::string&) {}) {
        m_steam = std::make_unique<Steam>();
        const AccountService::Account account = m_world.Accounts().GetAccount();
        // The getter gives access to the owning pointer itself, so assigning to it replaces the
        // module. Tests swap the ticket source and the overlay in the same way.
        m_steam->GetSteamAuthModule() = std::make_unique<FixedTicketAuth>(account.storeTicket);
        m_steam->GetSteamAppModule() = std::make_unique<SteamApp>(int32_t(account.storeAppId));
        m_baseUrl = m_world.AccountBaseUrl();
    }
    // The unchecked cast holds because the fixture and the tests put nothing but a FixedTicketAuth
    // into this slot.
    FixedTicketAuth& Ticket() { return static_cast<FixedTicketAuth&>(*m_steam->GetSteamAuthModule()); }
    // Ticks the handler until it leaves the states that wait on others.
    bool Settle(TokenAuthLoginHandler& handler) {
        return test::WaitFor([&] {
            handler.MainLogic();
            // Idle counts as settled, so Init has to come first or the wait ends at once. The two
            // link-page states count as well: they wait for the player and not for a reply, so
            // callers must still check which state was reached.
            const TokenAuthLoginState state = handler.GetTokenAuthLoginState();
            return state != LOGIN_WAITING_PREREQUISITE && state != LOGIN_WAITING_RESPONSE;
        });
    }
    std::vector<WebRequest> SignIns() {
        std::vector<WebRequest> out;
        for (const WebRequest& r : m_world.Accounts().Requests())
            if (r.path == "/v1/social/auth") out.push_back(r);
        return out;
    }

    testworld::World m_world;
    std::unique_ptr<Steam> m_steam;
    std::string m_baseUrl;
};

// Follows the good path from the first tick to the token. The state is checked after Init and
// after the first tick, which shows that asking for the ticket and sending it are separate steps.
TEST_F(StoreSignInTest, ATicketBuysAnAuthorisationCodeHandedOutOnce) {
    TokenAuthLoginHandler handler(m_steam, m_baseUrl, 0);
    EXPECT_EQ(handler.GetTokenAuthLoginState(), TOKEN_AUTH_IDLE);
    handler.Init(ACCOUNT_HINT_CHECK, STEAM);
    EXPECT_EQ(handler.GetTokenAuthLoginState(), LOGIN_WAITING_PREREQUISITE);
    handler.MainLogic();  // no ticket yet: the store is asked for one
    EXPECT_EQ(Ticket().m_opened, 1);
    EXPECT_EQ(handler.GetTokenAuthLoginState(), LOGIN_WAITING_PREREQUISITE);
    ASSERT_TRUE(Settle(handler));
    EXPECT_EQ(handler.GetTokenAuthLoginState(), TOKEN_AUTH_SUCCESS);
    // Exactly one cancel: the ticket is given back after use, and not twice.
    EXPECT_EQ(Ticket().m_cancelled, 1);

    const std::vector<WebRequest> requests = SignIns();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].Header("content-type"), "application/json");
    EXPECT_EQ(requests[0].Header("accept"), "application/json");
    // Parsed and compared member by member, so the order and spacing of the JSON text do not
    // matter.
    const Json::Value body = ParseJson(requests[0].body);
    EXPECT_EQ(body["socialProvider"].asString(), "steam");
    EXPECT_EQ(body["accountHint"].asString(), "CHECK");
    EXPECT_EQ(body["parameters"]["sessionTicket"].asString(), m_world.Accounts().GetAccount().storeTicket);
    EXPECT_EQ(body["parameters"]["appId"].asInt64(), m_world.Accounts().GetAccount().storeAppId);
    // Language id 0, the handler's last constructor argument, is sent by its name.
    EXPECT_EQ(body["parameters"]["clientLanguageCode"].asString(), "English");

    EXPECT_EQ(handler.GetToken(), "auth-code-1");
    EXPECT_EQ(handler.GetTokenAuthLoginState(), TOKEN_AUTH_IDLE);
    // The capture starts after the first GetToken, so the error it finds comes from the second.
    // The 0 in the message is the idle state that the first call left behind.
    test::LogCapture log;
    EXPECT_EQ(handler.GetToken(), "");
    EXPECT_TRUE(log.Contains("Error - Tried to fetch an empty game token! (Current state: 0)"));
}

// A 422 is told apart by the code in its body, and an unknown code or an unreadable body falls
// back to the service error. The 500 and the 404 are told apart by their status alone.
TEST_F(StoreSignInTest, TheServicesRefusalsEndInTheirStates) {
    struct Case {
        const char* name;
        int status;
        std::string body;
        TokenAuthLoginState expected;
    };
    const Case cases[] = {
        {"link needed", 422, R"({"code":"SOCIAL_ACCOUNT_NOT_LINKED"})", LOGIN_FAILED_LINK_NEEDED},
        {"challenge", 422, R"({"code":"SOCIAL_CHALLENGE_ERROR"})", LOGIN_FAILED_LINK_NEEDED},
        {"provider", 422, R"({"code":"SOCIAL_PROVIDER_NOT_SUPPORTED"})", LOGIN_FAILED_PROVIDER_NOT_SUPPORTED},
        {"another code", 422, R"({"code":"X"})", LOGIN_FAILED_SERVICE_ERROR},
        {"no code", 422, "not json", LOGIN_FAILED_SERVICE_ERROR},
        {"server error", 500, "boom", LOGIN_FAILED_SERVER_ERROR},
        {"not found", 404, "", LOGIN_FAILED_CONNECTION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The canned answer must be armed before the handler is ticked. A new handler for each
        // case starts from idle, so no case can pass on the end state of the one before.
        m_world.Accounts().FailNext("/v1/social/auth", c.status, c.body, "application/json");
        TokenAuthLoginHandler handler(m_steam, m_baseUrl, 0);
        handler.Init(ACCOUNT_HINT_CHECK, STEAM);
        ASSERT_TRUE(Settle(handler));
        EXPECT_EQ(handler.GetTokenAuthLoginState(), c.expected);
        EXPECT_TRUE(TokenAuthLoginHandler::IsFinished(handler.GetTokenAuthLoginState()));
    }
    // The service itself answers an unlinked store account so.
    AccountService::Account account = m_world.Accounts().GetAccount();
    // The account is a local copy, so the change reaches the service only through SetAccount. No
    // canned answer is armed this time: the refusal is the service's own.
    account.storeLinked = false;
    m_world.Accounts().SetAccount(account);
    TokenAuthLoginHandler handler(m_steam, m_baseUrl, 0);
    handler.Init(ACCOUNT_HINT_CHECK, STEAM);
    ASSERT_TRUE(Settle(handler));
    EXPECT_EQ(handler.GetTokenAuthLoginState(), LOGIN_FAILED_LINK_NEEDED);
}

// Covers both halves of linking: the redirect that opens the page, and the second sign-in that
// follows once the page is closed.
TEST_F(StoreSignInTest, AnExistingAccountsLinkPageReachesTheHandlerAndItsOverlay) {
    auto overlay = std::make_unique<RecordingOverlay>();
    // Taken before the pointer is moved away. Moving a unique_ptr changes the owner and not the
    // object's address, so the reference stays good while the store holds the overlay.
    RecordingOverlay& view = *overlay;
    m_steam->GetSteamOverlayModule() = std::move(overlay);
    TokenAuthLoginHandler handler(m_steam, m_baseUrl, 0);
    handler.Init(ACCOUNT_HINT_EXISTING, STEAM);
    EXPECT_STREQ(handler.GetLoginHint(), "EXISTING");
    ASSERT_TRUE(Settle(handler));
    // Redirects are not followed, so the 302 itself arrives.
    EXPECT_EQ(handler.GetTokenAuthLoginState(), LOGIN_WAITING_LINK_COMPLETE_INTERAL_BROWSER);
    ASSERT_EQ(view.m_opened.size(), 1u);
    // A search from position 0 backwards can match only at the very start, so a result of 0 means
    // that the address begins with the text.
    EXPECT_EQ(view.m_opened[0].rfind(m_baseUrl + "steam/link?", 0), 0u);
    EXPECT_EQ(SignIns().size(), 1u);

    // While the page shows nothing happens; once closed a new ticket asks
    // again, now only checking the (meanwhile linked) account.
    handler.MainLogic();
    EXPECT_EQ(handler.GetTokenAuthLoginState(), LOGIN_WAITING_LINK_COMPLETE_INTERAL_BROWSER);
    // Closing the page sends nothing by itself: the next tick notices it and goes back to waiting
    // for a ticket.
    view.m_active = false;
    handler.MainLogic();
    EXPECT_EQ(handler.GetTokenAuthLoginState(), LOGIN_WAITING_PREREQUISITE);
    ASSERT_TRUE(Settle(handler));
    EXPECT_EQ(handler.GetTokenAuthLoginState(), TOKEN_AUTH_SUCCESS);
    const std::vector<WebRequest> requests = SignIns();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(ParseJson(requests[1].body)["accountHint"].asString(), "CHECK");
}

// The hint is the same as in the overlay test; the missing overlay module alone leads to the other
// browser and the other state.
TEST_F(StoreSignInTest, WithoutAnOverlayTheLinkPageOpensInTheSystemBrowser) {
    // Set up before the handler is ticked, so that the opener is in place when the link page is
    // launched.
    test::FakeOpener opener;
    TokenAuthLoginHandler handler(m_steam, m_baseUrl, 0);
    handler.Init(ACCOUNT_HINT_EXISTING, STEAM);
    ASSERT_TRUE(Settle(handler));
    EXPECT_EQ(handler.GetTokenAuthLoginState(), LOGIN_WAITING_LINK_COMPLETE_EXTERNAL_BROWSER);
    int argc = 0;
    std::string page;
    ASSERT_TRUE(opener.WaitForRun(argc, page));
    EXPECT_EQ(page.rfind(m_baseUrl + "steam/link?", 0), 0u);
    // The handler stays there until a new sign-in replaces it.
    handler.MainLogic();
    EXPECT_EQ(handler.GetTokenAuthLoginState(), LOGIN_WAITING_LINK_COMPLETE_EXTERNAL_BROWSER);
}

// Each redirect carries an address that must be refused, and the sign-in then ends as a failed
// connection and not at a link page.
TEST_F(StoreSignInTest, ALinkPageOutsideTheAccountServiceIsNotOpened) {
    auto overlay = std::make_unique<RecordingOverlay>();
    RecordingOverlay& view = *overlay;
    m_steam->GetSteamOverlayModule() = std::move(overlay);
    const std::string port = std::to_string(m_world.HttpPort());
    // In order: another host; the local host and port, but under https; the local address placed
    // before an "@"; and no address at all. In the third, what stands before the "@" is user
    // information and the real host is elsewhere.test, so comparing only the start of the text
    // with the host and port would let it through.
    for (const std::string& location :
         {std::string("https://elsewhere.test/steam/link"), "https://127.0.0.1:" + port + "/steam/link",
          "http://127.0.0.1:" + port + "@elsewhere.test/steam/link", std::string("")}) {
        SCOPED_TRACE(location);
        m_world.Accounts().FailNext("/v1/social/auth", 302, "", "text/plain", location);
        TokenAuthLoginHandler handler(m_steam, m_baseUrl, 0);
        handler.Init(ACCOUNT_HINT_EXISTING, STEAM);
        // A new capture for each case, so the refusal logged for one address cannot satisfy the
        // check for the next.
        test::LogCapture log;
        ASSERT_TRUE(Settle(handler));
        EXPECT_EQ(handler.GetTokenAuthLoginState(), LOGIN_FAILED_CONNECTION);
        EXPECT_TRUE(log.Contains("Refused a link page outside the account service"));
    }
    // The overlay is shared by all four cases, so this one check covers each of them.
    EXPECT_TRUE(view.m_opened.empty());
}

TEST_F(StoreSignInTest, NoTicketNoPartnerAndHintTexts) {
    // A failed ticket, or no store module at all, ends the sign-in.
    m_steam->GetSteamAuthModule() = std::make_unique<FixedTicketAuth>("", true);
    {
        // The inner scope ends this handler and its log capture before the next part begins.
        TokenAuthLoginHandler handler(m_steam, m_baseUrl, 0);
        handler.Init(ACCOUNT_HINT_CHECK, STEAM);
        test::LogCapture log;
        ASSERT_TRUE(Settle(handler));
        EXPECT_EQ(handler.GetTokenAuthLoginState(), LOGIN_FAILED_NO_TICKET);
        EXPECT_TRUE(log.Contains("SteamAuth failed to fetch a valid ticket"));
    }
    std::unique_ptr<Steam> none;
    TokenAuthLoginHandler handler(none, m_baseUrl, 0);
    handler.Init(ACCOUNT_HINT_CHECK, STEAM);
    // One tick is enough without a store, as there is nothing to wait for. The failing ticket
    // above needs Settle, because its status turns to failed only after it has been opened.
    handler.MainLogic();
    EXPECT_EQ(handler.GetTokenAuthLoginState(), LOGIN_FAILED_NO_TICKET);
    // Covers both sign-ins above: neither sent a request to the service.
    EXPECT_TRUE(SignIns().empty());

    // Only the store is a partner of this flow.
    TokenAuthLoginHandler other(m_steam, m_baseUrl, 0);
    test::LogCapture log;
    // The partner is refused in Init itself: no tick follows, and the handler is still idle.
    other.Init(ACCOUNT_HINT_CHECK, GOOGLE);
    EXPECT_TRUE(log.Contains("Error - Only 'Steam' is a supported provider using this flow, currently."));
    EXPECT_EQ(other.GetTokenAuthLoginState(), TOKEN_AUTH_IDLE);

    // Pins the numbers behind the states: 0 to 4 are still under way or idle, 20 to 26 are final.
    // A state renumbered across that gap would change what IsFinished answers for it.
    for (int state : {0, 1, 2, 3, 4}) EXPECT_FALSE(TokenAuthLoginHandler::IsFinished(state)) << state;
    for (int state = 20; state <= 26; ++state) EXPECT_TRUE(TokenAuthLoginHandler::IsFinished(state)) << state;
    const std::pair<AuthAccountHint, const char*> hints[] = {
        {ACCOUNT_HINT_CHECK, "CHECK"}, {ACCOUNT_HINT_NEW, "NEW"}, {ACCOUNT_HINT_EXISTING, "EXISTING"}};
    for (const auto& [hint, text] : hints) {
        TokenAuthLoginHandler h(m_steam, m_baseUrl, 0);
        h.Init(hint, STEAM);
        EXPECT_STREQ(h.GetLoginHint(), text);
    }
    TokenAuthLoginHandler bad(m_steam, m_baseUrl, 0);
    bad.Init(static_cast<AuthAccountHint>(7), STEAM);
    // Set up after Init, so the one assertion counted is raised by GetLoginHint. 7 is none of the
    // three hints tried above, and the text returned for it is not looked at.
    test::AssertCapture asserts;
    bad.GetLoginHint();
    ASSERT_EQ(asserts.Count(), 1u);
    EXPECT_EQ(asserts.LastMessage(), "Error: Account hint not for: 7");
}

// ---- The web sign-in ----

int64_t g_now = 0;
// The handler's Clock is a plain function pointer, which cannot carry a fixture or a captured
// variable, so the time it returns has to be a global.
int64_t TestClock() { return g_now; }

// Runs the web sign-in on a clock that moves only when a test adds to g_now, so the poll interval
// can be checked to the millisecond while the requests run in real time.
class WebSignInTest : public ::testing::Test {
protected:
    WebSignInTest() : m_world({}, [](const std::string&) {}), m_baseUrl(m_world.AccountBaseUrl()) {
        // Set anew for each test, and well above the interval: with the last poll time at 0 the
        // first reply passes, as 1000000 is not below 2000. Starting at 0 would hold that reply
        // back until the clock moved.
        g_now = 1000000;
    }
    size_t Polls() {
        size_t n = 0;
        // The comparison adds 1 for a match and 0 otherwise. Only the start of the path is
        // compared, because the polling code follows it, as in /pts/v1/poll/poll-1.
        for (const WebRequest& r : m_world.Accounts().Requests()) n += r.path.rfind("/pts/v1/poll/", 0) == 0;
        return n;
    }
    // Ticks until the handler is idle again.
    bool Settle(FederatedLoginHandler& handler) {
        // A sign-in must be started first, or the wait ends at once. The handler also passes
        // through idle between two requests, but within a single MainLogic call, so the check made
        // after the call does not see it.
        return test::WaitFor([&] {
            handler.MainLogic();
            return handler.GetState() == FEDERATED_LOGIN_IDLE;
        });
    }
    // Ticks for a while without the clock moving.
    void TickFor(FederatedLoginHandler& handler, std::chrono::milliseconds span) {
        // The span is measured in real time, while the handler sees only g_now. Replies thus get
        // time to arrive, and a poll that still does not come is held back by the interval and not
        // by a slow reply.
        const auto end = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < end) {
            handler.MainLogic();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    testworld::World m_world;
    // Declared after m_world because members are initialised in that order and this one is read
    // from it. Handlers keep a reference to this string, so it lives in the fixture and not in a
    // temporary.
    std::string m_baseUrl;
};

// STEAM has no web page, so the attempt returns 1, and a tick afterwards sends nothing either.
TEST_F(WebSignInTest, APartnerWithoutAWebSignInStartsNothing) {
    FederatedLoginHandler handler(m_baseUrl, 0);
    EXPECT_EQ(handler.AttemptAuthenticationUsingSocialNetworkFederated(STEAM, ACCOUNT_HINT_CHECK), 1);
    EXPECT_EQ(handler.GetState(), FEDERATED_LOGIN_IDLE);
    handler.MainLogic();
    EXPECT_TRUE(m_world.Accounts().Requests().empty());
    EXPECT_EQ(FederatedLoginHandler::GetSocialEndPoint(APPLE), "apple/v1/social/login/");
    EXPECT_EQ(FederatedLoginHandler::GetSocialEndPoint(GOOGLE), "google/v1/social/login/");
    test::LogCapture log;
    EXPECT_EQ(FederatedLoginHandler::GetSocialEndPoint(STEAM), "");
    // The message carries the partner's number, which is 10 for STEAM.
    EXPECT_TRUE(log.Contains("10"));
}

TEST_F(WebSignInTest, ThePageOpensAndPollsComeNoSoonerThanTwoSecondsApart) {
    AccountService::Account account = m_world.Accounts().GetAccount();
    // Three polls are answered as pending and the fourth is confirmed, which gives the four polls
    // counted at the end.
    account.webPendingPolls = 3;
    m_world.Accounts().SetAccount(account);
    test::FakeOpener opener;
    FederatedLoginHandler handler(m_baseUrl, 0);
    handler.SetClock(&TestClock);
    EXPECT_EQ(handler.AttemptAuthenticationUsingSocialNetworkFederated(GOOGLE, ACCOUNT_HINT_CHECK), 2);
    EXPECT_EQ(handler.GetState(), WAITING_FEDERATED_UNIQUE_LOGIN_CODE_URL);
    // One tick stores the codes, opens the page and sends the first poll, so all three have
    // happened once this state is seen.
    ASSERT_TRUE(test::WaitFor([&] {
        handler.MainLogic();
        return handler.GetState() == WAITING_FEDERATED_LOGIN_CONFIRMATION;
    }));
    EXPECT_EQ(handler.GetTokenPair().m_loginCode, "login-1");
    EXPECT_EQ(handler.GetTokenPair().m_pollingCode, "poll-1");
    int argc = 0;
    std::string page;
    ASSERT_TRUE(opener.WaitForRun(argc, page));
    EXPECT_EQ(page, m_baseUrl + "google/v1/social/login/English?loginCode=login-1");

    // The first reply is looked at at once: a 202 asks again.
    ASSERT_TRUE(test::WaitFor([&] {
        handler.MainLogic();
        return Polls() == 2;
    }));
    // The first 202 is read at 1000000 and sends poll 2. In the first round the clock reaches
    // 1001999, one short of the interval, and the count stays at 2; at 1002000 the reply is read
    // and poll 3 goes out. The second round does the same at 1003999 and 1004000, which sends poll
    // 4.
    for (size_t poll = 2; poll <= 3; ++poll) {
        SCOPED_TRACE(poll);
        TickFor(handler, std::chrono::milliseconds(150));
        g_now += 1999;
        TickFor(handler, std::chrono::milliseconds(150));
        EXPECT_EQ(Polls(), poll);
        g_now += 1;
        ASSERT_TRUE(test::WaitFor([&] {
            handler.MainLogic();
            return Polls() == poll + 1;
        }));
    }
    // The fourth is confirmed; its reply too waits for the interval.
    TickFor(handler, std::chrono::milliseconds(150));
    EXPECT_EQ(handler.GetState(), WAITING_FEDERATED_LOGIN_CONFIRMATION);
    // The last reply was held at 1004000 and may be read from 1006000 on.
    g_now += 2000;
    ASSERT_TRUE(Settle(handler));
    EXPECT_EQ(handler.GetGameToken().m_token, "otl-web-1");
    EXPECT_EQ(handler.GetGameToken().m_resultCode, SUCCESS);
    // A confirmed sign-in stops the polling: no fifth request follows.
    EXPECT_EQ(Polls(), 4u);
}

// No case gets a pending answer, so g_now can stand still: each new handler reads its first poll
// reply at once.
TEST_F(WebSignInTest, RefusedOrFailedSignInsEndWithTheirCodes) {
    struct Case {
        const char* path;
        int status;
        AuthSDKTokenResponse expected;
    };
    const Case cases[] = {
        {"/pts/v1/poll/", 401, SIGN_IN_NOT_AUTHORISED},
        {"/pts/v1/poll/", 403, NOT_AUTHORISED},
        {"/pts/v1/poll/", 500, SERVICE_NOT_FOUND},
        {"/pts/v1/initiate/", 502, SERVICE_NOT_FOUND},
    };
    // The three poll cases get past the first request and open the sign-in page, so the opener has
    // to be in place for them.
    test::FakeOpener opener;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.status));
        m_world.Accounts().FailNext(c.path, c.status);
        FederatedLoginHandler handler(m_baseUrl, 0);
        handler.SetClock(&TestClock);
        test::LogCapture log;
        handler.AttemptAuthenticationUsingSocialNetworkFederated(APPLE, ACCOUNT_HINT_CHECK);
        ASSERT_TRUE(Settle(handler));
        EXPECT_EQ(handler.GetGameToken().m_resultCode, c.expected);
        EXPECT_EQ(handler.GetGameToken().m_token, "");
        // In the poll cases a code had been received before, so the empty string shows that the
        // refusal cleared it. In the initiate case none ever arrived.
        EXPECT_EQ(handler.GetTokenPair().m_pollingCode, "");
        // The polling code is a login secret: no log line names it.
        EXPECT_FALSE(log.Contains("poll-")) << c.path;
        if (c.status == 403) {
            EXPECT_TRUE(log.Contains(
                "Invalid Login! - Implies bad credentials, or credentials have expired on the remote server"));
        }
    }
}

}  // namespace
}  // namespace tvk::auth
