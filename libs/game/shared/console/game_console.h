#pragma once
// The engine's ready-made console for games: the console core with its
// command history and stored variables kept in the settings store under the
// storage key "console" (user scope) between runs. History entries go under
// "0" (newest) to "99"; the variables go on one line under
// "CLIENT_CONSOLE_VARS": the count, then per variable (by name) the Base64 of
// its name, its type index and its value text, each token followed by a
// space. Loads when the store has loaded, saves when destroyed and whenever
// a console window closes.
#include <cstdint>
#include <functional>
#include <string>

#include "console/console.h"
#include "hal/settings/settings.h"
#include "logger/logger.h"
#include "tvl/fixed_vector.h"
#include "tvl/string/string_view.h"

namespace tvk::game {

// The decoded bytes of one stored value: room for most values in place.
using ConsoleValueBytes = fixed_vector<uint8_t, 512>;

// T read least significant byte first from bytes of exactly T's stored size
// (1 for bool, non-zero meaning true). Anything else is logged and refused.
template <class T>
bool DecodeRawVariable(T& out, const ConsoleValueBytes& bytes, int index, const char* name) {
    constexpr int expected = std::is_same_v<T, bool> ? 1 : int(sizeof(T));
    if (int(bytes.size()) != expected) {
        LOG_ERROR("Console variable %d (%s) has an invalid size (expected %d bytes, got %d)", index, name, expected,
                  int(bytes.size()));
        return false;
    }
    if constexpr (std::is_same_v<T, bool>) {
        out = bytes[0] != 0;
    } else {
        uint32_t raw = 0;
        for (int i = expected; i-- > 0;) raw = raw << 8 | bytes[size_t(i)];
        static_assert(sizeof(T) == sizeof(raw));
        std::memcpy(&out, &raw, sizeof(raw));
    }
    return true;
}

class GameConsole : public console::Console {
public:
    static constexpr const char* STORAGE_KEY = "console";
    static constexpr const char* VARIABLES_KEY = "CLIENT_CONSOLE_VARS";
    static constexpr int HISTORY_KEYS = 100;
    static constexpr size_t MAX_STRING_VARIABLE = 10000;

    explicit GameConsole(SystemSettings* systemSettings);
    ~GameConsole() override;

    bool LoadCommandHistoryAndVars() override;
    bool SaveCommandHistoryAndVars() override;
    // One 20 ms tick of the pending lines.
    virtual void MainLogic() { RunPendingCommands(0.02f); }

    Settings& GetSettings() { return m_settings; }

    // The stored variables line.
    static std::string EncodeVariables(const VariableMap& variables);
    // Reads a variables line into out (emptied first), stopping at the first
    // variable that does not decode and keeping those before it. False when
    // it stopped early.
    static bool DecodeVariables(StringView line, VariableMap& out);
    // The history entries a load installs, oldest first: read(key) for
    // "0", "1", ... until an empty one or the last key.
    static void ReadHistory(const std::function<std::string(const char* key)>& read, CommandHistory& out);

private:
    Settings m_settings;
};

}  // namespace tvk::game
