/*
 * Checks the client's login key against the deployment key stored under "login". One test compares
 * the public numbers as hex text; the other makes a round trip, enciphering with the public half
 * and opening with the private exponent. Both need the key source that TVK_TEST_DEPLOYMENT_KEYS
 * names.
 */
#include "quellmark/torvik3/shared/client_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "bytepacking/packet.h"
#include "cachegen/deployment_keys.h"

namespace tvk::quellmark {
namespace {

TEST(ClientKeys, LoginKeyIsTheTestWorldsPublicHalf) {
    cachegen::RsaKeyText world;
    std::string error;
    ASSERT_TRUE(cachegen::LoadDeploymentKey(TVK_TEST_DEPLOYMENT_KEYS, "login", world, error)) << error;
    EXPECT_EQ(ClientKeys::login_rsae.ToString(16), world.e);
    EXPECT_EQ(ClientKeys::login_rsan.ToString(16), world.n);
    EXPECT_EQ(world.e.size(), 5u);
    // Two hex digits make a byte, so 256 digits are the 128 bytes expected below.
    EXPECT_EQ(world.n.size(), 256u);
    EXPECT_EQ(ClientKeys::login_rsan.GetByteSize(), 128);
}

TEST(ClientKeys, ABlockEncipheredWithTheLoginKeyOpensWithTheWorldsPrivateKey) {
    cachegen::RsaKeyText world;
    std::string error;
    ASSERT_TRUE(cachegen::LoadDeploymentKey(TVK_TEST_DEPLOYMENT_KEYS, "login", world, error)) << error;
    // A login-like block: a leading 1, then seeds.
    const unsigned char plain[] = {1, 0xDE, 0xAD, 0xBE, 0xEF, 0x01, 0x02, 0x03, 0x04, 0x00, 0x7F};
    BucketPacket block(200);
    block.pArrayBuffer(plain, 0, sizeof(plain));
    block.rsaEncrypt(ClientKeys::login_rsae, ClientKeys::login_rsan);
    ASSERT_TRUE(block.Ok());
    block.SetPos(0);
    // The enciphered block starts with a two-byte length that also counts the zero byte after it,
    // hence the length less one for the cipher itself.
    const uint16_t length = block.g2();
    EXPECT_EQ(block.g1(), 0);
    std::string cipher(length - 1u, '\0');
    block.gArrayBuffer(reinterpret_cast<unsigned char*>(cipher.data()), 0, static_cast<int>(cipher.size()));
    const math::BigInteger c(reinterpret_cast<const unsigned char*>(cipher.data()), cipher.size());
    const math::BigInteger d(world.d.c_str(), 16);
    // The leading 1 lets the bytes compare whole: a leading zero would add nothing to the number
    // and could not be recovered from it.
    EXPECT_EQ(c.PowMod(d, ClientKeys::login_rsan).Get(), std::string(reinterpret_cast<const char*>(plain), sizeof(plain)));
}

}  // namespace
}  // namespace tvk::quellmark
