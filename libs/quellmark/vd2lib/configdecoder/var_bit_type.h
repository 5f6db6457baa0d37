#pragma once
// A varbit: a named range of bits (low to high, inclusive) of one player
// variable, decoded from config group 14 and kept in a 64-entry cache. A
// missing file is the range 0 to 0 of variable 0.
#include <cstdint>

#include "quellmark/torvik3/cask/cask.h"
#include "quellmark/torvik3/core/bytepacking/packet.h"
#include "quellmark/vd2lib/configdecoder/classic_config_list.h"
#include "tvl/shared_ptr.h"

namespace tvk::quellmark::configdecoder {

class VarBitType : public CachedConfigType<VarBitType> {
public:
    static constexpr int CONFIG_GROUP = 14;

    using CachedConfigType::Decode;
    void Decode(GamePacket& packet, int opcode);

    // Whether the range is one the 32-bit masks can describe: the stored
    // records are outside data, so a reversed or too wide range is possible.
    bool HasMask() const { return m_lowBit >= 0 && m_lowBit < 32 && m_highBit >= m_lowBit && m_highBit - m_lowBit < 32; }

    // The range's bits of a variable value, shifted down.
    int32_t GetVarbitValue(int32_t varValue) const;
    // varValue with the range replaced by newValue. A value below 0 or wider
    // than the range is refused with a warning: varValue comes back as it was
    // and *ok (when given) is false. A range without a mask refuses too.
    int32_t SetVarbitValue(int32_t varValue, int32_t newValue, bool* ok = nullptr) const;

    // Entry i is 2^(i + 1) - 1; filled before main runs and again by this.
    static void InitMaskLoopUpTable();
    static uint32_t m_maskLookUp[32];

    int32_t m_baseVar = 0;
    int32_t m_lowBit = 0;
    int32_t m_highBit = 0;
};

}  // namespace tvk::quellmark::configdecoder
