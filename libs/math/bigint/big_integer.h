#pragma once
// An arbitrary-precision unsigned integer, exclusively owning one LibTomMath
// number. Built from big-endian bytes or from a text in a radix; gives its
// byte size, a modular power and its big-endian bytes. A moved-from integer is unset: no bytes, size 0.
#include <string>

namespace tvk::math {

class BigInteger {
public:
    // The n bytes read as an unsigned big-endian number (n = 0 gives zero).
    BigInteger(const unsigned char* data, unsigned long n);
    // The digits of text in radix 2 to 36 (either case). The texts are the
    // program's own keys: one that is not a whole number in the radix is fatal.
    BigInteger(const char* text, int radix);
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
    // The number's digits in radix 2 to 36, lower case ("0" for zero).
    std::string ToString(int radix) const;

private:
    struct Number;  // the LibTomMath integer, kept out of this header
    explicit BigInteger(Number* number) : m_number(number) {}
    static Number* NewNumber();

    Number* m_number = nullptr;
};

}  // namespace tvk::math
