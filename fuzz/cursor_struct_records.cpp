// The engine's cursor and struct records on stored bytes: the first byte
// picks the type, the rest is one record's file. Decoding ends whatever the
// bytes, and a struct's parameters stay sorted with one value a key.
#include "fuzz_registry.h"
#include <cstdint>

#include "engine_record_decode.h"
#include "fuzz_input.h"
#include "game/marrow5/types/cursor_type.h"
#include "game/marrow5/types/struct_type.h"

TVK_FUZZ_TARGET(cursor_struct_records) {
    tvk::fuzz::FuzzInput input(data, size);
    const bool cursor = input.Choice(2) == 0;
    const std::string_view rest = input.Rest();
    tvk::Packet packet(reinterpret_cast<const uint8_t*>(rest.data()), rest.size());
    if (cursor) {
        const auto c = tvk::fuzz::DecodeEngineRecord<tvk::game::CursorType>(packet);
        (void)(int64_t(c->GetCursorID()) + c->GetFirstValue() + c->GetSecondValue());
    } else {
        const auto s = tvk::fuzz::DecodeEngineRecord<tvk::game::StructType>(packet);
        if (const auto& params = s->GetParams()) {
            for (size_t i = 1; i < params->size(); ++i) FUZZ_CHECK((*params)[i - 1].first < (*params)[i].first);
        }
    }
    return 0;
}
