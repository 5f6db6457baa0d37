#pragma once
// The system's unpredictable numbers: seeds of the game connection's ciphers
// and the random values of the login and account-appeal exchanges. Entropy
// comes from the operating system's random device; every thread draws from
// its own ISAAC generator seeded with four device words, so the device is read
// once per thread and the getters need no lock.
#include <cstdint>
#include <memory>

#include "encryption/isaac.h"
#include "hal/file/file.h"
#include "hal/thread/thread_specific_ptr.h"
#include "tvl/singleton.h"

namespace tvk {

namespace internal {

// One thread's state, made on the thread's first call and destroyed when the
// thread ends; the generator is made when first needed.
struct SecureRandomThreadLocal {
    std::unique_ptr<Isaac> m_isaac;
};

}  // namespace internal

class SecureRandom : public Singleton<SecureRandom> {
public:
    // The system's random device.
    static constexpr const char* DEVICE_PATH = "/dev/random";

    // Registers the singleton and opens the device; when it cannot be opened
    // this is logged and the singleton still exists (entropy reads then fail).
    SecureRandom();
    virtual ~SecureRandom();

    // Four device bytes in native order. A short or failed read is fatal: no
    // generator is ever seeded from partial data.
    uint32_t GetEntropy();
    // The calling thread's next generator value.
    int32_t GetInt();
    // Two GetInt() values: the first is the upper half.
    int64_t GetInt64();
    // The low 8 bits of GetInt().
    uint8_t GetByte();

protected:
    // Reads entropy from devicePath instead of the system's device.
    explicit SecureRandom(const char* devicePath);

private:
    File m_device;

    static thread_specific_ptr<internal::SecureRandomThreadLocal> m_threadLocal;
};

}  // namespace tvk
