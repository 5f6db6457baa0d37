#pragma once
// An enum: a table of integer keys to strings or integers shipped in config
// group 8, with declared key and value types (script type characters; 115,
// "s", is string) and a default of each kind. Scripts look values up by key;
// a missing file is an empty table. Enums stay cached across the client's
// cache resets.
#include <cstdint>
#include <string>

#include "quellmark/torvik3/cask/cask.h"
#include "quellmark/torvik3/core/bytepacking/packet.h"
#include "quellmark/vd2lib/configdecoder/classic_config_list.h"
#include "tvl/array.h"
#include "tvl/shared_ptr.h"

namespace tvk::quellmark::configdecoder {

class EnumType {
public:
    static constexpr int CONFIG_GROUP = 8;
    static constexpr uint16_t TYPE_STRING = 115;

    EnumType();

    static void Init(torvik3::Cask* config);
    static shared_ptr<EnumType> List(int id);
    static void ResetCache();

    void Decode(GamePacket& packet);
    void Decode(GamePacket& packet, int opcode);
    int32_t GetNumOptions() const { return m_numOptions; }

    // The value of the first entry with the key, else the default of that
    // kind; also the default when the enum holds values of the other kind.
    const std::string& LookupString(int32_t key) const;
    int32_t LookupInt(int32_t key) const;
    // As above when the declared types are the expected ones (string values
    // for the string form); otherwise "null" and 0, not the enum's defaults.
    const std::string& LookupStringChecked(uint16_t keyType, int32_t key) const;
    int32_t LookupIntChecked(uint16_t keyType, uint16_t valueType, int32_t key) const;

    uint16_t m_inputType = 0;
    uint16_t m_outputType = 0;
    std::string m_defaultString;
    int32_t m_defaultInt = 0;
    int32_t m_numOptions = 0;
    Array<int32_t> m_keys;
    Array<int32_t> m_intValues;
    Array<std::string> m_stringValues;

    static torvik3::Cask* m_pConfigClient;
    static RecordCache<EnumType> m_recentUse;

private:
    // Index of the first entry with the key, or -1.
    int64_t Find(int32_t key) const;
};

}  // namespace tvk::quellmark::configdecoder
