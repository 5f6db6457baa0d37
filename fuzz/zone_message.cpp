// Zone messages as the client reads them: the first input byte picks a zone
// message id (a few beyond the last known), the rest is its payload; then the
// same bytes as an enclosed update (its zone base, then id-prefixed zone
// messages). A message that decodes lies within its zone and has read
// exactly its table size; a batch keeps only whole messages, and one that
// stops early has met a message cut short.
#include "fuzz_registry.h"
#include <cstdint>

#include "fuzz_input.h"
#include "quellclient/messages/zone_messages.h"
#include "quellmark/torvik3/shared/zone_message.h"

using namespace tvk::quellmark;

TVK_FUZZ_TARGET(zone_message) {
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
    messages::ZoneBatch decoded;
    if (messages::Decode(batch, decoded)) {
        FUZZ_CHECK(decoded.cut || batch.GetPos() == batch.GetSize());
        for (const shared::ZoneMessage& message : decoded.messages) {
            FUZZ_CHECK(message.id >= 0 && message.id < shared::ZoneProt::COUNT);
            FUZZ_CHECK(message.tileX >= 0 && message.tileX < 8 && message.tileZ >= 0 && message.tileZ < 8);
        }
    } else {
        FUZZ_CHECK(rest.size() < 2);
    }
    return 0;
}
