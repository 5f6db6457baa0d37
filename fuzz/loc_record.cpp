// Location records on stored bytes, decoded in normal or low-memory mode
// (the first byte), then derived as a lookup derives them. Decoding stops at
// opcode 0 or at the end of the bytes; the lists stay parallel and the
// variant list always ends in its fallback.
#include "fuzz_registry.h"
#include <cstdint>

#include "fuzz_input.h"
#include "quellmark/vd2lib/configdecoder/loc_type.h"

TVK_FUZZ_TARGET(loc_record) {
    using tvk::quellmark::configdecoder::LocType;
    tvk::fuzz::FuzzInput in(data, size);
    LocType::m_lowMem = in.Choice(2) == 1;
    const std::string_view rest = in.Rest();
    tvk::quellmark::GamePacket packet(reinterpret_cast<const uint8_t*>(rest.data()), rest.size());
    LocType loc;
    loc.Decode(packet);
    loc.PostDecode();
    FUZZ_CHECK(loc.m_shapes.empty() || loc.m_shapes.size() == loc.m_models.size());
    FUZZ_CHECK(loc.m_recolSource.size() == loc.m_recolDest.size());
    FUZZ_CHECK(loc.m_retexSource.size() == loc.m_retexDest.size());
    FUZZ_CHECK(loc.m_multiLoc.empty() || loc.m_multiLoc.size() >= 2);
    FUZZ_CHECK(loc.m_active >= 0 && loc.m_active < 256);
    FUZZ_CHECK(loc.m_raiseObjects >= 0 && loc.m_raiseObjects < 256);
    FUZZ_CHECK(loc.m_anim >= -1 && loc.m_anim < 65536);
    for (int shape = 0; shape <= 22; ++shape)
        for (int rotation = 0; rotation < 8; ++rotation)
            FUZZ_CHECK((loc.SceneModelKey(shape, rotation) & 1023) ==
                       (loc.m_shapes.empty() ? uint64_t(rotation) : uint64_t(shape * 8 + rotation)));
    for (const auto& [key, value] : loc.m_params) FUZZ_CHECK(key < (1u << 24) && (value.m_isString || value.m_string.empty()));
    LocType::m_lowMem = false;
    return 0;
}
