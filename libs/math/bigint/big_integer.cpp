#include "math/bigint/big_integer.h"

#include <tommath.h>

#include <utility>

#include "core/assert.h"

namespace tvk::math {

struct BigInteger::Number {
    mp_int value;
};

BigInteger::Number* BigInteger::NewNumber() {
    auto* number = new Number;
    TVK_FATAL_IF(mp_init(&number->value) != MP_OKAY, "BigInteger: out of memory");
    return number;
}

BigInteger::BigInteger(const unsigned char* data, unsigned long n) : m_number(NewNumber()) {
    if (n == 0) return;
    TVK_FATAL_IF(data == nullptr, "BigInteger: no bytes");
    TVK_FATAL_IF(mp_from_ubin(&m_number->value, data, n) != MP_OKAY, "BigInteger: out of memory");
}

BigInteger::~BigInteger() {
    if (m_number == nullptr) return;
    mp_clear(&m_number->value);
    delete m_number;
}

BigInteger::BigInteger(BigInteger&& other) noexcept : m_number(std::exchange(other.m_number, nullptr)) {}

BigInteger& BigInteger::operator=(BigInteger&& other) noexcept {
    if (this != &other) {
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

}  // namespace tvk::math
