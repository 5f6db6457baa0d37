// Whether an address belongs to the same web service as another.
#include "hal/http/url_origin.h"

#include <gtest/gtest.h>

namespace tvk::http {
namespace {

TEST(UrlOrigin, ParsesSchemeHostAndPort) {
    struct Case {
        const char* url;
        bool parses;
        const char* scheme;
        const char* host;
        int port;
    };
    const Case cases[] = {
        {"https://Accounts.Example.test/link?x=1", true, "https", "accounts.example.test", 443},
        {"http://127.0.0.1:8080/", true, "http", "127.0.0.1", 8080},
        {"HTTP://host.", true, "http", "host", 80},
        {"https://[::1]:9/x", true, "https", "::1", 9},
        {"https://host:0/", false, "", "", -1},
        {"https://host:65536/", false, "", "", -1},
        {"https://host:8x/", false, "", "", -1},
        {"https://user@host/", false, "", "", -1},
        {"https:///path", false, "", "", -1},
        {"host/path", false, "", "", -1},
        {"://host", false, "", "", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        UrlOrigin origin;
        ASSERT_EQ(ParseUrlOrigin(c.url, origin), c.parses);
        if (!c.parses) continue;
        EXPECT_EQ(origin.scheme, c.scheme);
        EXPECT_EQ(origin.host, c.host);
        EXPECT_EQ(origin.port, c.port);
    }
}

TEST(UrlOrigin, SameOriginNeedsSchemeHostAndPortAlike) {
    const char* base = "http://127.0.0.1:4000/";
    EXPECT_TRUE(IsSameOrigin(base, "http://127.0.0.1:4000/steam/link?code=1"));
    EXPECT_FALSE(IsSameOrigin(base, "https://127.0.0.1:4000/steam/link"));
    EXPECT_FALSE(IsSameOrigin(base, "http://127.0.0.1:4001/steam/link"));
    EXPECT_FALSE(IsSameOrigin(base, "http://127.0.0.1.evil.test:4000/"));
    EXPECT_FALSE(IsSameOrigin(base, "http://127.0.0.1:4000@evil.test/"));
    EXPECT_TRUE(IsSameOrigin("https://a.test/", "https://A.test:443/x"));
}

}  // namespace
}  // namespace tvk::http
