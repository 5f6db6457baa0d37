#pragma once
// The command line as an ordered list of strings (index 0 is the program),
// and its C-style argc/argv form for command-line libraries.
#include <cstddef>
#include <string>
#include <vector>

namespace tvk {

class Args {
public:
    Args() = default;
    // One string per element; a null element is a fatal error.
    Args(int argc, const char* const* argv);
    explicit Args(const std::vector<std::string>& args) : m_args(args) {}
    explicit Args(std::vector<std::string>&& args) : m_args(std::move(args)) {}
    // Splits a command line at blanks; double quotes group a token and are
    // never escaped. `program`, when given, becomes the first string.
    Args(const char* program, const char* commandLine);

    size_t GetArgc() const { return m_args.size(); }
    const std::string& GetArgv(size_t i) const;
    void swap(Args& other) noexcept { m_args.swap(other.m_args); }

private:
    std::vector<std::string> m_args;
};

inline void swap(Args& a, Args& b) noexcept { a.swap(b); }

// argv holds argc + 1 pointers, the last null; an empty argument is a null
// pointer. Each non-empty argument has its own zero-terminated buffer.
class GoogleArgs {
public:
    explicit GoogleArgs(const Args& args);
    ~GoogleArgs();
    GoogleArgs(const GoogleArgs&) = delete;
    GoogleArgs& operator=(const GoogleArgs&) = delete;

    int argc = 0;
    char** argv = nullptr;

private:
    char** m_buffers = nullptr;
};

}  // namespace tvk
