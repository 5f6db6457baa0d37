// The random device on POSIX systems. On Linux "/dev/random" blocks only until
// the kernel's pool has been seeded once after boot and never afterwards, so
// it gives the strongest seeds without stalling a running client.
#include <cerrno>
#include <cstring>

#include "core/assert.h"
#include "hal/securerandom/secure_random.h"
#include "logger/logger.h"

namespace tvk {

SecureRandom::SecureRandom() : SecureRandom(DEVICE_PATH) {}

SecureRandom::SecureRandom(const char* devicePath) : m_device(devicePath, File::READONLY_OPEN_MODE | O_CLOEXEC) {
    if (!m_device.isopen()) LOG_ERROR("Failed to open random device");
}

SecureRandom::~SecureRandom() {
    if (m_device.isopen()) m_device.close();
}

uint32_t SecureRandom::GetEntropy() {
    unsigned char bytes[4];
    size_t got = 0;
    while (m_device.isopen() && got < sizeof bytes) {
        Error err;
        const size_t n = m_device.read(bytes, sizeof bytes - got, got, &err);
        if (n == 0 && err.GetCode() != EINTR) break;
        got += n;
    }
    TVK_FATAL_IF(got != sizeof bytes, "Failed to read from random device (%zu of 4 bytes)", got);
    uint32_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

}  // namespace tvk
