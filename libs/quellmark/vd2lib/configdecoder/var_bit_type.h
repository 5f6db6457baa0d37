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

class VarBitType {
public:
    static constexpr int CONFIG_GROUP = 14;

    static void Init(torvik3::Cask* config);
    static shared_ptr<VarBitType> List(int id);
    static void ResetCache();

    void Decode(GamePacket& packet);
    void Decode(GamePacket& packet, int opcode);

    // Whether the range is one the 32-bit masks can describe: the stored
    // records are outside data, so a reversed or too wide range is possible.
    bool HasMask() const { return m_lowBit >= 0 && m_lowBit < 32 && m_highBit >= m_lowBit && m_highBit - m_lowBit < 32; }

    int32_t m_baseVar = 0;
    int32_t m_lowBit = 0;
    int32_t m_highBit = 0;

    static torvik3::Cask* m_pConfigClient;
    static RecordCache<VarBitType> m_recentUse;
};

}  // namespace tvk::quellmark::configdecoder
