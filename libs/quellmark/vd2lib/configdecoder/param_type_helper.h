#pragma once
// The parameter map of NPC, object, location and struct records: integer
// keys (24 bits on the wire) to an integer or a string. Scripts read a
// parameter in the kind its declaration names and pass the declared default.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "quellmark/torvik3/core/bytepacking/packet.h"

namespace tvk::quellmark::configdecoder {

class ParamTypeHelper {
public:
    struct ParamVariant {
        int32_t m_int = 0;
        std::string m_string;
        bool m_isString = false;
    };
    using ParamMap = std::unordered_map<uint64_t, ParamVariant>;

    // A count, then per entry a kind byte (1 string, else integer), the key
    // and the value; later entries overwrite earlier ones with the same key.
    // Entries cut off by the end of the bytes are not stored.
    static void UnpackClientParams(GamePacket& packet, ParamMap& map);

    // The default for an absent key. A stored value of the other kind is
    // logged and answered with the default: the records are outside data.
    static int32_t GetParam(const ParamMap& map, int32_t key, int32_t defaultValue);
    static const std::string& GetParam(const ParamMap& map, int32_t key, const std::string& defaultValue);
};

// The parameter getters of a record that holds a map m_params.
template <class Record>
class ParamGetters {
public:
    int32_t GetParam(int32_t key, int32_t defaultValue) const {
        return ParamTypeHelper::GetParam(static_cast<const Record&>(*this).m_params, key, defaultValue);
    }
    const std::string& GetParam(int32_t key, const std::string& defaultValue) const {
        return ParamTypeHelper::GetParam(static_cast<const Record&>(*this).m_params, key, defaultValue);
    }
};

}  // namespace tvk::quellmark::configdecoder
