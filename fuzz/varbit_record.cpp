// A varbit on a record's stored bytes: decoding stops at opcode 0 or at the
// end of the bytes, and the fields stay within what opcode 1 can carry.
#include "fuzz_registry.h"
#include <cstdint>

#include "fuzz_input.h"
#include "quellmark/vd2lib/configdecoder/var_bit_type.h"

TVK_FUZZ_TARGET(varbit_record) {
    tvk::quellmark::GamePacket packet(data, size);
    tvk::quellmark::configdecoder::VarBitType bit;
    bit.Decode(packet);
    FUZZ_CHECK(bit.m_baseVar >= 0 && bit.m_baseVar < 65536);
    FUZZ_CHECK(bit.m_lowBit >= 0 && bit.m_lowBit < 256 && bit.m_highBit >= 0 && bit.m_highBit < 256);
    return 0;
}
