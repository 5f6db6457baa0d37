#pragma once
// The authenticator pass codes the login server hands out when a player asks
// to be remembered on this computer, by account key (the authenticator user
// hash). A remembered code skips the second factor, so it is kept as a
// secret: in the desktop's secret service when a session bus is there, else
// in "preferences_totp.dat" (version 1: version, count, then big-endian
// key/code pairs in ascending key order) with mode 0600. Changes are written
// on the next tick; the secret service is given a record only when it
// differs from the one it holds (none for a store without codes). Logic
// thread only: made there too, as the client's logic starts.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "bytepacking/packet_view.h"
#include "hal/file/filename.h"

namespace tvk {
class CredentialStore;
}

namespace tvk::quellmark {

class TotpPassCodes {
public:
    static constexpr int32_t MAX_ENTRIES = 100;
    static constexpr int32_t VERSION = 1;
    static constexpr const char* FILE_SUFFIX = "_totp";
    // The secret service's entry that holds the serialised store.
    static constexpr const char* SECRET_SERVICE_NAME = "Quellmark";
    static constexpr const char* SECRET_ACCOUNT_NAME = "preferences_totp";

    // The client's store: the root storage folder, the platform's secret
    // service when it has one.
    TotpPassCodes();
    // folder holds the store's file and the older general preferences file;
    // a non-null secrets keeps the codes there instead of the file.
    TotpPassCodes(const Filename& folder, CredentialStore* secrets);

    // 0 when the key has none.
    int32_t GetTotpPassCode(int32_t key) const;
    // Key 0 is ignored. A new key in a full store drops the smallest key.
    void PutTotpPassCode(int32_t key, int32_t code);
    // Once a tick: saves when something changed.
    void MainLogic();
    void SaveToFile();

    std::string Serialise() const;
    // False (entries kept) for a bad packet or another version.
    bool Deserialise(PacketView& packet);
    // The general preferences file of older clients: codes from version 3 on.
    bool InitFromLegacyFormat(PacketView& packet);

    const std::vector<std::pair<int32_t, int32_t>>& GetEntries() const { return m_entries; }
    const Filename& GetFile() const { return m_file; }
    bool IsDirty() const { return m_dirty; }

private:
    void Load();
    // The stored bytes of the store's own record, and whether they came from
    // the secret store; false when there is none.
    bool ReadOwn(std::string& bytes, bool& fromSecrets) const;
    // A secret store that has not given up its service.
    bool UsesSecrets() const;

    // Sorted by key.
    std::vector<std::pair<int32_t, int32_t>> m_entries;
    bool m_dirty = true;
    Filename m_file;
    Filename m_legacyFile;
    CredentialStore* m_secrets = nullptr;
    // With the secret service: the record it holds, known from the load or
    // the last store.
    std::string m_stored;
    bool m_hasStored = false;
};

}  // namespace tvk::quellmark
