// The master index as the asset server sends it: read without a key, and with
// the fixture key's public half when the input asks for it. A master index
// that fails its checks is refused, never trusted.
#include "fuzz_registry.h"
#include "cask/store/cask_master_index.h"

#include <cstdint>

#include "fuzz_input.h"
#include "math/bigint/big_integer.h"

namespace {
// A 768-bit public key; the signed seeds were made with its private half.
const uint8_t kModulus[] = {
#include "cask_master_index_key.inc"
};
const uint8_t kExponent[] = {0x01, 0x00, 0x01};
}  // namespace

TVK_FUZZ_TARGET(cask_master_index) {
    if (size == 0) return 0;
    // The first byte picks the keyed or unkeyed form; the rest is the data.
    const bool keyed = (data[0] & 1) != 0;
    tvk::Packet packet(data + 1, size - 1);
    const tvk::math::BigInteger exponent(kExponent, sizeof kExponent);
    const tvk::math::BigInteger modulus(kModulus, sizeof kModulus);
    const tvk::CaskMasterIndex master(keyed ? &exponent : nullptr, keyed ? &modulus : nullptr, packet);
    if (!master.IsValid()) {
        FUZZ_CHECK(master.GetArchiveData(0) == nullptr);
        return 0;
    }
    FUZZ_CHECK(master.GetMaximumArchiveID() < 256);
    for (int32_t id = 0; id <= master.GetMaximumArchiveID(); ++id) FUZZ_CHECK(master.GetArchiveData(id) != nullptr);
    return 0;
}
