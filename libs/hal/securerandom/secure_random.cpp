/*
 * Serves random integers from one generator per thread: the 64-bit and byte getters both draw
 * through GetInt(), which on a thread's first call takes four words from the singleton's
 * GetEntropy(), so the singleton must exist by then.
 */
#include "hal/securerandom/secure_random.h"

#include <array>

namespace tvk {

thread_specific_ptr<internal::SecureRandomThreadLocal> SecureRandom::m_threadLocal;

int32_t SecureRandom::GetInt() {
    internal::SecureRandomThreadLocal* local = m_threadLocal.get_tls_data();
    if (local == nullptr) {
        local = new internal::SecureRandomThreadLocal;
        m_threadLocal.set_tls_data(local);
    }
    if (!local->m_isaac) {
        std::array<int, 4> seed;
        for (int& word : seed) word = static_cast<int>(Instance().GetEntropy());
        local->m_isaac = std::make_unique<Isaac>(seed);
    }
    return static_cast<int32_t>(local->m_isaac->TakeNextValue());
}

int64_t SecureRandom::GetInt64() {
    // Separate statements fix the draw order, and the unsigned casts stop a low half such as
    // 0x80000000 from sign-extending over the high one.
    const uint32_t high = static_cast<uint32_t>(GetInt());
    const uint32_t low = static_cast<uint32_t>(GetInt());
    return static_cast<int64_t>((uint64_t(high) << 32) | low);
}

uint8_t SecureRandom::GetByte() { return static_cast<uint8_t>(GetInt()); }

}  // namespace tvk
