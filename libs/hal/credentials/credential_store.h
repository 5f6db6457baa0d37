#pragma once
// Secrets kept for the user under a service name and an account name, never
// in the clear where others may read them. This layer keeps them in a file
// that only the user may read (mode 0600) in the user folder; a caller may
// give its own file.
#include <string>

#include "hal/file/filename.h"

namespace tvk {

class CredentialStore {
public:
    // The file in the user folder that the platform's store keeps.
    static constexpr const char* FILE_NAME = "credentials.dat";

    explicit CredentialStore(Filename file) : m_file(std::move(file)) {}

    // The user's store (FILE_NAME in the user folder), made on first use.
    static CredentialStore& Platform();

    // Keeps secret for (service, account), replacing an earlier one.
    bool Store(const std::string& service, const std::string& account, const std::string& secret);
    // False (secret empty) when there is no entry.
    bool Lookup(const std::string& service, const std::string& account, std::string& secret) const;
    // True when an entry was removed.
    bool Remove(const std::string& service, const std::string& account);

    const Filename& GetFile() const { return m_file; }

private:
    Filename m_file;
};

}  // namespace tvk
