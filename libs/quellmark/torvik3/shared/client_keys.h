#pragma once
// The RSA public key the login block is enciphered with. The values are the
// deployment's (set when the client is built; see cmake/TvkDeploymentKeys.cmake):
// the modulus must be the one whose private key the world servers hold.
#include "math/bigint/big_integer.h"

namespace tvk::quellmark {

struct ClientKeys {
    static const math::BigInteger login_rsae;  // five hexadecimal digits
    static const math::BigInteger login_rsan;  // 256 hexadecimal digits: 1024 bits
};

}  // namespace tvk::quellmark
