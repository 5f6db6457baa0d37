#pragma once
// The client variables of the logged-in account: varc values (integers or
// strings by id), vecc values (string vectors by id) and the legacy string
// slots. Variables whose definition marks them persistent are kept in the
// account's "preferences2.dat", written at most every 10 s while something
// persistent changed and read back at login; the rest are cleared at login.
// Logic thread only; file access is synchronous.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "logger/said_until_success.h"
#include "quellclient/clientvars/client_var_definitions.h"
#include "quellclient/script/hook_arg.h"
#include "quellmark/vd2lib/shared/string_vector.h"

namespace tvk {
class Filename;
}

namespace tvk::quellmark {

class ClientVarValues {
public:
    static constexpr int32_t FILE_VERSION = 3;
    static constexpr int64_t SAVE_INTERVAL_MS = 10000;
    static constexpr const char* PREF_FILE_SUFFIX = "2";

    // Loads whatever file the account folder names now. contentModeName
    // picks the older per-user file that is read when the account has none.
    ClientVarValues(ClientVarDefinitions definitions, std::string contentModeName);

    // Ids outside the definitions are refused (logged), not stored.
    void SetVarValueInt(int32_t id, int32_t value);
    // -1 when the id has no value or holds a string.
    int32_t GetVarValueInt(int32_t id) const;
    void SetVarValueString(int32_t id, const std::string& text);
    void SetVarValueString(int32_t id, std::string&& text);
    // "" when the id has no value or holds an integer.
    const std::string& getVarValueString(int32_t id) const;
    // Created empty on first use; null for an id the definitions lack.
    // Callers change it in place, which marks it dirty.
    vd2lib::StringVector* GetVeccValue(int32_t id);
    // "" for an index outside the slots; setting one outside is refused.
    const std::string& GetLegacyVarString(int32_t index) const;
    void SetLegacyVarString(int32_t index, const std::string& text);

    void ResetForNewLogin();
    // When the account's data is closed: its values saved, then emptied.
    void SaveAndReset() {
        SavePermVars();
        ResetForNewLogin();
    }
    // Clears every temporary varc and the legacy strings.
    void ResetTempVars();
    // A persistent value changed since the last load or save.
    bool ArePermVarsModified() const;
    // Saves when the last save (or failed try) is more than 10 s old and
    // something persistent changed. now is calendar time in ms.
    void Service();
    void Service(int64_t nowMs);
    void LoadPermVars();
    // The file's bytes: what fits is stored; true when all of it was read.
    bool LoadFromBytes(const std::vector<uint8_t>& bytes);
    // False when the file could not be written; the values stay modified
    // then, and a service pass tries again once the save interval has
    // passed. A failure is said (the file, the system's reason) once, and
    // again only after a save has succeeded.
    bool SavePermVars();
    bool SavePermVars(int64_t nowMs);

    int64_t GetLastSaveTime() const { return m_lastSaveTime; }
    int32_t GetVarcCount() const { return static_cast<int32_t>(m_varcPersistent.size()); }
    int32_t GetVeccCount() const { return static_cast<int32_t>(m_veccPersistent.size()); }
    // The account folder's preference file.
    static Filename GetPrefsFilename();

private:
    bool IsVarcPersistent(int32_t id) const;
    bool IsVeccPersistent(int32_t id) const;
    bool CheckVarcId(int32_t id) const;
    void StoreString(int32_t id, HookArg&& value);

    std::vector<bool> m_varcPersistent;
    std::map<int32_t, HookArg> m_values;
    std::vector<std::string> m_legacyStrings;
    bool m_modified = false;
    int64_t m_lastSaveTime = 0;
    // The last save begun, whether it worked or not.
    int64_t m_lastSaveTry = 0;
    // Whether the failed saves since the last good one have been said.
    logger::SaidUntilSuccess m_saveFailure;
    std::vector<bool> m_veccPersistent;
    std::map<int32_t, vd2lib::StringVector> m_veccValues;
    std::string m_contentModeName;
};

}  // namespace tvk::quellmark
