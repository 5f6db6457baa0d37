#pragma once
// The base of every definition record of the engine's config system: the
// owning list, the record id, the parameter map of opcode 249 and the decode
// loop over the record's opcode stream (ends at opcode 0). Records come from
// servers and caches: a stream cut short ends the loop like opcode 0 and is
// reported once, the fields read so far kept. An opcode the record type does
// not know has operands of unknown length, which must not be read as
// opcodes: its decoder reports it once and rejects it (RejectOpcode), and
// decoding stops with the record marked invalid.
#include <algorithm>
#include <concepts>
#include <cstdint>
#include <utility>
#include <vector>

#include "bytepacking/packet.h"
#include "constants/constants.h"
#include "game/marrow5/config/var_value.h"
#include "logger/logger.h"
#include "tvl/shared_ptr.h"

namespace tvk::game {

class BaseConfigTypeList;

using ConfigParamMap = std::vector<std::pair<int32_t, VarValue>>;

template <class T>
class ConfigType : public enable_shared_from_this<T> {
public:
    ConfigType(BaseConfigTypeList* list, int32_t id) : m_list(list), m_id(id) {}
    virtual ~ConfigType() = default;

    virtual const DataStatus* DecodeType(Packet& packet, unsigned int opcode) = 0;
    virtual void PostDecode() = 0;

    // READY at opcode 0; NOTLOADED when an opcode needs a record not yet had.
    virtual const DataStatus* Decode(Packet& packet) {
        for (;;) {
            const unsigned int opcode = packet.g1();
            if (!packet.Ok()) {
                LOG_WARN("ConfigType: record %d ends inside its data: %s", m_id, packet.ErrorText());
                return &DataStatus::READY;
            }
            if (opcode == 0) return &DataStatus::READY;
            if (DecodeType(packet, opcode) == &DataStatus::NOTLOADED) return &DataStatus::NOTLOADED;
            if (m_invalid) return &DataStatus::READY;
        }
    }

    // False once decoding met data it could not read on from; the fields
    // read before it are kept.
    bool IsValid() const { return !m_invalid; }

    // Opcode 249: entries add to the map, the first value of a key stays.
    void DecodeParams(Packet& packet) {
        const uint32_t count = packet.g1();
        if (!m_params) m_params = make_shared<ConfigParamMap>();
        m_params->reserve(m_params->size() + count);
        for (uint32_t i = 0; i < count && packet.Ok(); ++i) {
            const bool isString = packet.g1() == 1;
            const int32_t key = static_cast<int32_t>(packet.g3());
            VarValue value = isString ? VarValue(packet.gStringCP1252ToUTF8(false)) : VarValue(packet.g4s());
            if (!packet.Ok()) break;
            const auto at = std::lower_bound(m_params->begin(), m_params->end(), key,
                                             [](const auto& entry, int32_t k) { return entry.first < k; });
            if (at == m_params->end() || at->first != key) m_params->emplace(at, key, std::move(value));
        }
    }
    // The integer parameter, or the given default when the record has none.
    int32_t GetParam(int32_t id, int32_t defaultNumber) const {
        if (m_params) {
            const auto at = std::lower_bound(m_params->begin(), m_params->end(), id,
                                             [](const auto& entry, int32_t k) { return entry.first < k; });
            if (at != m_params->end() && at->first == id) return at->second.GetInt();
        }
        return defaultNumber;
    }

    int32_t GetMyID() const { return m_id; }
    BaseConfigTypeList* GetList() const { return m_list; }
    const shared_ptr<ConfigParamMap>& GetParams() const { return m_params; }

    // What a list hands out when it has no record to give.
    static const shared_ptr<T>& NullConfigType() {
        static const shared_ptr<T> kNull;
        return kNull;
    }

protected:
    // For a decoder's unknown opcode (after its report) and for data it
    // cannot read on from: stops the decode loop.
    const DataStatus* RejectOpcode() {
        m_invalid = true;
        return &DataStatus::READY;
    }

    BaseConfigTypeList* m_list;
    int32_t m_id;
    shared_ptr<ConfigParamMap> m_params;
    bool m_invalid = false;
};

// Makes a record for a list: from the type's record pool when the type names
// one (`using Pool = MakeSharedPool<T, N>`), else on the general heap. A type
// derived from a pooled record type is not of its base's pool.
template <class T>
shared_ptr<T> MakeRecord(BaseConfigTypeList* list, int32_t id) {
    if constexpr (requires {
                      { T::Pool::MakeShared(list, id) } -> std::same_as<shared_ptr<T>>;
                  }) {
        return T::Pool::MakeShared(list, id);
    } else {
        return make_shared<T>(list, id);
    }
}

}  // namespace tvk::game
