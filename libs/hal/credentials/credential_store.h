#pragma once
// Secrets kept for the user under a service name and an account name, never
// in the clear where others may read them: in the desktop's secret service
// when a session bus is there, else in a file that only the user may read
// (mode 0600) in the user folder. A caller may give its own file.
#include <cstdint>
#include <string>
#include <utility>

#include "hal/file/filename.h"

namespace tvk {

class CredentialStore {
public:
    // The file in the user folder that the platform's store keeps.
    static constexpr const char* FILE_NAME = "credentials.dat";

    enum Backend : int32_t { FILE_BACKEND = 0, SECRET_SERVICE = 1 };

    explicit CredentialStore(Filename file) : m_backend(FILE_BACKEND), m_file(std::move(file)) {}

    // The user's store, chosen on first use: the secret service when a
    // session bus is announced, else FILE_NAME in the user folder.
    static CredentialStore& Platform();

    // Keeps secret for (service, account), replacing an earlier one.
    bool Store(const std::string& service, const std::string& account, const std::string& secret);
    // False (secret empty) when there is no entry.
    bool Lookup(const std::string& service, const std::string& account, std::string& secret) const;
    // True when an entry was removed.
    bool Remove(const std::string& service, const std::string& account);

    Backend GetBackend() const { return m_backend; }
    const Filename& GetFile() const { return m_file; }

private:
    CredentialStore(Backend backend, Filename file) : m_backend(backend), m_file(std::move(file)) {}

    Backend m_backend;
    Filename m_file;
};

}  // namespace tvk
