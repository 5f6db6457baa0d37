#pragma once
// Secrets kept for the user under a service name and an account name, never
// in the clear where others may read them: in the desktop's secret service
// when the session bus has one, else in a file that only the user may read
// (mode 0600) in the user folder. A caller may give its own file.
//
// The file is the secret service's fallback too: a secret the service does
// not take (it fails, or gives no answer within its bound) goes into the
// file, and a service that gave no answer is not asked again in the run.
// An entry in the file is the newer one: it is read first, and moved into
// the service once the service takes it.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "hal/file/filename.h"

namespace tvk {

class CredentialStore {
public:
    // The file in the user folder that the platform's store keeps.
    static constexpr const char* FILE_NAME = "credentials.dat";

    enum Backend : int32_t { FILE_BACKEND = 0, SECRET_SERVICE = 1 };

    explicit CredentialStore(Filename file) : CredentialStore(FILE_BACKEND, std::move(file)) {}
    // SECRET_SERVICE: the service first, file its fallback.
    CredentialStore(Backend backend, Filename file) : m_backend(backend), m_file(std::move(file)) {}
    CredentialStore(const CredentialStore&) = delete;
    CredentialStore& operator=(const CredentialStore&) = delete;

    // The user's store, chosen on first use: the secret service when the
    // announced session bus has one (holds its name or can start it), else
    // FILE_NAME in the user folder, said in one INFO line when a bus is
    // there without a service.
    static CredentialStore& Platform();
    // The choice Platform makes, asked of the bus anew.
    static Backend ChooseBackend();

    // Keeps secret for (service, account), replacing an earlier one.
    bool Store(const std::string& service, const std::string& account, const std::string& secret);
    // False (secret empty) when there is no entry.
    bool Lookup(const std::string& service, const std::string& account, std::string& secret) const;
    // True when an entry was removed.
    bool Remove(const std::string& service, const std::string& account);

    Backend GetBackend() const { return m_backend; }
    const Filename& GetFile() const { return m_file; }
    // The secret service gave no answer in time: the file alone serves.
    bool IsServiceSilent() const { return m_serviceSilent.load(); }
    // A caller that keeps what it would give the service in a file of its
    // own once the service is given up names it here (what, and where), so
    // that the line saying the service was given up names it too.
    void NameOwnFile(const std::string& what, const Filename& file);

private:
    bool UsesService() const { return m_backend == SECRET_SERVICE && !m_serviceSilent.load(); }
    // Said once, the first time the service gives no answer.
    void MarkSilent() const;
    bool StoreInFile(const std::string& service, const std::string& account, const std::string& secret) const;
    bool LookupInFile(const std::string& service, const std::string& account, std::string& secret) const;
    bool RemoveFromFile(const std::string& service, const std::string& account) const;

    Backend m_backend;
    Filename m_file;
    mutable std::atomic<bool> m_serviceSilent {false};
    mutable std::mutex m_ownFilesLock;  // guards m_ownFiles
    std::vector<std::pair<std::string, Filename>> m_ownFiles;
};

}  // namespace tvk
