#pragma once
// A player variable's record: which client-side setting (if any) follows the
// variable when its value changes. Decoded from config group 16 into a
// 64-entry cache ("Varp") that the client's cache reset empties. A file not
// downloaded yet gives no record and is asked for again on the next lookup.
#include <cstdint>

#include "quellmark/torvik3/cask/cask.h"
#include "quellmark/torvik3/core/bytepacking/packet.h"
#include "quellmark/vd2lib/configdecoder/classic_config_list.h"
#include "tvl/shared_ptr.h"

namespace tvk::quellmark::configdecoder {

class VarpType {
public:
    static constexpr int CONFIG_GROUP = 16;

    // Also counts the group's file ids into m_numDefinitions.
    static void Init(torvik3::Cask* config);
    // The cached record, or an empty pointer while the file is not ready
    // (nothing is cached then). Copy it to keep it.
    static const shared_ptr<VarpType>& List(int id);
    static void ResetCache() { m_recentUse.Reset(); }

    void Decode(GamePacket& packet) { DecodeOpcodes(*this, packet); }
    void Decode(GamePacket& packet, int opcode);

    // 0: none; else the client setting applied when the variable changes.
    int32_t m_clientEffect = 0;

    static torvik3::Cask* m_pConfigClient;
    static int32_t m_numDefinitions;
    static RecordCache<VarpType> m_recentUse;
};

}  // namespace tvk::quellmark::configdecoder
