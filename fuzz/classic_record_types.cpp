// The classic records of NPCs, spot animations, parameters, structs,
// inventories and player and client variables on stored bytes: the first
// byte picks the type, the rest is the record. Decoding stops at opcode 0 or
// at the end of the bytes, and the fields stay within what their opcodes
// can carry.
#include "fuzz_registry.h"
#include <cstdint>

#include "fuzz_input.h"
#include "quellmark/vd2lib/configdecoder/inv_type.h"
#include "quellmark/vd2lib/configdecoder/npc_type.h"
#include "quellmark/vd2lib/configdecoder/param_type.h"
#include "quellmark/vd2lib/configdecoder/spot_type.h"
#include "quellmark/vd2lib/configdecoder/struct_type.h"
#include "quellmark/vd2lib/configdecoder/varc_type.h"
#include "quellmark/vd2lib/configdecoder/varp_type.h"

namespace {

using namespace tvk::quellmark::configdecoder;

template <class T>
T Decode(tvk::fuzz::FuzzInput& in) {
    const std::string_view rest = in.Rest();
    tvk::quellmark::GamePacket packet(reinterpret_cast<const uint8_t*>(rest.data()), rest.size());
    T record;
    record.Decode(packet);
    return record;
}

void Npc(tvk::fuzz::FuzzInput& in) {
    const NpcType npc = Decode<NpcType>(in);
    FUZZ_CHECK(npc.m_size >= 0 && npc.m_size < 256);
    FUZZ_CHECK(npc.m_headIconGraphics.size() == npc.m_headIconIndices.size());
    FUZZ_CHECK(npc.m_headIconGraphics.size() <= NpcType::HEAD_ICON_SLOTS);
    FUZZ_CHECK(npc.m_multiNpc.empty() || npc.m_multiNpc.size() >= 2);
    FUZZ_CHECK(npc.m_recolSource.size() == npc.m_recolDest.size());
    for (int slot = -1; slot <= NpcType::HEAD_ICON_SLOTS; ++slot) {
        (void)npc.GetHeadIconGraphic(slot);
        (void)npc.GetHeadIconIndex(slot);
    }
    for (const auto& [key, value] : npc.m_params) FUZZ_CHECK(key < (1u << 24) && (value.m_isString || value.m_string.empty()));
}

}  // namespace

TVK_FUZZ_TARGET(classic_record_types) {
    tvk::fuzz::FuzzInput in(data, size);
    switch (in.Choice(7)) {
        case 0: Npc(in); break;
        case 1: {
            const SpotType spot = Decode<SpotType>(in);
            FUZZ_CHECK(spot.m_anim >= -1 && spot.m_anim < 65536 && spot.m_retexSource.size() == spot.m_retexDest.size());
            break;
        }
        case 2: {
            const ParamType param = Decode<ParamType>(in);
            FUZZ_CHECK(param.IsStringType() == (param.m_type == 115));
            break;
        }
        case 3: {
            const StructType s = Decode<StructType>(in);
            for (const auto& [key, value] : s.m_params) (void)s.GetParam(static_cast<int32_t>(key), 0);
            break;
        }
        case 4: FUZZ_CHECK(Decode<InvType>(in).m_size >= 0); break;
        case 5: FUZZ_CHECK(Decode<VarpType>(in).m_clientEffect >= 0); break;
        default: (void)Decode<VarcType>(in).m_perm; break;
    }
    return 0;
}
