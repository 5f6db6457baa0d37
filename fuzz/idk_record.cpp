// An identity kit on a record's stored bytes: decoding stops at opcode 0 or at
// the end of the bytes, and each swap list stays paired with its partner.
#include "fuzz_registry.h"
#include <cstdint>

#include "fuzz_input.h"
#include "quellmark/vd2lib/configdecoder/idk_type.h"

TVK_FUZZ_TARGET(idk_record) {
    tvk::quellmark::GamePacket packet(data, size);
    tvk::quellmark::configdecoder::IdkType kit;
    kit.Decode(packet);
    FUZZ_CHECK(kit.m_recolourFrom.size() == kit.m_recolourTo.size());
    FUZZ_CHECK(kit.m_retextureFrom.size() == kit.m_retextureTo.size());
    FUZZ_CHECK(kit.m_models.size() < 256);
    FUZZ_CHECK(kit.m_bodyPart >= -1 && kit.m_bodyPart < 256);
    return 0;
}
