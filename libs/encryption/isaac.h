#pragma once
// The ISAAC pseudo-random generator (32-bit words, 256 words of state), seeded
// with four words. Both ends of a connection derive the same key stream from the
// same seed, so values must be taken in exactly the peer's order.
#include <array>
#include <cstdint>

namespace tvk {

class Isaac {
public:
    explicit Isaac(const std::array<int, 4>& seed);

    // Reseeds and prepares the first batch of results.
    void Init(const std::array<int, 4>& seed);
    // Produces the next batch of 256 results.
    void Generate();
    // Results are handed out from the end of each batch backwards. Every masked
    // byte of the protocol takes one, so these stay inline: the refill is the
    // one rare branch.
    uint32_t TakeNextValue() {
        if (m_count == 0) [[unlikely]]
            Refill();
        return m_results[--m_count];
    }
    uint32_t PollNextValue() {
        if (m_count == 0) [[unlikely]]
            Refill();
        return m_results[m_count - 1];
    }

    static constexpr int kSize = 256;

private:
    void Refill();

    int32_t m_count = 0;
    uint32_t m_results[kSize];
    uint32_t m_memory[kSize];
    uint32_t m_a = 0;
    uint32_t m_b = 0;
    uint32_t m_c = 0;
};

}  // namespace tvk
