#include "quellmark/clientlib/error/secret_mask.h"

#include <gtest/gtest.h>

namespace tvk::quellmark {
namespace {

TEST(MaskSecrets, MasksCredentialsAndKeepsTheRest) {
    struct Case {
        const char* text;
        const char* masked;
    };
    const Case cases[] = {
        // Plain diagnostics pass unchanged.
        {"", ""},
        {"bad opcode 7 in script 1234 (frame 3)", "bad opcode 7 in script 1234 (frame 3)"},
        {"client.cpp@12 world.cpp@-1 | map square 50,50 missing", "client.cpp@12 world.cpp@-1 | map square 50,50 missing"},
        {"the authenticator was shown", "the authenticator was shown"},
        // Keyed values, in query, header, JSON and prose forms.
        {"password=hunter2&user=bob", "password=***&user=bob"},
        {"login with Password: hunter2 failed", "login with Password: *** failed"},
        {"{\"access_token\":\"abc.def\",\"x\":1}", "{\"access_token\":\"***\",\"x\":1}"},
        {"refreshToken = 'q1w2e3'", "refreshToken = '***'"},
        {"JSESSIONID=ab12; Path=/", "JSESSIONID=***; Path=/"},
        {"otp=123456 pin:9999", "otp=*** pin:***"},
        {"Authorization: Bearer abc123", "Authorization: Bearer ***"},
        {"Authorization: Basic dXNlcjpwdw==", "Authorization: Basic ***"},
        {"sent Bearer xyz to the server", "sent Bearer *** to the server"},
        // Web addresses lose query and fragment.
        {"GET http://h/a.ws?m=0&id=7 failed", "GET http://h/a.ws?*** failed"},
        {"open <https://h/p#token> now", "open <https://h/p#***> now"},
        {"no query http://h/p/q", "no query http://h/p/q"},
        // Opaque tokens without a key.
        {"bad eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.c2lnbmF0dXJl here", "bad *** here"},
        {"key 0123456789abcdef0123456789abcdef rejected", "key *** rejected"},
        {"SomeVeryLongButPlainIdentifierWithoutDigits", "SomeVeryLongButPlainIdentifierWithoutDigits"},
        {"short a1b2c3", "short a1b2c3"},
    };
    for (const Case& c : cases) EXPECT_EQ(MaskSecrets(c.text), c.masked) << c.text;
}

TEST(SecretMask, OptionNamesThatCarryCredentials) {
    for (const char* name : {"-clienttoken", "--sessionid", "password", "-AUTH", "--pin", "jwt"}) {
        EXPECT_TRUE(IsSecretName(name)) << name;
    }
    for (const char* name : {"-server", "--frame", "--gameaddress", "-", "", "--configURI", "pinned"}) {
        EXPECT_FALSE(IsSecretName(name)) << name;
    }
}

}  // namespace
}  // namespace tvk::quellmark
