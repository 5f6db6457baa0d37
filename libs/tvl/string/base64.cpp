/*
 * Encodes bytes as base64 text with either of two alphabets and fills the reverse table that
 * decoding reads. Instance() builds the one object on first use, and its constructor prepares both
 * alphabets and the table. Both public encoders hand their alphabet to EncodeWith, which does the
 * work.
 */
#include "tvl/string/base64.h"

#include <cstdlib>
#include <cstring>

namespace tvk {

Base64* Base64::s_instance = nullptr;

Base64& Base64::Instance() {
    if (!s_instance) s_instance = new Base64();
    return *s_instance;
}

// Resets the pointer as well, so a later Instance() builds a new object instead of returning a
// deleted one.
void Base64::CleanInstance() {
    delete s_instance;
    s_instance = nullptr;
}

Base64::Base64() {
    static const char kStandard[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::memcpy(m_alphabet, kStandard, sizeof(m_alphabet));
    std::memcpy(m_alphabetAlt, kStandard, sizeof(m_alphabetAlt));
    m_alphabetAlt[62] = '*';
    m_alphabetAlt[63] = '-';
    // Entries left at -1 mark characters outside both alphabets. Filling from both makes '+' and
    // '*' decode to 62, '/' and '-' to 63.
    for (int& v : m_decode) v = -1;
    for (int i = 0; i < 64; ++i) {
        m_decode[static_cast<unsigned char>(m_alphabet[i])] = i;
        m_decode[static_cast<unsigned char>(m_alphabetAlt[i])] = i;
    }
    std::atexit(&Base64::CleanInstance);
}

void Base64::Encode(std::string& out, const void* data, size_t length) const {
    EncodeWith(m_alphabet, out, data, length);
}

void Base64::EncodeAlt(std::string& out, const void* data, size_t length) const {
    EncodeWith(m_alphabetAlt, out, data, length);
}

void Base64::EncodeWith(const char* alphabet, std::string& out, const void* data, size_t length) const {
    const unsigned char* p = static_cast<const unsigned char*>(data);
    out.reserve(out.size() + (4 * length + 4) / 3);
    size_t i = 0;
    // Each three bytes become four 6-bit indices: "Man" is 0x4D616E, giving 19, 22, 5, 46, or
    // "TWFu".
    for (; i + 3 <= length; i += 3) {
        uint32_t v = (uint32_t(p[i]) << 16) | (uint32_t(p[i + 1]) << 8) | p[i + 2];
        out.push_back(alphabet[(v >> 18) & 63]);
        out.push_back(alphabet[(v >> 12) & 63]);
        out.push_back(alphabet[(v >> 6) & 63]);
        out.push_back(alphabet[v & 63]);
    }
    size_t rest = length - i;
    // The missing low bits are zero: "M" alone gives 19 and 16, or "TQ==".
    if (rest == 1) {
        uint32_t v = uint32_t(p[i]) << 16;
        out.push_back(alphabet[(v >> 18) & 63]);
        out.push_back(alphabet[(v >> 12) & 63]);
        out += "==";
    } else if (rest == 2) {
        uint32_t v = (uint32_t(p[i]) << 16) | (uint32_t(p[i + 1]) << 8);
        out.push_back(alphabet[(v >> 18) & 63]);
        out.push_back(alphabet[(v >> 12) & 63]);
        out.push_back(alphabet[(v >> 6) & 63]);
        out.push_back('=');
    }
}

}  // namespace tvk
