#pragma once
// A struct: a record that is only a parameter map, looked up by client
// scripts. Decoded from config group 34 into a 64-entry cache that the
// client's cache reset leaves alone.
#include <cstdint>
#include <string>

#include "quellmark/torvik3/cask/cask.h"
#include "quellmark/torvik3/core/bytepacking/packet.h"
#include "quellmark/vd2lib/configdecoder/classic_config_list.h"
#include "quellmark/vd2lib/configdecoder/param_type_helper.h"
#include "tvl/shared_ptr.h"

namespace tvk::quellmark::configdecoder {

class StructType : public ParamGetters<StructType> {
public:
    static constexpr int CONFIG_GROUP = 34;
    static constexpr bool LIST_STORES_ID = true;

    static void Init(torvik3::Cask* config) { m_pConfigClient = config; }
    static shared_ptr<StructType> List(int id) { return ListRecord(m_recentUse, m_pConfigClient, CONFIG_GROUP, id); }
    static void ResetCache() { m_recentUse.Reset(); }

    void Decode(GamePacket& packet) { DecodeOpcodes(*this, packet); }
    void Decode(GamePacket& packet, int opcode);
    void PostDecode() {}


    int32_t m_id = 0;
    ParamTypeHelper::ParamMap m_params;

    inline static torvik3::Cask* m_pConfigClient = nullptr;
    inline static RecordCache<StructType> m_recentUse{RECORD_CACHE_SIZE, "LRUHashCache"};
};

}  // namespace tvk::quellmark::configdecoder
