#pragma once
// An arbitrary-precision unsigned integer, exclusively owning one LibTomMath
// number. Built from big-endian bytes; gives its byte size, a modular power
// and its big-endian bytes. A moved-from integer is unset: no bytes, size 0.
#include <string>

namespace tvk::math {

class BigInteger {
public:
    // The n bytes read as an unsigned big-endian number (n = 0 gives zero).
    BigInteger(const unsigned char* data, unsigned long n);
    ~BigInteger();
    BigInteger(BigInteger&& other) noexcept;
    BigInteger& operator=(BigInteger&& other) noexcept;
    BigInteger(const BigInteger&) = delete;
    BigInteger& operator=(const BigInteger&) = delete;

    // Bytes of the minimal big-endian form (0 for zero or an unset integer).
    int GetByteSize() const;
    // this ^ exponent mod modulus. A failure of the library (a zero or unset
    // modulus, no memory) is fatal: the keys are the program's own.
    BigInteger PowMod(const BigInteger& exponent, const BigInteger& modulus) const;
    // The big-endian bytes without leading zero bytes (empty for zero or an
    // unset integer).
    std::string Get() const;

private:
    struct Number;  // the LibTomMath integer, kept out of this header
    explicit BigInteger(Number* number) : m_number(number) {}
    static Number* NewNumber();

    Number* m_number = nullptr;
};

}  // namespace tvk::math
