#include "hal/file/error.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tvk {

namespace {

// Writes the text for code into buffer (always terminated, never empty).
void FormatErrorText(int code, char* buffer, size_t size) {
    buffer[0] = '\0';
#if defined(__GLIBC__) && defined(_GNU_SOURCE)
    // The GNU form returns the text, which may or may not be in buffer.
    const char* text = strerror_r(code, buffer, size);
    if (text != nullptr && text != buffer) {
        std::snprintf(buffer, size, "%s", text);
    } else if (text == nullptr) {
        buffer[0] = '\0';
    }
#else
    if (strerror_r(code, buffer, size) != 0) {
        buffer[0] = '\0';
    }
#endif
    if (buffer[0] == '\0') {
        std::snprintf(buffer, size, "Error (%d)", code);
    }
}

}  // namespace

bool Error::IsErrorFileExists() const { return m_code == EEXIST; }

bool Error::IsErrorNoSuchFile() const { return m_code == ENOENT; }

std::string Error::GetErrorString() const {
    char buffer[512];
    FormatErrorText(m_code, buffer, sizeof(buffer));
    return std::string(buffer);
}

const char* Error::GetErrorString(fixed_string<256>& out) const {
    char buffer[512];
    FormatErrorText(m_code, buffer, sizeof(buffer));
    out = buffer;
    return out.c_str();
}

}  // namespace tvk
