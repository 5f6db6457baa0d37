#include "console/var_any.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "bytepacking/packet.h"
#include "core/assert.h"
#include "tvl/string/base64.h"

namespace tvk::console {

VarAny::VarAny(StringView typeName, const void* data, size_t length) {
    size_t nameLength = std::min<size_t>(typeName.size(), MAX_TYPE_NAME);
    const void* zero = nameLength ? std::memchr(typeName.data(), 0, nameLength) : nullptr;
    if (zero != nullptr) nameLength = static_cast<size_t>(static_cast<const char*>(zero) - typeName.data());
    m_typeName.assign(typeName.data(), nameLength);
    m_length = static_cast<uint8_t>(std::min(length, MAX_DATA));
    if (m_length != 0) std::memcpy(m_data, data, m_length);
}

void VarAny::Encode(std::string& out) const {
    if (!TVK_VERIFY(Valid())) return;
    Packet packet(Packet::predictLengthPStringNoConversion(m_typeName, false) + 1 + m_length);
    packet.pStringNoConversion(m_typeName, false);
    packet.p1(m_length);
    packet.pArrayBuffer(m_data, 0, m_length);
    Base64::Instance().Encode(out, packet.GetDataPtr(), packet.GetPos());
}

bool VarAny::Decode(StringView text) {
    *this = VarAny();
    std::vector<uint8_t> bytes;
    if (!Base64::Instance().DecodeString(bytes, text) || bytes.empty()) return false;
    Packet packet(bytes.data(), bytes.size());
    fixed_string<32> name;
    packet.gStringNoConversion(name, false);
    const uint8_t length = packet.g1();
    if (!packet.Ok() || name.size() > MAX_TYPE_NAME || length > MAX_DATA || length > packet.GetSpace()) return false;
    packet.gArrayBuffer(m_data, 0, length);
    m_typeName = name;
    m_length = length;
    return Valid();
}

bool VarAny::operator==(const VarAny& other) const {
    return m_typeName == other.m_typeName && m_length == other.m_length &&
           std::memcmp(m_data, other.m_data, m_length) == 0;
}

}  // namespace tvk::console
