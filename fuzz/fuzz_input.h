#pragma once
// Test support for the fuzz targets: takes choices and values off the front of
// a fuzz input and hands out what is left as a block of data, so that one
// input drives both the sequence of calls and the bytes they read. Past the
// end every choice reads as zero.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace tvk::fuzz {

class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    bool Empty() const { return m_pos >= m_size; }
    size_t Left() const { return m_size - m_pos; }

    uint8_t Byte() { return Empty() ? 0 : m_data[m_pos++]; }
    uint16_t U16() { return static_cast<uint16_t>((Byte() << 8) | Byte()); }
    uint32_t U32() { return (static_cast<uint32_t>(U16()) << 16) | U16(); }
    // A value in [0, count); count must not be zero.
    uint32_t Choice(uint32_t count) { return Byte() % count; }

    // A block of up to max bytes: a length byte, then the bytes.
    std::string_view Block(size_t max = 255) {
        size_t n = Byte();
        if (n > max) n = max;
        return Bytes(n);
    }
    std::string_view Bytes(size_t n) {
        if (n > Left()) n = Left();
        const std::string_view out(reinterpret_cast<const char*>(m_data + m_pos), n);
        m_pos += n;
        return out;
    }
    std::string_view Rest() { return Bytes(Left()); }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

}  // namespace tvk::fuzz

// For the helpers that check whole arrays after an input, reading each
// entry of an array within its own size and nothing else: left out of the
// coverage instrumentation and the sanitizers, which would trace and check
// every comparison and load of them (costing more than the input) and teach
// the fuzzer nothing. The code under test stays instrumented.
#if defined(__clang__)
#define FUZZ_PLAIN_SCAN __attribute__((no_sanitize("coverage", "address", "undefined")))
#else
#define FUZZ_PLAIN_SCAN
#endif

// A property every input must keep; a failure ends the run as a crash the
// fuzzer records.
#define FUZZ_CHECK(cond)                                                                       \
    do {                                                                                       \
        if (!(cond)) {                                                                         \
            std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (0)
