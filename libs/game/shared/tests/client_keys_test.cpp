/*
 * Compares the RSA keys held by ClientKeys with the deployment key file named by
 * TVK_TEST_DEPLOYMENT_KEYS, and checks how the game's log streams are registered. Keys are
 * compared as digit strings, so both sides must agree on value, radix and letter case. The log
 * test looks the streams up in the default logger's own registry, not only in the stream objects.
 */
#include "game/shared/client_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "cachegen/deployment_keys.h"

namespace tvk {
namespace {

TEST(EngineClientKeys, EveryKeyIsTheTestDeploymentsInItsRadixAndLength) {
    struct Case {
        const char* name;
        const math::BigInteger& e;
        const math::BigInteger& n;
        int radix;
        size_t eDigits, nDigits;
    };
    const Case cases[] = {
        {"login", ClientKeys::login_rsae, ClientKeys::login_rsan, 16, 5, 256},
        {"cask", ClientKeys::cask_rsae, ClientKeys::cask_rsan, 16, 5, 1024},
        {"protocolHash", ClientKeys::protocolHash_rsae, ClientKeys::protocolHash_rsan, 16, 5, 128},
        {"accountAppeal", ClientKeys::accountAppeal_rsae, ClientKeys::accountAppeal_rsan, 10, 77, 154},
    };
    for (const Case& c : cases) {
        cachegen::RsaKeyText world;
        std::string error;
        // A key that fails to load ends the whole test, so later entries go unchecked.
        ASSERT_TRUE(cachegen::LoadDeploymentKey(TVK_TEST_DEPLOYMENT_KEYS, c.name, world, error)) << error;
        EXPECT_EQ(world.radix, c.radix) << c.name;
        EXPECT_EQ(c.e.ToString(c.radix), world.e) << c.name;
        EXPECT_EQ(c.n.ToString(c.radix), world.n) << c.name;
        // Lengths are digits in the key's own radix: 256 hexadecimal digits make a 1024-bit
        // modulus.
        EXPECT_EQ(world.e.size(), c.eDigits) << c.name;
        EXPECT_EQ(world.n.size(), c.nDigits) << c.name;
    }
}

TEST(EngineClientKeys, GameLogStreamsAreRegisteredInSceneAtWarn) {
    const logger::LogStream* streams[] = {&game::LOGGER_SCENE, &game::LOGGER_LIGHTPROBE, &game::LOGGER_SYNCING,
                                          &logger::LOGGER_SPOTANIM, &game::LOGGER_MINIMAP, &game::LOGGER_WORLDMAP};
    // Paired with streams by index; the space that opens " Misc." is part of the name.
    const char* names[] = {" Misc.", "Light Probes", "ServerSyncing", "SpotAnims", "MiniMap", "World Map"};
    auto& scene = logger::default_logger().GetLogStreams()[logger::StreamNameString("Scene")];
    for (size_t i = 0; i < std::size(streams); ++i) {
        EXPECT_EQ(streams[i]->GetName(), names[i]);
        EXPECT_EQ(streams[i]->GetGroup(), "Scene");
        const auto entry = scene.find(logger::StreamNameString(names[i]));
        ASSERT_NE(entry, scene.end()) << names[i];
        EXPECT_EQ(entry->second, logger::LOGLEVEL_WARN) << names[i];
    }
}

}  // namespace
}  // namespace tvk
