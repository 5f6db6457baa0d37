/*
 * Reads and replaces a range of bits inside a 32-bit variable value. Decode sets the range, and
 * both accessors ask HasMask before they index the shared mask table by high minus low bit.
 * Neither accessor stores the result: the caller gets the new value back.
 */
#include "quellmark/vd2lib/configdecoder/var_bit_type.h"

#include "logger/logger.h"

namespace tvk::quellmark::configdecoder {

uint32_t VarBitType::m_maskLookUp[32];

namespace {
// The comma expression runs the fill during this unit's dynamic initialisation; the table holds
// zeros until then.
const bool g_masksFilled = (VarBitType::InitMaskLoopUpTable(), true);
}  // namespace

void VarBitType::InitMaskLoopUpTable() {
    uint64_t v = 2;
    for (uint32_t& mask : m_maskLookUp) {
        // On the last pass v is 2^32, so entry 31 has all 32 bits set.
        mask = static_cast<uint32_t>(v - 1);
        v *= 2;
    }
}

int32_t VarBitType::GetVarbitValue(int32_t varValue) const {
    if (!HasMask()) return 0;
    return static_cast<int32_t>(static_cast<uint32_t>(varValue >> m_lowBit) & m_maskLookUp[m_highBit - m_lowBit]);
}

int32_t VarBitType::SetVarbitValue(int32_t varValue, int32_t newValue, bool* ok) const {
    if (!HasMask()) {
        // Outside data: a reversed or too wide range names no bits to set.
        if (ok) *ok = false;
        return varValue;
    }
    const uint32_t mask = m_maskLookUp[m_highBit - m_lowBit];
    // The sign test matters for a full 32-bit range, whose mask would let -1 through once cast to
    // unsigned.
    if (newValue < 0 || static_cast<uint32_t>(newValue) > mask) {
        LOG_WARN("VarBitType: Varbit setting overflow! %i, %i", newValue, static_cast<int32_t>(mask));
        if (ok) *ok = false;
        return varValue;
    }
    if (ok) *ok = true;
    // For bits 4 to 6 the mask is 7 and shifted is 0x70, so storing 5 in 0x0F gives 0x5F.
    const uint32_t shifted = mask << m_lowBit;
    return static_cast<int32_t>((static_cast<uint32_t>(varValue) & ~shifted) |
                                ((static_cast<uint32_t>(newValue) << m_lowBit) & shifted));
}

void VarBitType::Decode(GamePacket& packet, int opcode) {
    if (opcode == 1) {
        // All three or none: a range cut short would name other bits.
        const int32_t base = packet.g2();
        const int32_t low = packet.g1();
        const int32_t high = packet.g1();
        if (!packet.Ok()) return;
        m_baseVar = base;
        m_lowBit = low;
        m_highBit = high;
    } else {
        LOG_DEBUG("Error unrecognised .varbit config code: %d", opcode);
    }
}

}  // namespace tvk::quellmark::configdecoder
