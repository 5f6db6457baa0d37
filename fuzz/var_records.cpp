// Variable records, variable-bit records and typed values on stored bytes:
// unknown type, lifetime, transmit and domain ids are reported, not
// trapped; a value cut short leaves the value it was to replace.
#include "fuzz_registry.h"
#include <cstdint>

#include "fuzz_input.h"
#include "game/marrow5/vars/base_var_type.h"
#include "game/marrow5/vars/script_var_type.h"
#include "game/marrow5/vars/var_domain_type.h"
#include "game/marrow5/vars/var_type.h"

namespace {

struct Tables {
    Tables() {
        tvk::game::BaseVarType::Initialise();
        tvk::game::ScriptVarType::Initialise();
        tvk::game::VarDomainType::Initialise();
    }
};

}  // namespace

TVK_FUZZ_TARGET(var_records) {
    static const Tables tables;
    tvk::fuzz::FuzzInput input(data, size);
    const uint32_t what = input.Choice(3);
    const std::string_view rest = input.Rest();
    tvk::Packet packet(reinterpret_cast<const uint8_t*>(rest.data()), rest.size());
    switch (what) {
        case 0: {
            tvk::game::VarType var(nullptr, 0);
            var.Decode(packet);
            FUZZ_CHECK(var.GetLifetime() != nullptr && var.GetTransmitLevel() != nullptr);
            break;
        }
        case 1: {
            tvk::game::VarBitType bit(nullptr, 0);
            bit.Decode(packet);
            (void)bit.GetVarBitValue(-1);
            break;
        }
        default: {
            const tvk::game::BaseVarType* kind = tvk::game::BaseVarType::GetByID(rest.empty() ? 0 : uint8_t(rest[0]) % 4);
            tvk::game::VarValue value;
            kind->Decode(value, packet);
            FUZZ_CHECK(packet.Ok() || value.IsUndefined());
            break;
        }
    }
    return 0;
}
