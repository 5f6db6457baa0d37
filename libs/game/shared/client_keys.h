#pragma once
// The engine library's own key table, beside its game log streams. The
// classic client logs in with tvk::quellmark::ClientKeys and reads none of
// these; they are the deployment's like every key (see
// cmake/TvkDeploymentKeys.cmake).
#include "logger/logger.h"
#include "math/bigint/big_integer.h"

namespace tvk {

struct ClientKeys {
    static const math::BigInteger login_rsae;          // hexadecimal, 5 digits
    static const math::BigInteger login_rsan;          // 1024 bits
    static const math::BigInteger cask_rsae;           // the asset store's protocol
    static const math::BigInteger cask_rsan;           // 4096 bits
    static const math::BigInteger protocolHash_rsae;   // the protocol-hash check
    static const math::BigInteger protocolHash_rsan;   // 512 bits
    static const math::BigInteger accountAppeal_rsae;  // decimal, 77 digits
    static const math::BigInteger accountAppeal_rsan;  // decimal, 154 digits
};

namespace game {

// The engine's scene loaders, light probes, server syncing, minimap and
// world map (spot effects log to the logger's own LOGGER_SPOTANIM: one
// stream a name, or the second registration is refused with a warning).
extern const logger::LogStream LOGGER_SCENE;
extern const logger::LogStream LOGGER_LIGHTPROBE;
extern const logger::LogStream LOGGER_SYNCING;
extern const logger::LogStream LOGGER_MINIMAP;
extern const logger::LogStream LOGGER_WORLDMAP;

}  // namespace game
}  // namespace tvk
