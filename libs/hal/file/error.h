#pragma once
// The error record of every disk operation: the operating system's error
// number (0 when all went well) and its text. Operations take an optional
// Error*; a null pointer asks for no report.
#include <cstdint>
#include <string>

#include "tvl/fixed_string.h"

namespace tvk {

class Error {
public:
    Error() = default;
    explicit Error(int code) : m_code(code) {}

    void SetCode(int code) { m_code = code; }
    int GetCode() const { return m_code; }
    bool IsError() const { return m_code != 0; }
    bool IsErrorFileExists() const;
    // The file or a folder on its path is not there (ENOENT): for a file the
    // program makes on first use, not a failure.
    bool IsErrorNoSuchFile() const;

    // The system's text for the code, or "Error (<code>)" when it has none;
    // never empty.
    std::string GetErrorString() const;
    // The same into the caller's string; returns its characters.
    const char* GetErrorString(fixed_string<256>& out) const;

private:
    int32_t m_code = 0;
};

}  // namespace tvk
