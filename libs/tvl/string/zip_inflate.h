#pragma once
// Inflates a zlib stream (header, deflate data, checksum) and appends the
// text to a string. The window size comes from the stream's header.
#include <cstddef>
#include <cstdint>
#include <string>

namespace tvk {

// False, with "inflate error %d: %s" logged, when the stream is broken or
// ends early; `out` then holds whatever was inflated before the fault.
bool ZipInflate(std::string& out, const uint8_t* bytes, size_t size);
inline bool ZipInflate(std::string& out, const std::string& bytes) {
    return ZipInflate(out, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace tvk
