/*
 * Decodes an enum record opcode by opcode and answers lookups in both directions. The decoder
 * fills either a hash map or an array indexed by key, and the lookups read the array whenever it
 * is non-empty, the map otherwise. The value-to-keys index is derived from that same container on
 * the first reverse lookup, so decoding has to be complete before then.
 */
#include "game/marrow5/types/enum_type.h"

namespace tvk::game {

namespace {
VarValue ReadValue(Packet& packet, bool string) {
    return string ? VarValue(packet.gStringCP1252ToUTF8(false)) : VarValue(packet.g4s());
}
}  // namespace

const DataStatus* EnumType::DecodeType(Packet& packet, unsigned int opcode) {
    switch (opcode) {
        case 1: m_inputType = ScriptVarType::GetByChar(packet.g1()); break;
        case 2: m_outputType = ScriptVarType::GetByChar(packet.g1()); break;
        case 3: m_defaultString = VarValue(packet.gStringCP1252ToUTF8(false)); break;
        case 4: m_defaultInt = VarValue(packet.g4s()); break;
        // Opcodes 5 and 7 carry string values, 6 and 8 integers.
        case 5:
        case 6: DecodeMap(packet, opcode == 5); break;
        case 7:
        case 8: DecodeArray(packet, opcode == 7); break;
        case 101: m_inputType = ScriptVarType::GetByID(packet.gSmart1or2()); break;
        case 102: m_outputType = ScriptVarType::GetByID(packet.gSmart1or2()); break;
        default: LOG_ERROR("Unrecognised .enum config code: %u in enum %d", opcode, m_id);
            return RejectOpcode();
    }
    return &DataStatus::READY;
}

void EnumType::DecodeMap(Packet& packet, bool strings) {
    const uint16_t count = packet.g2();
    m_entryCount = count;
    for (uint16_t i = 0; i < count && packet.Ok(); ++i) {
        const int32_t key = packet.g4s();
        VarValue value = ReadValue(packet, strings);
        // A read that failed leaves no entry, and a repeated key keeps its last value.
        if (packet.Ok()) m_optionsMap[key] = std::move(value);
    }
}

void EnumType::DecodeArray(Packet& packet, bool strings) {
    const uint16_t length = packet.g2();
    const uint16_t count = packet.g2();
    // Unfilled slots stay undefined, which is how lookups recognise a missing key: length 10 with
    // 3 entries at distinct valid indices leaves 7 undefined.
    m_optionsArray.assign(length, VarValue());
    m_entryCount = count;
    for (uint16_t i = 0; i < count && packet.Ok(); ++i) {
        const uint16_t index = packet.g2();
        VarValue value = ReadValue(packet, strings);
        if (!packet.Ok()) break;
        // An entry beyond the declared length has no slot: it is dropped.
        if (index >= length) {
            LOG_WARN("EnumType: enum %d sets entry %u of %u; dropped", m_id, unsigned(index), unsigned(length));
            continue;
        }
        m_optionsArray[index] = std::move(value);
    }
}

const VarValue& EnumType::GetOutputInner(bool& found, int32_t key) const {
    static const VarValue kEmpty;
    found = false;
    if (m_optionsArray.empty()) {
        const auto at = m_optionsMap.find(key);
        if (at != m_optionsMap.end()) {
            found = true;
            return at->second;
        }
    } else if (key >= 0 && size_t(key) < m_optionsArray.size() && !m_optionsArray[size_t(key)].IsUndefined()) {
        found = true;
        return m_optionsArray[size_t(key)];
    }
    return kEmpty;
}

const VarValue& EnumType::GetOutputString(int32_t key) const {
    bool found = false;
    const VarValue& value = GetOutputInner(found, key);
    return found ? value : m_defaultString;
}

bool EnumType::GetReverseLookup(const std::vector<VarValue>*& keys, const VarValue& value) {
    keys = nullptr;
    // With no declared entries this returns before the build, which would log an error for two
    // empty containers.
    if (m_entryCount == 0) return false;
    if (m_reverse.empty()) BuildOptionsReverse();
    const auto at = m_reverse.find(value);
    if (at == m_reverse.end()) return false;
    // The pointer refers into m_reverse, so it must not outlive this record.
    keys = &at->second;
    return true;
}

// Appends to m_reverse, so GetReverseLookup calls it only while that is empty.
void EnumType::BuildOptionsReverse() {
    if (!m_optionsArray.empty()) {
        for (size_t i = 0; i < m_optionsArray.size(); ++i) {
            // Walking by slot lists the keys in ascending order: slots 2 and 5 both holding 9 give
            // 9 the keys 2 and 5. The map branch below promises no order.
            if (!m_optionsArray[i].IsUndefined()) m_reverse[m_optionsArray[i]].push_back(VarValue(int32_t(i)));
        }
    } else if (!m_optionsMap.empty()) {
        for (const auto& [key, value] : m_optionsMap) m_reverse[value].push_back(VarValue(key));
    } else {
        LOG_ERROR("EnumType: Could not find m_OptionsArray or m_OptionsMap when doing buildOptionsReverse");
    }
}

}  // namespace tvk::game
