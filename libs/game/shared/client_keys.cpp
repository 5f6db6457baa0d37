/*
 * Defines the big integers of ClientKeys from the deployment's key values, and the scene log
 * streams. They are built during static initialisation, so static initialisers in other source
 * files cannot count on them being ready.
 */
#include "game/shared/client_keys.h"

#include "deployment_keys.h"

namespace tvk {

// Made before main in this order, keys first, and destroyed in reverse.
const math::BigInteger ClientKeys::login_rsae(TVK_KEY_LOGIN_E, 16);
const math::BigInteger ClientKeys::login_rsan(TVK_KEY_LOGIN_N, 16);
const math::BigInteger ClientKeys::cask_rsae(TVK_KEY_CASK_E, 16);
const math::BigInteger ClientKeys::cask_rsan(TVK_KEY_CASK_N, 16);
const math::BigInteger ClientKeys::protocolHash_rsae(TVK_KEY_PROTOCOLHASH_E, 16);
const math::BigInteger ClientKeys::protocolHash_rsan(TVK_KEY_PROTOCOLHASH_N, 16);
// This pair is parsed in base 10, the others in base 16; the base has to match the notation of the
// key value.
const math::BigInteger ClientKeys::accountAppeal_rsae(TVK_KEY_ACCOUNTAPPEAL_E, 10);
const math::BigInteger ClientKeys::accountAppeal_rsan(TVK_KEY_ACCOUNTAPPEAL_N, 10);

namespace game {

// A namespace-scope const is private to its source file by default; the extern declarations in the
// header give these streams external linkage.
const logger::LogStream LOGGER_SCENE(" Misc.", "Scene", logger::LOGLEVEL_WARN);
const logger::LogStream LOGGER_LIGHTPROBE("Light Probes", "Scene", logger::LOGLEVEL_WARN);
const logger::LogStream LOGGER_SYNCING("ServerSyncing", "Scene", logger::LOGLEVEL_WARN);
const logger::LogStream LOGGER_MINIMAP("MiniMap", "Scene", logger::LOGLEVEL_WARN);
const logger::LogStream LOGGER_WORLDMAP("World Map", "Scene", logger::LOGLEVEL_WARN);

}  // namespace game
}  // namespace tvk
