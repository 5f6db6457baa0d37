// Zone messages as the client reads them: the first input byte picks a zone
// message id (a few beyond the last known), the rest is its payload; then the
// same bytes as an enclosed update's run of id-prefixed messages. A message
// that decodes lies within its zone and has read exactly its table size.
#include <cstdint>

#include "fuzz_input.h"
#include "quellmark/torvik3/shared/zone_message.h"

using namespace tvk::quellmark;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tvk::fuzz::FuzzInput input(data, size);
    const int32_t id = int32_t(input.Choice(14));
    const std::string_view rest = input.Rest();
    const auto* bytes = reinterpret_cast<const uint8_t*>(rest.data());
    {
        core::SuperPacket packet(bytes, rest.size());
        shared::ZoneMessage message;
        if (shared::DecodeZoneMessage(id, packet, message)) {
            FUZZ_CHECK(id < shared::ZoneProt::COUNT);
            FUZZ_CHECK(int64_t(packet.GetPos()) == shared::ZoneProt::Size(id));
            FUZZ_CHECK(message.tileX >= 0 && message.tileX < 8 && message.tileZ >= 0 && message.tileZ < 8);
            FUZZ_CHECK(message.shape >= 0 && message.shape < 64 && message.rotation >= 0 && message.rotation < 4);
        }
    }
    core::SuperPacket batch(bytes, rest.size());
    while (batch.GetPos() < batch.GetSize()) {
        const uint64_t start = batch.GetPos();
        const int32_t next = batch.g1();
        shared::ZoneMessage message;
        const bool decoded = shared::DecodeZoneMessage(next, batch, message);
        if (next < shared::ZoneProt::COUNT && !decoded) break;
        FUZZ_CHECK(batch.GetPos() > start);
    }
    return 0;
}
