#pragma once
// Writer of the server's environment override message: a 64-bit mask, the
// values of its bits in the order the caller writes them (the client reads
// them group by group), and a 16-bit transition time.
#include <cstdint>
#include <vector>

namespace tvk::cachegen {

class EnvironmentOverrideWriter {
public:
    explicit EnvironmentOverrideWriter(uint64_t mask);
    EnvironmentOverrideWriter& U16(uint16_t v);
    EnvironmentOverrideWriter& U32(uint32_t v);
    EnvironmentOverrideWriter& Float(float v);
    // The message with its transition time.
    std::vector<uint8_t> Finish(uint16_t transitionTime) const;

private:
    std::vector<uint8_t> m_bytes;
};

}  // namespace tvk::cachegen
