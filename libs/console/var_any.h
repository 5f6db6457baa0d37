#pragma once
// A console value of a type the console cannot print: its type name and up to
// 31 raw bytes. Stored as Base64 of the name (zero-terminated), a length byte
// and the bytes.
#include <cstdint>
#include <string>

#include "tvl/fixed_string.h"
#include "tvl/string/string_view.h"

namespace tvk::console {

struct VarAny {
    static constexpr size_t MAX_TYPE_NAME = 31;
    static constexpr size_t MAX_DATA = 31;

    VarAny() = default;
    // Both are cut to their maximum; a name with a 0 byte ends there.
    VarAny(StringView typeName, const void* data, size_t length);

    bool Valid() const { return !m_typeName.empty() && m_length != 0; }
    StringView GetTypeName() const { return StringView(m_typeName.data(), m_typeName.size()); }
    const uint8_t* GetData() const { return m_data; }
    uint8_t GetLength() const { return m_length; }

    // Appends the stored form to out; the value must be valid.
    void Encode(std::string& out) const;
    // Reads a stored form; false (and not valid) for text that is not one.
    bool Decode(StringView text);

    bool operator==(const VarAny& other) const;

    fixed_string<32> m_typeName;
    uint8_t m_data[MAX_DATA] = {};
    uint8_t m_length = 0;
};

}  // namespace tvk::console
