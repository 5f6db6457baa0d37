/*
 * Turns the console's command history and stored variables into settings text and back. Loading
 * starts from the settings object's callback: ReadHistory collects the entries, then
 * DecodeVariables walks the variables line with NextToken and leaves each value to DecodeValue.
 * Saving takes the opposite path, through EncodeVariables and AppendRawValue. Both directions
 * depend on the same token order and type numbers, so changing one side alone makes lines that are
 * already stored unreadable.
 */
#include "game/shared/console/game_console.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <variant>

#include "tvl/string/base64.h"

namespace tvk::game {

namespace {

// Shifting the bytes out of raw fixes their order whatever the processor's own: an int32_t of 258
// becomes 2, 1, 0, 0, which DecodeRawVariable puts together again. The non-bool branch copies four
// bytes, so T must be a four-byte type there.
template <class T>
void AppendRawValue(std::string& out, T value) {
    uint8_t bytes[sizeof(T)];
    if constexpr (std::is_same_v<T, bool>) {
        bytes[0] = value ? 1 : 0;
    } else {
        uint32_t raw = 0;
        std::memcpy(&raw, &value, sizeof(raw));
        for (size_t i = 0; i < sizeof(T); ++i) bytes[i] = uint8_t(raw >> (8 * i));
    }
    Base64::Instance().Encode(out, bytes, std::is_same_v<T, bool> ? 1 : sizeof(T));
}

// The text from pos up to the next space (or the end); pos moves past it.
StringView NextToken(StringView line, size_t& pos) {
    // A pos beyond the end is pulled back to it, so reading on after the last token keeps giving
    // empty tokens. Two spaces in a row also give an empty token, which keeps the later tokens in
    // step.
    const size_t start = pos < line.size() ? pos : line.size();
    size_t end = start;
    while (end < line.size() && line.data()[end] != ' ') ++end;
    pos = end < line.size() ? end + 1 : end;
    return line.substr(start, end - start);
}

// A whole decimal token; false for anything else.
bool ParseDecimal(StringView token, long& out) {
    // strtol needs a terminated string and a view has no terminator, hence the copy; 20 characters
    // plus the terminator fit the 24-byte buffer. A sign is accepted, so callers check for
    // negative numbers themselves.
    if (token.empty() || token.size() > 20) return false;
    char buffer[24];
    std::memcpy(buffer, token.data(), token.size());
    buffer[token.size()] = 0;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an older error would
    // otherwise reject a good number.
    errno = 0;
    out = std::strtol(buffer, &end, 10);
    return errno == 0 && end == buffer + token.size();
}

// typeIndex is the position of the type in console::Value, as EncodeVariables wrote it with
// index(). Reordering that variant would make stored values load as another type. VarAny comes
// first because it decodes its own token, without the Base64 step below.
bool DecodeValue(long typeIndex, StringView token, int index, const std::string& name, console::Value& out) {
    if (typeIndex == 5) {
        console::VarAny any;
        any.Decode(token);
        if (!any.Valid()) return false;
        out = any;
        return true;
    }
    ConsoleValueBytes bytes;
    if (!Base64::Instance().DecodeString(bytes, token)) return false;
    switch (typeIndex) {
    case 0: {
        int32_t v = 0;
        if (!DecodeRawVariable(v, bytes, index, name.c_str())) return false;
        out = v;
        return true;
    }
    case 1: {
        uint32_t v = 0;
        if (!DecodeRawVariable(v, bytes, index, name.c_str())) return false;
        out = v;
        return true;
    }
    case 2: {
        bool v = false;
        if (!DecodeRawVariable(v, bytes, index, name.c_str())) return false;
        out = v;
        return true;
    }
    case 3: {
        float v = 0.0f;
        if (!DecodeRawVariable(v, bytes, index, name.c_str())) return false;
        out = v;
        return true;
    }
    case 4:
        if (bytes.size() > GameConsole::MAX_STRING_VARIABLE) {
            LOG_ERROR("Console string variable %d (%s) has an invalid size (%d)", index, name.c_str(),
                      int(bytes.size()));
            return false;
        }
        out = std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return true;
    default:
        LOG_ERROR("Console variable %d (%s) has an unknown type (id=%d size=%d) and will be ignored", index,
                  name.c_str(), int(typeIndex), int(bytes.size()));
        return false;
    }
}

}  // namespace

GameConsole::GameConsole(SystemSettings* systemSettings)
    : m_settings(systemSettings, Settings::USER, STORAGE_KEY, [this](Settings*) { LoadCommandHistoryAndVars(); }) {}

// The body runs before m_settings and the Console base are destroyed, so both can still be used
// for the save. A virtual call here reaches GameConsole's own version, not an override in a
// derived class.
GameConsole::~GameConsole() { SaveCommandHistoryAndVars(); }

std::string GameConsole::EncodeVariables(const VariableMap& variables) {
    std::string line = std::to_string(variables.size());
    line += ' ';
    for (const auto& [name, value] : variables) {
        // Encoding the name keeps a space inside it from being taken for the end of the token.
        Base64::Instance().Encode(line, name.data(), name.size());
        line += ' ';
        line += std::to_string(value.index());
        line += ' ';
        std::visit(
            [&line](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::string>) Base64::Instance().Encode(line, v.data(), v.size());
                else if constexpr (std::is_same_v<T, console::VarAny>) v.Encode(line);
                else AppendRawValue(line, v);
            },
            value);
        line += ' ';
    }
    return line;
}

