#include "hal/http/http_request.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "assert_capture.h"
#include "hal/http/http_headers.h"
#include "http_test_server.h"
#include "loaded_libraries.h"
#include "log_capture.h"

namespace tvk::http {
namespace {

using test::LoopbackHttpServer;

std::string Text(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Polls an asynchronous request until it completes (bounded, not timed).
bool WaitComplete(const HTTPRequest& request) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!request.IsRequestComplete()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        usleep(2000);
    }
    return true;
}

// In a process of its own: the program's other tests may have opened it.
TEST(HTTPRequestDeathTest, LibcurlIsOpenedByTheFirstRequestNotWithTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (test::IsLibraryLoaded("libcurl.so")) _exit(2);
            LoopbackHttpServer server;
            HTTPRequest request;
            request.GetSync(server.Url("/ok"));
            if (request.GetState() != HTTPRequestState::SUCCEEDED || Text(request.GetData()) != "hello") _exit(3);
            if (!test::IsLibraryLoaded("libcurl.so")) _exit(4);
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(HTTPRequest, OutcomeFollowsTheResponseCode) {
    LoopbackHttpServer server;
    struct Case {
        const char* target;
        HTTPRequestState state;
        int64_t code;
        const char* body;
        const char* contentType;
        const char* location;
    };
    const std::string okUrl = server.Url("/ok");
    const Case cases[] = {
        {"/ok", HTTPRequestState::SUCCEEDED, 200, "hello", "text/plain", ""},
        {"/empty", HTTPRequestState::SUCCEEDED, 204, "", "", ""},
        {"/moved", HTTPRequestState::SUCCEEDED, 302, "", "", okUrl.c_str()},
        {"/missing", HTTPRequestState::FAILED, 404, "not here", "", ""},
    };
    for (const Case& c : cases) {
        test::LogCapture log;
        HTTPRequest request;
        request.SetFollowRedirects(false);
        EXPECT_EQ(request.GetState(), HTTPRequestState::NOTSENT);
        request.GetSync(server.Url(c.target));
        EXPECT_TRUE(request.IsRequestComplete());
        EXPECT_EQ(request.GetState(), c.state) << c.target;
        EXPECT_EQ(request.GetResponseCode(), c.code) << c.target;
        EXPECT_EQ(request.GetErrorCode(), 0) << c.target;
        EXPECT_EQ(Text(request.GetData()), c.body) << c.target;
        EXPECT_EQ(request.GetContentType(), c.contentType) << c.target;
        EXPECT_EQ(request.GetRedirectLocation(), c.location) << c.target;
        EXPECT_FALSE(request.HasTimedOut());
        EXPECT_EQ(request.GetURL(), server.Url(c.target));
        EXPECT_FALSE(request.GetResponseHeaders().empty());
        EXPECT_EQ(log.Contains("HTTP request error, http error code: 404"), c.code == 404) << c.target;
        EXPECT_EQ(log.Contains("Result: not here"), c.code == 404) << c.target;
    }
}

TEST(HTTPRequest, FollowedRedirectsStopAtTheLimit) {
    LoopbackHttpServer server;
    // /hop/N redirects to /hop/N+1 and /hop/20 answers; a request from
    // /hop/M crosses 20 - M redirects.
    for (int n = 0; n < 20; ++n) {
        server.RawRoute("/hop/" + std::to_string(n), "HTTP/1.1 302 Found\r\nLocation: /hop/" + std::to_string(n + 1) +
                                                          "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    }
    server.Route("/hop/20", "end");
    struct Case {
        int from;
        HTTPRequestState state;
    };
    const Case cases[] = {{20 - HTTPRequest::MAX_REDIRECTS, HTTPRequestState::SUCCEEDED},
                          {19 - HTTPRequest::MAX_REDIRECTS, HTTPRequestState::FAILED}};
    for (const Case& c : cases) {
        test::LogCapture log;
        HTTPRequest request;
        request.GetSync(server.Url("/hop/" + std::to_string(c.from)));
        EXPECT_EQ(request.GetState(), c.state) << c.from;
        if (c.state == HTTPRequestState::SUCCEEDED) {
            EXPECT_EQ(Text(request.GetData()), "end");
        }
    }
}

TEST(HTTPRequest, ARedirectToAnotherSchemeIsNotFollowed) {
    LoopbackHttpServer server;
    server.RawRoute("/away",
                    "HTTP/1.1 302 Found\r\nLocation: file:///etc/passwd\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    test::LogCapture log;
    HTTPRequest request;
    request.GetSync(server.Url("/away"));
    EXPECT_EQ(request.GetState(), HTTPRequestState::FAILED);
    EXPECT_TRUE(request.GetData().empty());
}

// A body past the request's limit ends it FAILED with one line, whether the
// server announces its length or sends it in chunks without one; the kept
// part never passes the limit.
TEST(HTTPRequest, BodyPastTheLimitFailsTheRequest) {
    LoopbackHttpServer server;
    const std::string big(300 * 1024, 'x');
    server.Route("/big", big);
    std::string chunked = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nTransfer-Encoding: chunked\r\n"
                          "Connection: close\r\n\r\n";
    for (int i = 0; i < 30; ++i) chunked += "2800\r\n" + std::string(0x2800, 'y') + "\r\n";
    chunked += "0\r\n\r\n";
    server.RawRoute("/chunked", chunked);
    struct Case {
        const char* target;
        uint64_t limit;
        HTTPRequestState state;
    };
    const Case cases[] = {
        {"/big", 64 * 1024, HTTPRequestState::FAILED},
        {"/chunked", 64 * 1024, HTTPRequestState::FAILED},
        {"/big", big.size(), HTTPRequestState::SUCCEEDED},
        {"/chunked", 30 * 0x2800, HTTPRequestState::SUCCEEDED},
        {"/big", HTTPRequest::DEFAULT_MAX_BODY_BYTES, HTTPRequestState::SUCCEEDED},
    };
    for (const Case& c : cases) {
        test::LogCapture log;
        HTTPRequest request;
        request.SetMaxBodySize(c.limit);
        request.GetSync(server.Url(c.target));
        EXPECT_EQ(request.GetState(), c.state) << c.target << " limit " << c.limit;
        EXPECT_LE(request.GetData().size(), c.limit) << c.target;
        EXPECT_EQ(log.Count("HTTP response body passed the limit of "), c.state == HTTPRequestState::FAILED ? 1u : 0u)
            << c.target;
    }
}

TEST(HTTPRequest, ErrorLogLeavesTheQueryStringOut) {
    LoopbackHttpServer server;
    test::LogCapture log;
    HTTPRequest request;
    request.GetSync(server.Url("/missing?session=SECRET-TOKEN&x=1#frag"));
    EXPECT_EQ(request.GetState(), HTTPRequestState::FAILED);
    EXPECT_TRUE(log.Contains("URL: " + server.Url("/missing")));
    EXPECT_TRUE(log.Contains("Effective URL: " + server.Url("/missing")));
    EXPECT_FALSE(log.Contains("SECRET-TOKEN"));
    EXPECT_EQ(UrlForLog("https://a.example/p?q=1"), "https://a.example/p");
    EXPECT_EQ(UrlForLog("https://a.example/p"), "https://a.example/p");
    EXPECT_EQ(UrlForLog(nullptr), "null");
}

TEST(HTTPRequest, RedirectIsFollowedByDefault) {
    LoopbackHttpServer server;
    HTTPRequest request;
    request.Get(server.Url("/moved"));
    ASSERT_TRUE(WaitComplete(request));
    EXPECT_EQ(request.GetState(), HTTPRequestState::SUCCEEDED);
    EXPECT_EQ(request.GetResponseCode(), 200);
    EXPECT_EQ(Text(request.GetData()), "hello");
    EXPECT_TRUE(request.GetRedirectLocation().empty());
}

TEST(HTTPRequest, AsynchronousTransfersRunOnTheSharedPoolAndSynchronousOnesOnTheCaller) {
    LoopbackHttpServer server;
    test::LogCapture log;
    HTTPRequest async;
    async.Get(server.Url("/missing"));
    ASSERT_TRUE(WaitComplete(async));
    // Log lines name the thread that wrote them.
    EXPECT_EQ(log.Count("][TPSingleton-"), 1u);
    log.Clear();
    HTTPRequest sync;
    sync.GetSync(server.Url("/missing"));
    EXPECT_FALSE(log.Contains("][TPSingleton-"));
    EXPECT_TRUE(log.Contains("HTTP request error, http error code: 404"));
}

TEST(HTTPRequest, FooterIsAppendedOnlyWhenAContentTypeIsNamed) {
    LoopbackHttpServer server;
    HTTPRequest ok(1);
    ok.GetSync(server.Url("/ok"));
    EXPECT_EQ(ok.GetData(), (std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o', 0}));
    HTTPRequest empty(1);
    empty.GetSync(server.Url("/empty"));
    EXPECT_EQ(empty.GetState(), HTTPRequestState::SUCCEEDED);
    EXPECT_TRUE(empty.GetData().empty());
}

TEST(HTTPRequest, AsynchronousGetAndPostSendTheirMethodAndBody) {
    LoopbackHttpServer server;
    HTTPRequest get;
    get.Get(server.Url("/echo"));
    HTTPRequest post;
    post.Post(server.Url("/echo"), HTTPRequest::Parameters{{"a", "1"}, {"b", "2"}});
    ASSERT_TRUE(WaitComplete(get));
    ASSERT_TRUE(WaitComplete(post));
    EXPECT_EQ(get.GetState(), HTTPRequestState::SUCCEEDED);
    EXPECT_EQ(post.GetState(), HTTPRequestState::SUCCEEDED);
    EXPECT_EQ(Text(post.GetData()), "&a=1&b=2");
    EXPECT_TRUE(get.GetData().empty());

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    int gets = 0;
    int posts = 0;
    for (const auto& request : requests) {
        if (request.method == "GET") {
            ++gets;
            EXPECT_TRUE(request.body.empty());
        } else if (request.method == "POST") {
            ++posts;
            EXPECT_EQ(request.body, "&a=1&b=2");
        }
    }
    EXPECT_EQ(gets, 1);
    EXPECT_EQ(posts, 1);
}

TEST(HTTPRequest, HeaderHelpersSendTheirLinesInOrder) {
    LoopbackHttpServer server;
    struct Case {
        void (*configure)(HTTPRequest&);
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {[](HTTPRequest& r) { ConfigureBasicHeader(r, "text/csv", "text/html"); },
         {"Content-Type: text/csv", "Accept: text/html"}},
        {[](HTTPRequest& r) { ConfigureBasicAuthHeader(r, "Bearer abc"); },
         {"Authorization: Bearer abc", "Content-Type: application/x-www-form-urlencoded", "Accept: application/json"}},
        {[](HTTPRequest& r) { ConfigureBasicJsonHeader(r, "Bearer xyz"); },
         {"Authorization: Bearer xyz", "Content-Type: application/json", "Accept: application/json"}},
        {[](HTTPRequest& r) {
             r.AddHTTPHeader("X-One", "1");
             r.AddHTTPHeader("X-Two", "2");
         },
         {"X-One: 1", "X-Two: 2"}},
    };
    size_t seen = 0;
    for (const Case& c : cases) {
        HTTPRequest request;
        c.configure(request);
        request.PostSync(server.Url("/echo"), "{}");
        const auto requests = server.Requests();
        ASSERT_EQ(requests.size(), ++seen);
        const auto& headers = requests.back().headers;
        size_t from = 0;
        for (const std::string& line : c.lines) {
            size_t at = from;
            while (at < headers.size() && headers[at] != line) {
                ++at;
            }
            ASSERT_LT(at, headers.size()) << line;  // present, and after the previous line
            from = at + 1;
        }
    }
}

TEST(HTTPRequest, ServerThatNeverAnswersEndsTimedOut) {
    LoopbackHttpServer server;
    test::LogCapture log;
    HTTPRequest request;
    request.SetTotalTimeoutSeconds(1);
    request.Get(server.Url("/silent"));
    ASSERT_TRUE(WaitComplete(request));
    EXPECT_EQ(request.GetState(), HTTPRequestState::FAILED);
    EXPECT_TRUE(request.HasTimedOut());
    EXPECT_EQ(request.GetErrorCode(), 28);
    EXPECT_STRNE(request.GetErrorInformation(), "");
    EXPECT_TRUE(log.Contains("curl_easy_perform: "));
    EXPECT_TRUE(log.Contains("(28)"));
    // A server that took the request and never answered is a fault.
    EXPECT_EQ(log.Count("[ERROR]"), 1u);
}

TEST(HTTPRequest, AbortStopsARunningTransfer) {
    LoopbackHttpServer server;
    HTTPRequest request;
    request.Get(server.Url("/silent"));
    while (server.Requests().empty()) {
        usleep(2000);
    }
    request.Abort();
    ASSERT_TRUE(WaitComplete(request));
    EXPECT_EQ(request.GetState(), HTTPRequestState::FAILED);
    EXPECT_TRUE(request.IsAborted());
    EXPECT_FALSE(request.HasTimedOut());
    EXPECT_EQ(request.GetErrorCode(), 42);  // aborted by the progress callback
}

// As the process ends: transfers waiting on a peer that never answers, on
// the pool and on a caller's thread, end at once (well before their time-out)
// as aborted, each with an INFO line and no error; a request sent afterwards
// fails without reaching the peer. Lifted, requests are answered as before.
TEST(HTTPRequest, AbandonEndsTheTransfersInFlightAndFailsLaterOnesQuietly) {
    LoopbackHttpServer server;
    test::LogCapture log;
    HTTPRequest pooled;
    pooled.SetTotalTimeoutSeconds(120);
    pooled.Get(server.Url("/silent"));
    HTTPRequest onCaller;
    onCaller.SetTotalTimeoutSeconds(120);
    std::thread caller([&] { onCaller.GetSync(server.Url("/silent")); });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (server.Requests().size() < 2 && std::chrono::steady_clock::now() < end) usleep(2000);
    ASSERT_EQ(server.Requests().size(), 2u);
    AbandonTransfers();
    caller.join();
    ASSERT_TRUE(WaitComplete(pooled));
    HTTPRequest later;
    later.GetSync(server.Url("/ok"));
    for (const HTTPRequest* request : {&pooled, &onCaller, &later}) {
        EXPECT_EQ(request->GetState(), HTTPRequestState::FAILED);
        EXPECT_TRUE(request->IsAborted());
        EXPECT_FALSE(request->HasTimedOut());
        EXPECT_EQ(request->GetErrorCode(), 42);
    }
    EXPECT_EQ(server.Requests().size(), 2u);
    EXPECT_EQ(log.Count("HTTP request abandoned as the process ends"), 3u);
    EXPECT_EQ(log.Count("[ERROR]"), 0u);

    ResumeTransfersForTesting();
    HTTPRequest again;
    again.GetSync(server.Url("/ok"));
    EXPECT_EQ(again.GetState(), HTTPRequestState::SUCCEEDED);
    EXPECT_EQ(Text(again.GetData()), "hello");
    EXPECT_FALSE(again.IsAborted());
}

TEST(HTTPRequest, UnreachableHostFailsWithTheLibraryError) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);  // nothing listens there now

    test::LogCapture log;
    HTTPRequest request;
    request.GetSync("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/path?token=SECRET");
    EXPECT_EQ(request.GetState(), HTTPRequestState::FAILED);
    EXPECT_EQ(request.GetErrorCode(), 7);
    EXPECT_STRNE(request.GetErrorInformation(), "");
    EXPECT_EQ(request.GetResponseCode(), 0);
    EXPECT_FALSE(request.HasTimedOut());
    // A server that is not there is the caller's to judge (a list asked
    // again later, a report dropped): said at INFO with its address, never
    // as an ERROR of the transfer, and without the query.
    EXPECT_EQ(log.Count("[ERROR]"), 0u);
    EXPECT_EQ(log.Count("curl_easy_perform: "), 1u);
    for (const std::string& line : log.Lines()) {
        if (line.find("curl_easy_perform: ") != std::string::npos) {
            EXPECT_NE(line.find("[INFO]"), std::string::npos) << line;
        }
    }
    EXPECT_TRUE(log.Contains("(7)"));
    EXPECT_TRUE(log.Contains("URL: http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/path"));
    EXPECT_FALSE(log.Contains("SECRET"));
}

TEST(HTTPRequest, EmptyUrlFails) {
    test::LogCapture log;
    HTTPRequest request;
    request.GetSync("");
    EXPECT_EQ(request.GetState(), HTTPRequestState::FAILED);
    EXPECT_TRUE(log.Contains("No URL provided for curl request."));
}

TEST(HTTPRequest, SecondSendIsAContractViolationAndChangesNothing) {
    LoopbackHttpServer server;
    HTTPRequest request;
    request.GetSync(server.Url("/ok"));
    ASSERT_EQ(request.GetState(), HTTPRequestState::SUCCEEDED);
    test::AssertCapture capture;
    request.Get(server.Url("/missing"));
    request.PostSync(server.Url("/missing"), "x");
    ASSERT_EQ(capture.Count(), 2u);
    EXPECT_EQ(capture.Asserts()[0].expression, "oldState == HTTPRequestState::NOTSENT");
    EXPECT_EQ(request.GetState(), HTTPRequestState::SUCCEEDED);
    EXPECT_EQ(Text(request.GetData()), "hello");
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST(HTTPRequest, EmptyProxyUserMeansNoProxyEvenFromTheEnvironment) {
    LoopbackHttpServer server;
    // A proxy that refuses everything; the request must go straight through.
    const char* names[] = {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"};
    std::vector<std::pair<std::string, std::unique_ptr<std::string>>> saved;
    for (const char* name : names) {
        const char* value = std::getenv(name);
        saved.emplace_back(name, value ? std::make_unique<std::string>(value) : nullptr);
        unsetenv(name);
    }
    setenv("http_proxy", "http://127.0.0.1:1", 1);
    setenv("ALL_PROXY", "http://127.0.0.1:1", 1);

    HTTPRequest direct;
    direct.GetSync(server.Url("/ok"));
    HTTPRequest proxied;
    proxied.SetProxyUserName("user");
    proxied.SetProxyPassword("pass");
    proxied.GetSync(server.Url("/ok"));

    for (const auto& [name, value] : saved) {
        if (value) {
            setenv(name.c_str(), value->c_str(), 1);
        } else {
            unsetenv(name.c_str());
        }
    }
    EXPECT_EQ(direct.GetState(), HTTPRequestState::SUCCEEDED);
    EXPECT_EQ(proxied.GetState(), HTTPRequestState::FAILED);  // the environment's proxy applies
    EXPECT_NE(proxied.GetErrorCode(), 0);
}

TEST(HTTPRequest, DestructionWaitsForTheQueuedTransfer) {
    LoopbackHttpServer server;
    for (int i = 0; i < 4; ++i) {
        auto request = std::make_unique<HTTPRequest>();
        request->Get(server.Url("/ok"));
        request.reset();  // must not free the object under the running transfer
    }
    EXPECT_EQ(server.Requests().size(), 4u);
}

}  // namespace
}  // namespace tvk::http
