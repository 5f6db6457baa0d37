// The text conversions on text from outside: UTF-8 decoding and its
// Windows-1252 form, Windows-1252 to UTF-8 and UTF-16, UTF-16 to UTF-8, Base64
// and numbers. The first byte picks the conversion, the rest is the text.
#include "fuzz_registry.h"
#include "tvl/string/text_conversion.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "tvl/string/base64.h"

namespace {

namespace st = tvk::stringtools;

void Utf8(const std::string& text) {
    // Zero-terminated walk forwards, then back again to the start.
    int pos = 0;
    int steps = 0;
    while (pos < static_cast<int>(text.size()) && text[static_cast<size_t>(pos)] != '\0') {
        const int before = pos;
        st::GetUTF8NextChar(text.c_str(), pos);
        FUZZ_CHECK(pos > before && pos <= static_cast<int>(text.size()));
        ++steps;
    }
    while (pos > 0) {
        const int before = pos;
        st::GetUTF8PrevChar(text.c_str(), pos);
        FUZZ_CHECK(pos < before && pos >= 0);
    }
    // Bounded walk over the whole text, zeros included.
    pos = 0;
    const int length = static_cast<int>(text.size());
    while (pos < length) {
        const int before = pos;
        st::GetUTF8NextChar(text.data(), pos, length);
        FUZZ_CHECK(pos > before && pos <= length);
    }
    (void)steps;

    const size_t count = st::CountUTF8Codepoints(text.data(), text.size());
    FUZZ_CHECK(count <= text.size());
    std::vector<char> cp1252(count + 1, '\0');
    FUZZ_CHECK(st::UTF8ToCP1252(text.data(), text.size(), cp1252.data()) == count);
    const std::string converted = st::UTF8ToCP1252(tvk::StringView(text));
    FUZZ_CHECK(converted.size() == count);
    for (char c : converted) FUZZ_CHECK(c != '\0');
}

void Cp1252(const std::string& text) {
    std::string utf8;
    st::AppendCP1252AsUTF8(utf8, text.data(), text.size());
    std::u16string wide;
    st::CP1252ToWide(text.data(), static_cast<int>(text.size()), wide);
    // Back again: what was a character stays one.
    std::vector<char> back(wide.size() + 1);
    FUZZ_CHECK(st::WideToCP1252(wide.data(), static_cast<int>(wide.size()), back.data(), 0,
                                static_cast<int>(back.size())) == static_cast<int>(wide.size()));
    // The UTF-8 form decodes as many characters as there are units with a
    // character (the five undefined bytes give none).
    size_t characters = 0;
    for (char16_t unit : wide) characters += unit != 0 ? 1 : 0;
    FUZZ_CHECK(st::CountUTF8Codepoints(utf8.data(), utf8.size()) == characters);
}

void Utf16(const std::string& text) {
    std::u16string units(text.size() / 2, u'\0');
    std::memcpy(units.data(), text.data(), units.size() * 2);
    tvk::fixed_string<260> out;
    const size_t consumed = st::UTF16to8(units.data(), units.size(), out);
    FUZZ_CHECK(consumed <= units.size());
    std::vector<char> narrow(units.size() + 1);
    const int n = static_cast<int>(units.size());
    FUZZ_CHECK(st::WideToCP1252(units.data(), n, narrow.data(), 0, n + 1) == n);
}

void Base64Text(const std::string& text) {
    const tvk::Base64& codec = tvk::Base64::Instance();
    std::vector<uint8_t> bytes;
    if (codec.DecodeString(bytes, text)) {
        FUZZ_CHECK(bytes.size() <= text.size());
    }
    // Encoding any bytes and decoding them gives them back.
    std::string encoded;
    codec.Encode(encoded, text.data(), text.size());
    std::vector<uint8_t> decoded;
    FUZZ_CHECK(codec.DecodeString(decoded, encoded) || text.empty());
    FUZZ_CHECK(decoded.size() == text.size());
    FUZZ_CHECK(text.empty() || std::memcmp(decoded.data(), text.data(), text.size()) == 0);
    std::string alt;
    codec.EncodeAlt(alt, text.data(), text.size());
    FUZZ_CHECK(codec.DecodeString(decoded, alt) || text.empty());
    FUZZ_CHECK(decoded.size() == text.size());
}

template <class T>
void Number(const std::string& text, int radix) {
    T value{};
    st::FromText(tvk::StringView(text), value, radix);
    st::FromText(text.c_str(), value, radix);
}

void Numbers(const std::string& text, uint8_t choice) {
    const int radix = 2 + choice % 35;  // 2 to 36
    Number<int>(text, radix);
    Number<unsigned int>(text, radix);
    Number<long long>(text, radix);
    Number<unsigned long long>(text, radix);
    Number<float>(text, 10);
    Number<double>(text, 10);
    Number<bool>(text, 10);
    // What a number reads as prints back within its buffer.
    long long value = 0;
    if (st::FromText(tvk::StringView(text), value, radix)) {
        char buffer[72];
        size_t size = sizeof(buffer);
        const char* printed = st::internal::itoa(buffer, size, value, radix);
        FUZZ_CHECK(printed >= buffer && printed + size < buffer + sizeof(buffer));
    }
    double real = 0;
    if (st::FromText(tvk::StringView(text), real, 10)) {
        char buffer[32];
        st::ToText(buffer, sizeof(buffer), real);
    }
    std::string copy = text.substr(0, 64);
    copy.push_back('\0');
    const int length = static_cast<int>(std::strlen(copy.c_str()));
    FUZZ_CHECK(st::TrimNumericZeros(copy.data(), length) <= length);
}

}  // namespace

TVK_FUZZ_TARGET(text_conversion) {
    tvk::fuzz::FuzzInput input(data, size);
    const uint8_t choice = input.Byte();
    const std::string_view rest = input.Rest();
    const std::string text(rest.data(), rest.size());
    switch (choice % 5) {
        case 0:
            Utf8(text);
            break;
        case 1:
            Cp1252(text);
            break;
        case 2:
            Utf16(text);
            break;
        case 3:
            Base64Text(text);
            break;
        case 4:
            Numbers(text, choice / 5);
            break;
    }
    return 0;
}