bool GameConsole::DecodeVariables(StringView line, VariableMap& out) {
    out.clear();
    size_t pos = 0;
    long count = 0;
    // An unreadable or negative count means no variables, and the result is still true. A count
    // that is too large ends at the first missing variable, since ParseDecimal refuses the empty
    // type index.
    if (!ParseDecimal(NextToken(line, pos), count) || count < 0) count = 0;
    for (long i = 0; i < count; ++i) {
        const int index = int(i);
        ConsoleValueBytes nameBytes;
        if (!Base64::Instance().DecodeString(nameBytes, NextToken(line, pos))) {
            LOG_WARN("Could not decode var %d - aborting settings import", index);
            return false;
        }
        const std::string name(reinterpret_cast<const char*>(nameBytes.data()), nameBytes.size());
        long typeIndex = 0;
        if (!ParseDecimal(NextToken(line, pos), typeIndex)) {
            LOG_WARN("Could not decode type index for var %d (%s) - aborting settings import", index, name.c_str());
            return false;
        }
        console::Value value;
        if (!DecodeValue(typeIndex, NextToken(line, pos), index, name, value)) {
            LOG_ERROR("Could not decode value for variable %d (%s) - aborting settings import", index, name.c_str());
            return false;
        }
        out.FindOrInsert(name) = std::move(value);
    }
    return true;
}

void GameConsole::ReadHistory(const std::function<std::string(const char* key)>& read, CommandHistory& out) {
    std::vector<std::string> newestFirst;
    for (int key = 0; key < HISTORY_KEYS; ++key) {
        std::string entry = read(std::to_string(key).c_str());
        if (entry.empty()) break;
        newestFirst.push_back(std::move(entry));
    }
    // The store has the newest entry first and the console the oldest first: "0" = c, "1" = b, "2"
    // = a comes out as a, b, c.
    for (size_t i = newestFirst.size(); i-- > 0;) out.push_back(std::move(newestFirst[i]));
}

bool GameConsole::LoadCommandHistoryAndVars() {
    CommandHistory history;
    ReadHistory(
        [this](const char* key) {
            std::string entry;
            if (m_settings.GetStringSize(key) != 0) m_settings.GetValue(entry, key);
            return entry;
        },
        history);
    // With nothing stored the current history stays, whereas the variables below are replaced even
    // by an empty map.
    if (!history.empty()) SetCommandHistory(history);

    std::string line;
    m_settings.GetValue(line, VARIABLES_KEY);
    VariableMap variables;
    DecodeVariables(StringView(line.data(), line.size()), variables);
    SetStoredVariables(variables);
    return true;
}

bool GameConsole::SaveCommandHistoryAndVars() {
    const CommandHistory& history = GetCommandHistory();
    int key = 0;
    for (size_t i = history.size(); i-- > 0 && key < HISTORY_KEYS;) {
        const std::string& entry = history[i];
        // Skipped entries use up no key. With a, a protected b, and c, the store gets "0" = c and
        // "1" = a; a gap would make ReadHistory stop early.
        if (IsProtectedCommand(StringView(entry.data(), entry.size()))) continue;
        m_settings.SetValue(std::to_string(key).c_str(), entry);
        ++key;
    }
    // A shorter history than the last save's would otherwise leave that
    // save's older entries behind its own end, and they would load again.
    for (; key < HISTORY_KEYS; ++key) {
        const std::string name = std::to_string(key);
        if (m_settings.GetStringSize(name.c_str()) != 0) m_settings.SetValue(name.c_str(), std::string());
    }
    m_settings.SetValue(VARIABLES_KEY, EncodeVariables(GetStoredVariables()));
    return true;
}

}  // namespace tvk::game
