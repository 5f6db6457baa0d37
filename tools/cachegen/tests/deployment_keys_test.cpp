/*
 * Checks key generation by a full encipher and decipher round, and the JSON form of keys by
 * writing a set and reading it back. The generated text is parsed in its own radix, so digits,
 * radix and the relation between the exponents are tested together. The fault cases expect a false
 * result for malformed input and for a file that does not exist.
 */
#include "cachegen/deployment_keys.h"

#include <gtest/gtest.h>

#include "math/bigint/big_integer.h"

namespace tvk::cachegen {
namespace {

TEST(DeploymentKeys, GeneratedPairsHaveTheirLengthsAndOpenWhatTheyEncipher) {
    struct Case {
        int radix, modulusDigits, exponentDigits;
    };
    // 33 hexadecimal digits are not a whole number of bytes, and decimal lengths match no bit
    // boundary.
    const Case cases[] = {{16, 32, 5}, {16, 33, 5}, {10, 40, 20}, {10, 39, 5}};
    for (const Case& c : cases) {
        const RsaKeyText key = GenerateRsaKey("k", c.radix, c.modulusDigits, c.exponentDigits);
        EXPECT_EQ(key.n.size(), size_t(c.modulusDigits)) << key.n;
        EXPECT_EQ(key.e.size(), size_t(c.exponentDigits)) << key.e;
        const math::BigInteger e(key.e.c_str(), c.radix), n(key.n.c_str(), c.radix), d(key.d.c_str(), c.radix);
        const unsigned char plain[] = {0x12, 0x34, 0x56};
        // The message must be smaller than the modulus to come back unchanged; three bytes are far
        // below 32 digits.
        const math::BigInteger m(plain, sizeof(plain));
        const std::string cipher = m.PowMod(e, n).Get();
        const math::BigInteger c2(reinterpret_cast<const unsigned char*>(cipher.data()), cipher.size());
        EXPECT_EQ(c2.PowMod(d, n).Get(), std::string("\x12\x34\x56")) << key.n;
    }
}

TEST(DeploymentKeys, JsonRoundTripAndFaults) {
    const std::vector<RsaKeyText> keys = {{"login", 16, "10001", "abcd", "1234"}, {"appeal", 10, "7", "91", "13"}};
    std::vector<RsaKeyText> back;
    std::string error;
    ASSERT_TRUE(DeploymentKeysFromJson(DeploymentKeysToJson(keys), back, error)) << error;
    ASSERT_EQ(back.size(), 2u);
    for (const RsaKeyText& k : back) {
        // Matched by name, so the order in which the keys come back does not matter.
        const RsaKeyText& want = k.name == "login" ? keys[0] : keys[1];
        EXPECT_EQ(k.radix, want.radix);
        EXPECT_EQ(k.e, want.e);
        EXPECT_EQ(k.n, want.n);
        EXPECT_EQ(k.d, want.d);
    }
    EXPECT_FALSE(DeploymentKeysFromJson("[1]", back, error));
    EXPECT_FALSE(DeploymentKeysFromJson(R"({"login": {"radix": 16, "e": "3"}})", back, error));
    // The message is from the entry just above, which lacks n and d, and must name the key
    // concerned.
    EXPECT_NE(error.find("login"), std::string::npos);
    RsaKeyText one;
    EXPECT_FALSE(LoadDeploymentKey("/nonexistent/keys.json", "login", one, error));
}

}  // namespace
}  // namespace tvk::cachegen
