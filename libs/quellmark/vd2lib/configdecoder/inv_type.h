#pragma once
// An inventory's size, read by client scripts; config group 5, a 64-entry
// cache that the client's cache reset leaves alone.
#include <cstdint>

#include "quellmark/torvik3/cask/cask.h"
#include "quellmark/torvik3/core/bytepacking/packet.h"
#include "quellmark/vd2lib/configdecoder/classic_config_list.h"
#include "tvl/shared_ptr.h"

namespace tvk::quellmark::configdecoder {

class InvType {
public:
    static constexpr int CONFIG_GROUP = 5;

    static void Init(torvik3::Cask* config) { m_pConfigClient = config; }
    static shared_ptr<InvType> List(int id) { return ListRecord(m_recentUse, m_pConfigClient, CONFIG_GROUP, id); }
    static void ResetCache() { m_recentUse.Reset(); }

    void Decode(GamePacket& packet) { DecodeOpcodes(*this, packet); }
    void Decode(GamePacket& packet, int opcode);

    int32_t m_size = 0;

    inline static torvik3::Cask* m_pConfigClient = nullptr;
    inline static RecordCache<InvType> m_recentUse{RECORD_CACHE_SIZE, "LRUHashCache"};
};

}  // namespace tvk::quellmark::configdecoder
