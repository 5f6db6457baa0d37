/*
 * Each BigInteger holds one heap-allocated mp_int behind the m_number pointer, so moving an
 * integer only moves that pointer and leaves null in the source. The constructors start from
 * NewNumber, which gives an initialised zero, and then fill it from bytes or text. GetByteSize,
 * Get and ToString treat a null pointer as an unset integer, while PowMod makes it fatal. A failed
 * library call stops the program through TVK_FATAL_IF, so callers get no error code to check.
 */
#include "math/bigint/big_integer.h"

#include <tommath.h>

#include <cstring>
#include <utility>

#include "core/assert.h"

namespace tvk::math {

struct BigInteger::Number {
    mp_int value;
};

// The number must go through mp_init before any other library call, mp_clear in the destructor
// included. Ownership passes to the BigInteger that receives the pointer.
BigInteger::Number* BigInteger::NewNumber() {
    auto* number = new Number;
    TVK_FATAL_IF(mp_init(&number->value) != MP_OKAY, "BigInteger: out of memory");
    return number;
}

BigInteger::BigInteger(const unsigned char* data, unsigned long n) : m_number(NewNumber()) {
    // The number is already zero here, and data may be null when n is 0, as an empty vector's
    // data() can be; hence this comes before the null check.
    if (n == 0) return;
    TVK_FATAL_IF(data == nullptr, "BigInteger: no bytes");
    TVK_FATAL_IF(mp_from_ubin(&m_number->value, data, n) != MP_OKAY, "BigInteger: out of memory");
}

BigInteger::BigInteger(const char* text, int radix) : m_number(NewNumber()) {
    TVK_FATAL_IF(text == nullptr || radix < 2 || radix > 36, "BigInteger: no text or a bad radix %d", radix);
    // LibTomMath stops quietly at the first character that is not a digit;
    // a key cut or mistyped would then be a different number.
    for (const char* c = text; *c != '\0'; ++c) {
        // Any other character gets 99, above the largest radix, so it fails the check below. A
        // minus sign falls in that group too, which keeps negative numbers out.
        const int digit = (*c >= '0' && *c <= '9')   ? *c - '0'
                          : (*c >= 'a' && *c <= 'z') ? *c - 'a' + 10
                          : (*c >= 'A' && *c <= 'Z') ? *c - 'A' + 10
                                                     : 99;
        TVK_FATAL_IF(digit >= radix, "BigInteger: \"%s\" is not a number in radix %d", text, radix);
    }
    // The loop has no character to reject in an empty text, so that case needs its own check.
    TVK_FATAL_IF(*text == '\0', "BigInteger: empty text");
    TVK_FATAL_IF(mp_read_radix(&m_number->value, text, radix) != MP_OKAY, "BigInteger: out of memory");
}

BigInteger::~BigInteger() {
    if (m_number == nullptr) return;
    mp_clear(&m_number->value);
    delete m_number;
}

BigInteger::BigInteger(BigInteger&& other) noexcept : m_number(std::exchange(other.m_number, nullptr)) {}

BigInteger& BigInteger::operator=(BigInteger&& other) noexcept {
    if (this != &other) {
        // old takes over the present number and clears it at the end of this block. Without the
        // self check above, assigning an integer to itself would free its number and leave it
        // unset.
        BigInteger old(std::move(*this));
        m_number = std::exchange(other.m_number, nullptr);
    }
    return *this;
}

int BigInteger::GetByteSize() const {
    if (m_number == nullptr) return 0;
    return static_cast<int>(mp_ubin_size(&m_number->value));
}

BigInteger BigInteger::PowMod(const BigInteger& exponent, const BigInteger& modulus) const {
    BigInteger result(NewNumber());
    // The null tests come first so that && stops before an unset operand is dereferenced.
    const bool ok = m_number != nullptr && exponent.m_number != nullptr && modulus.m_number != nullptr &&
                    mp_exptmod(&m_number->value, &exponent.m_number->value, &modulus.m_number->value,
                               &result.m_number->value) == MP_OKAY;
    TVK_FATAL_IF(!ok, "BigInteger::PowMod failed");
    return result;
}

std::string BigInteger::Get() const {
    if (m_number == nullptr) return std::string();
    std::string bytes(mp_ubin_size(&m_number->value), '\0');
    if (bytes.empty()) return bytes;
    size_t written = 0;
    TVK_FATAL_IF(mp_to_ubin(&m_number->value, reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(),
                            &written) != MP_OKAY,
                 "BigInteger: mp_to_ubin failed");
    bytes.resize(written);
    return bytes;
}

std::string BigInteger::ToString(int radix) const {
    TVK_FATAL_IF(radix < 2 || radix > 36, "BigInteger: bad radix %d", radix);
    if (m_number == nullptr) return "0";
    int size = 0;
    TVK_FATAL_IF(mp_radix_size(&m_number->value, radix, &size) != MP_OKAY, "BigInteger: out of memory");
    // The size leaves room for the terminating NUL that mp_to_radix writes. Cutting at strlen
    // below removes it, so 256 in radix 10 comes back as three characters.
    std::string text(static_cast<size_t>(size), '\0');
    size_t written = 0;
    TVK_FATAL_IF(mp_to_radix(&m_number->value, text.data(), text.size(), &written, radix) != MP_OKAY,
                 "BigInteger: out of memory");
    text.resize(std::strlen(text.c_str()));
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace tvk::math
