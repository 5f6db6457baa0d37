#pragma once
// The declaration of a parameter key used in the parameter maps of records:
// its value type (a script type character, 115 "s" for strings) and its
// defaults. Decoded from config group 11 into a 64-entry cache that the
// client's cache reset leaves alone.
#include <cstdint>
#include <string>

#include "quellmark/torvik3/cask/cask.h"
#include "quellmark/torvik3/core/bytepacking/packet.h"
#include "quellmark/vd2lib/configdecoder/classic_config_list.h"
#include "tvl/shared_ptr.h"

namespace tvk::quellmark::configdecoder {

class ParamType {
public:
    static constexpr int CONFIG_GROUP = 11;
    static constexpr char16_t TYPE_STRING = 115;

    static void Init(torvik3::Cask* config);
    static shared_ptr<ParamType> List(int id);
    static void ResetCache();

    void Decode(GamePacket& packet);
    void Decode(GamePacket& packet, int opcode);
    void PostDecode() {}
    bool IsStringType() const { return m_type == TYPE_STRING; }

    char16_t m_type = 0;
    int32_t m_defaultNumber = 0;
    std::string m_defaultString;
    // No operation reads it; kept because the records carry it.
    bool m_autoDisable = true;

    static torvik3::Cask* m_pConfigClient;
    static RecordCache<ParamType> m_recentUse;
};

}  // namespace tvk::quellmark::configdecoder
