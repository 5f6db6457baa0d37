// The classic config types that are empty records (areas, bug templates,
// controllers, hunts, message animations, the unread variable types, item
// codes, game-log events) on stored bytes: the first byte picks the type, the
// rest is the record. Every opcode is unrecognised and taken as one byte, so
// decoding ends at opcode 0 or at the end of the bytes.
#include "fuzz_registry.h"
#include <cstdint>

#include "fuzz_input.h"
#include "quellmark/vd2lib/configdecoder/shell_config_type.h"

namespace {

using namespace tvk::quellmark::configdecoder;

template <class T>
void Decode(tvk::quellmark::GamePacket& packet, T&& record) {
    record.Decode(packet);
    FUZZ_CHECK(packet.GetPos() <= packet.GetSize());
}

}  // namespace

TVK_FUZZ_TARGET(shell_config_records) {
    tvk::fuzz::FuzzInput in(data, size);
    const uint32_t which = in.Choice(15);
    const std::string_view rest = in.Rest();
    tvk::quellmark::GamePacket packet(reinterpret_cast<const uint8_t*>(rest.data()), rest.size());
    switch (which) {
        case 0: Decode(packet, AreaType()); break;
        case 1: Decode(packet, BugTemplateType()); break;
        case 2: Decode(packet, ControllerType()); break;
        case 3: Decode(packet, HuntType()); break;
        case 4: Decode(packet, MesAnimType()); break;
        case 5: Decode(packet, VarObjType()); break;
        case 6: Decode(packet, VarnType()); break;
        case 7: Decode(packet, VarnBitType()); break;
        case 8: Decode(packet, VarGlobalType()); break;
        case 9: Decode(packet, VarConType()); break;
        case 10: Decode(packet, VarConBitType()); break;
        case 11: Decode(packet, ItemCodeType()); break;
        default: {
            GameLogEventType event{int(which)};
            Decode(packet, event);
            FUZZ_CHECK(event.GetID() == int(which));
            break;
        }
    }
    return 0;
}
