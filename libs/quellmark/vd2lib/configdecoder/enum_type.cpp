/*
 * Reads enum records from the config archive and answers lookups on them by a linear search over
 * the keys. List fetches a record through the shared m_recentUse cache with the archive pointer
 * that Init stored, so Init has to run first. Decoding fills the key array and a value array in
 * parallel, and a lookup turns its key into an index with Find before it reads the array of its
 * own kind.
 */
#include "quellmark/vd2lib/configdecoder/enum_type.h"

#include <utility>

#include "logger/logger.h"
#include "quellmark/vd2lib/constants/text.h"

namespace tvk::quellmark::configdecoder {

torvik3::Cask* EnumType::m_pConfigClient = nullptr;
RecordCache<EnumType> EnumType::m_recentUse(RECORD_CACHE_SIZE, "LRUHashCache");

EnumType::EnumType() : m_defaultString(constants::text::null) {}

void EnumType::Init(torvik3::Cask* config) { m_pConfigClient = config; }

shared_ptr<EnumType> EnumType::List(int id) {
    return ListRecord(m_recentUse, m_pConfigClient, CONFIG_GROUP, id);
}

void EnumType::ResetCache() { m_recentUse.Reset(); }

void EnumType::Decode(GamePacket& packet) {
    DecodeOpcodes(*this, packet);
}

void EnumType::Decode(GamePacket& packet, int opcode) {
    // A value cut off by the end of the bytes leaves the field as it was.
    if (opcode == 1) {
        const uint16_t type = packet.g1();
        if (packet.Ok()) m_inputType = type;
    } else if (opcode == 2) {
        const uint16_t type = packet.g1();
        if (packet.Ok()) m_outputType = type;
    } else if (opcode == 3) {
        std::string text = packet.gStringCP1252ToUTF8(false);
        if (packet.Ok()) m_defaultString = std::move(text);
    } else if (opcode == 4) {
        const int32_t value = packet.g4s();
        if (packet.Ok()) m_defaultInt = value;
    } else if (opcode == 5 || opcode == 6) {
        // Both opcodes write the same key array, so a second list replaces the keys of the first,
        // while values of the other kind stay as they were.
        const uint32_t n = packet.g2();
        m_numOptions = static_cast<int32_t>(n);
        m_keys = Array<int32_t>(n);
        if (opcode == 5)
            m_stringValues = Array<std::string>(n);
        else
            m_intValues = Array<int32_t>(n);
        // A failed read ends the loop, but m_numOptions and the array sizes keep the declared
        // count.
        for (uint32_t i = 0; i < n && packet.Ok(); ++i) {
            m_keys[i] = packet.g4s();
            if (opcode == 5)
                m_stringValues[i] = packet.gStringCP1252ToUTF8(false);
            else
                m_intValues[i] = packet.g4s();
        }
    } else {
        LOG_DEBUG("Error unrecognised .enum config code: %i", opcode);
    }
}

int64_t EnumType::Find(int32_t key) const {
    for (size_t i = 0; i < m_keys.size(); ++i)
        if (m_keys[i] == key) return static_cast<int64_t>(i);
    return -1;
}

// The result refers into this record, so it must not be used after the record is gone or decoded
// again.
const std::string& EnumType::LookupString(int32_t key) const {
    const int64_t i = Find(key);
    // The bound covers a record with integer values: after opcode 6 with 3 pairs, a key at index 1
    // fails 1 < 0 because m_stringValues is empty, and the default is returned.
    return i >= 0 && static_cast<uint64_t>(i) < m_stringValues.size() ? m_stringValues[i] : m_defaultString;
}

int32_t EnumType::LookupInt(int32_t key) const {
    const int64_t i = Find(key);
    return i >= 0 && static_cast<uint64_t>(i) < m_intValues.size() ? m_intValues[i] : m_defaultInt;
}

const std::string& EnumType::LookupStringChecked(uint16_t keyType, int32_t key) const {
    if (keyType != m_inputType || m_outputType != TYPE_STRING) return constants::text::null;
    return LookupString(key);
}

int32_t EnumType::LookupIntChecked(uint16_t keyType, uint16_t valueType, int32_t key) const {
    if (keyType != m_inputType || valueType != m_outputType) return 0;
    return LookupInt(key);
}

}  // namespace tvk::quellmark::configdecoder
