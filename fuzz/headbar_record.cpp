// A head bar type on a record's stored bytes: decoding stops at opcode 0 or at
// the end of the bytes, unknown opcodes take nothing, and every field stays
// within what its opcode can carry.
#include "fuzz_registry.h"
#include <cstdint>

#include "fuzz_input.h"
#include "quellmark/vd2lib/configdecoder/headbar_type.h"

TVK_FUZZ_TARGET(headbar_record) {
    tvk::quellmark::GamePacket packet(data, size);
    tvk::quellmark::configdecoder::HeadbarType bar;
    bar.Decode(packet);
    FUZZ_CHECK(bar.m_sortPriority >= 0 && bar.m_sortPriority < 256);
    FUZZ_CHECK(bar.m_replacePriority >= 0 && bar.m_replacePriority < 256);
    FUZZ_CHECK(bar.m_fadeStart >= -1 && bar.m_fadeStart < 65536);
    FUZZ_CHECK(bar.m_displayTime >= 0 && bar.m_displayTime < 65536);
    FUZZ_CHECK(bar.m_width >= 0 && bar.m_width < 256 && bar.m_spriteInset >= 0 && bar.m_spriteInset < 256);
    FUZZ_CHECK(bar.m_fullSprite >= -1 && bar.m_emptySprite >= -1);
    FUZZ_CHECK(bar.m_fillStep == 1);
    return 0;
}
