#pragma once
// An inventory's size, read by client scripts; config group 5, a 64-entry
// cache that the client's cache reset leaves alone.
#include <cstdint>

#include "quellmark/torvik3/cask/cask.h"
#include "quellmark/torvik3/core/bytepacking/packet.h"
#include "quellmark/vd2lib/configdecoder/classic_config_list.h"
#include "tvl/shared_ptr.h"

namespace tvk::quellmark::configdecoder {

class InvType : public CachedConfigType<InvType> {
public:
    static constexpr int CONFIG_GROUP = 5;

    using CachedConfigType::Decode;
    void Decode(GamePacket& packet, int opcode);

    int32_t m_size = 0;
};

}  // namespace tvk::quellmark::configdecoder
