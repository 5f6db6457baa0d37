#pragma once
// Base64 codec with the standard alphabet and an alternative one that uses "*"
// and "-" for values 62 and 63 (safe in names and URLs). Both pad with "=";
// decoding accepts either alphabet.
#include <cstddef>
#include <cstdint>
#include <string>

namespace tvk {

class Base64 {
public:
    // Created on first use, which is on the main thread; removed at exit.
    static Base64& Instance();
    static void CleanInstance();

    // Append the encoding of length bytes to out.
    void Encode(std::string& out, const void* data, size_t length) const;
    void EncodeAlt(std::string& out, const void* data, size_t length) const;

    // Decodes text into out (cleared first; a container of bytes with clear,
    // resize, data and size). Fails when a group of four starts with a
    // character outside the alphabets; a padded or cut group ends decoding.
    template <class Out, class Text>
    bool DecodeString(Out& out, const Text& text) const;

    // -1 for characters outside both alphabets.
    int DecodeChar(unsigned char c) const { return c >= 0x80 ? -1 : m_decode[c]; }

private:
    Base64();
    void EncodeWith(const char* alphabet, std::string& out, const void* data, size_t length) const;

    static Base64* s_instance;
    char m_alphabet[65];
    char m_alphabetAlt[65];
    int32_t m_decode[256];
};

template <class Out, class Text>
bool Base64::DecodeString(Out& out, const Text& text) const {
    const char* p = text.data();
    size_t n = text.size();
    out.clear();
    out.resize(n * 3 / 4);
    auto* bytes = reinterpret_cast<unsigned char*>(out.data());
    size_t written = 0;
    auto at = [&](size_t i) -> int { return i < n ? DecodeChar(static_cast<unsigned char>(p[i])) : -2; };
    for (size_t i = 0; i < n; i += 4) {
        int c0 = at(i);
        if (c0 < 0) return false;
        int c1 = at(i + 1);
        if (c1 < 0) c1 = 0x3F;  // a missing second character counts as all ones
        // The size estimate is three quarters of the text; a cut group can need
        // one byte more than that.
        if (written + 3 > out.size()) {
            out.resize(written + 3);
            bytes = reinterpret_cast<unsigned char*>(out.data());
        }
        bytes[written++] = static_cast<unsigned char>((c0 << 2) | (c1 >> 4));
        int c2 = at(i + 2);
        if (c2 < 0) break;
        bytes[written++] = static_cast<unsigned char>(((c1 & 0x0F) << 4) | (c2 >> 2));
        int c3 = at(i + 3);
        if (c3 < 0) break;
        bytes[written++] = static_cast<unsigned char>(((c2 & 0x03) << 6) | c3);
    }
    out.resize(written);
    return true;
}

}  // namespace tvk
