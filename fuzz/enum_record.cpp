// An enum on a record's stored bytes: decoding stops at opcode 0 or at the
// end of the bytes, and keys can be looked up in both kinds.
#include "fuzz_registry.h"
#include <cstdint>

#include "fuzz_input.h"
#include "quellmark/vd2lib/configdecoder/enum_type.h"

TVK_FUZZ_TARGET(enum_record) {
    tvk::quellmark::GamePacket packet(data, size);
    tvk::quellmark::configdecoder::EnumType e;
    e.Decode(packet);
    FUZZ_CHECK(e.m_keys.size() == static_cast<uint64_t>(e.GetNumOptions()));
    // A few keys are enough: each look-up scans the whole table.
    for (size_t i = 0; i < e.m_keys.size() && i < 16; ++i) {
        const int32_t key = e.m_keys[i];
        (void)e.LookupString(key);
        (void)e.LookupInt(key);
        (void)e.LookupIntChecked(e.m_inputType, e.m_outputType, key);
    }
    return 0;
}
