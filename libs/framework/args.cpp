#include "framework/args.h"

#include <cstring>
#include <limits>

#include "core/assert.h"

namespace tvk {

Args::Args(int argc, const char* const* argv) {
    m_args.reserve(argc > 0 ? static_cast<size_t>(argc) : 0);
    for (int i = 0; i < argc; ++i) {
        if (argv[i] == nullptr) {
            LogFatalError("argv[i]", __FILE__, __LINE__, 0, nullptr);
            InlineFatalBreak();
        }
        m_args.emplace_back(argv[i]);
    }
}

Args::Args(const char* program, const char* commandLine) {
    enum State { IN_TOKEN, BETWEEN_TOKENS, IN_QUOTES };

    if (program != nullptr) {
        m_args.emplace_back(program);
    }
    if (commandLine == nullptr) {
        return;
    }
    const char* cursor = commandLine;
    while (*cursor == ' ') {
        ++cursor;
    }
    const char* start = cursor;
    State state = IN_TOKEN;
    for (; *cursor != '\0'; ++cursor) {
        const char c = *cursor;
        switch (state) {
            case IN_TOKEN:
                if (c == '"') {
                    start = cursor;  // text before the quote is dropped
                    state = IN_QUOTES;
                } else if (c == ' ') {
                    state = BETWEEN_TOKENS;
                    if (start != nullptr) {
                        m_args.emplace_back(start, cursor);
                        start = nullptr;
                    }
                }
                break;
            case BETWEEN_TOKENS:
                if (c != ' ') {
                    start = cursor;
                    state = IN_TOKEN;
                    --cursor;  // look at this character again inside the token
                }
                break;
            case IN_QUOTES:
                if (c == '"') {
                    m_args.emplace_back(start + 1, cursor);
                    start = nullptr;  // what is glued to the closing quote is dropped
                    state = IN_TOKEN;
                }
                break;
        }
    }
    if (state == IN_TOKEN && start != nullptr && start != cursor) {
        m_args.emplace_back(start, cursor);
    }
}

const std::string& Args::GetArgv(size_t i) const {
    static const std::string kEmpty;
    if (!TVK_VERIFY(i < m_args.size())) {
        return kEmpty;
    }
    return m_args[i];
}

GoogleArgs::GoogleArgs(const Args& args) {
    TVK_ASSERT(args.GetArgc() <= static_cast<size_t>(std::numeric_limits<int>::max()));
    const size_t count = std::min(args.GetArgc(), static_cast<size_t>(std::numeric_limits<int>::max()) - 1);
    argc = static_cast<int>(count);
    argv = new char*[count + 1];
    m_buffers = new char*[count + 1];
    for (size_t i = 0; i < count; ++i) {
        const std::string& arg = args.GetArgv(i);
        char* buffer = nullptr;
        if (!arg.empty()) {
            buffer = new char[arg.size() + 1];
            std::memcpy(buffer, arg.c_str(), arg.size() + 1);
        }
        m_buffers[i] = buffer;
        argv[i] = buffer;
    }
    argv[count] = nullptr;
    m_buffers[count] = nullptr;
}

GoogleArgs::~GoogleArgs() {
    for (int i = 0; i < argc; ++i) {
        delete[] m_buffers[i];
    }
    delete[] m_buffers;
    delete[] argv;
}

}  // namespace tvk
