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

class StructType : public CachedConfigType<StructType>, public ParamGetters<StructType> {
public:
    static constexpr int CONFIG_GROUP = 34;
    static constexpr bool LIST_STORES_ID = true;

    using CachedConfigType::Decode;
    void Decode(GamePacket& packet, int opcode);
    void PostDecode() {}

    int32_t m_id = 0;
    ParamTypeHelper::ParamMap m_params;
};

}  // namespace tvk::quellmark::configdecoder
