/*
 * Reads parameter maps out of record packets and answers typed lookups on them. Storing and both
 * lookups go through the same key conversion, and a lookup never adds an entry.
 */
#include "quellmark/vd2lib/configdecoder/param_type_helper.h"

#include <utility>

#include "logger/logger.h"

namespace tvk::quellmark::configdecoder {

namespace {
// Sign-extended: -1 becomes 0xFFFFFFFFFFFFFFFF, not 0xFFFFFFFF. Keys read from a packet have 24
// bits and are never negative.
uint64_t Key(int32_t key) { return static_cast<uint64_t>(static_cast<int64_t>(key)); }
}  // namespace

void ParamTypeHelper::UnpackClientParams(GamePacket& packet, ParamMap& map) {
    const uint32_t count = packet.g1();
    for (uint32_t i = 0; i < count && packet.Ok(); ++i) {
        const bool isString = packet.g1() == 1;
        const int32_t key = static_cast<int32_t>(packet.g3());
        ParamVariant value;
        value.m_isString = isString;
        if (isString)
            value.m_string = packet.gStringCP1252ToUTF8(false);
        else
            value.m_int = packet.g4s();
        if (!packet.Ok()) return;
        map[Key(key)] = std::move(value);
    }
}

int32_t ParamTypeHelper::GetParam(const ParamMap& map, int32_t key, int32_t defaultValue) {
    const auto it = map.find(Key(key));
    if (it == map.end()) return defaultValue;
    if (it->second.m_isString) {
        LOG_ERROR("Wrong param type. Expected a nubmer but got a string");
        return defaultValue;
    }
    return it->second.m_int;
}

// The result refers to the map's string or to `defaultValue` itself, so it must not outlive
// either; a temporary default is gone at the end of the calling expression.
const std::string& ParamTypeHelper::GetParam(const ParamMap& map, int32_t key, const std::string& defaultValue) {
    const auto it = map.find(Key(key));
    if (it == map.end()) return defaultValue;
    if (!it->second.m_isString) {
        LOG_ERROR("Wrong param type. Expected a string but got a number");
        return defaultValue;
    }
    return it->second.m_string;
}

}  // namespace tvk::quellmark::configdecoder
