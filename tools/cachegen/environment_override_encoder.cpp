/*
 * Builds the message as a growing string of big-endian bytes: the constructor lays down the mask,
 * the chained writers append values behind it, and the closing call adds the transition time.
 */
#include "cachegen/environment_override_encoder.h"

#include <cstring>

namespace tvk::cachegen {

EnvironmentOverrideWriter::EnvironmentOverrideWriter(uint64_t mask) {
    for (int shift = 56; shift >= 0; shift -= 8) m_bytes.push_back(uint8_t(mask >> shift));
}

EnvironmentOverrideWriter& EnvironmentOverrideWriter::U16(uint16_t v) {
    m_bytes.push_back(uint8_t(v >> 8));
    m_bytes.push_back(uint8_t(v));
    return *this;
}

EnvironmentOverrideWriter& EnvironmentOverrideWriter::U32(uint32_t v) {
    return U16(uint16_t(v >> 16)).U16(uint16_t(v));
}

EnvironmentOverrideWriter& EnvironmentOverrideWriter::Float(float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return U32(bits);
}

// Works on a copy, so the writer stays open and can take more values or be finished again.
std::vector<uint8_t> EnvironmentOverrideWriter::Finish(uint16_t transitionTime) const {
    EnvironmentOverrideWriter done = *this;
    done.U16(transitionTime);
    return done.m_bytes;
}

}  // namespace tvk::cachegen
