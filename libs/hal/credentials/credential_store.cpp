#include "hal/credentials/credential_store.h"

#include <algorithm>
#include <vector>

#include "hal/credentials/credential_file.h"
#include "hal/credentials/private_file.h"
#include "hal/credentials/secret_service.h"
#include "hal/paths/system_paths.h"
#include "logger/logger.h"

namespace tvk {

namespace {

std::vector<CredentialEntry> Load(const Filename& file) {
    std::string text;
    if (!ReadWholeFile(file, text)) return {};
    return ParseCredentialFile(text);
}

bool Save(const Filename& file, const std::vector<CredentialEntry>& entries) {
    Error error;
    const Filename folder = file.GetParentPath();
    if (!folder.IsEmpty() && !folder.Exists() && !folder.CreateDirectories(&error)) {
        LOG_ERROR("Could not create the credential store's folder %s: %s", folder.c_str(),
                  error.GetErrorString().c_str());
        return false;
    }
    if (!WritePrivateFile(file, FormatCredentialFile(entries), &error)) {
        LOG_ERROR("Could not write the credential store %s: %s", file.c_str(), error.GetErrorString().c_str());
        return false;
    }
    return true;
}

auto Matching(const std::string& service, const std::string& account) {
    return [&](const CredentialEntry& e) { return e.service == service && e.account == account; };
}

}  // namespace

CredentialStore& CredentialStore::Platform() {
    static CredentialStore store(secretservice::IsSessionBusAvailable() ? SECRET_SERVICE : FILE_BACKEND,
                                 SystemPaths::GetUserFolder() / FILE_NAME);
    return store;
}

bool CredentialStore::Store(const std::string& service, const std::string& account, const std::string& secret) {
    if (m_backend == SECRET_SERVICE) return secretservice::Store(service, account, secret);
    std::vector<CredentialEntry> entries = Load(m_file);
    std::erase_if(entries, Matching(service, account));
    entries.push_back({service, account, secret});
    return Save(m_file, entries);
}

bool CredentialStore::Lookup(const std::string& service, const std::string& account, std::string& secret) const {
    if (m_backend == SECRET_SERVICE) return secretservice::Lookup(service, account, secret);
    secret.clear();
    const std::vector<CredentialEntry> entries = Load(m_file);
    const auto it = std::find_if(entries.begin(), entries.end(), Matching(service, account));
    if (it == entries.end()) return false;
    secret = it->secret;
    return true;
}

bool CredentialStore::Remove(const std::string& service, const std::string& account) {
    if (m_backend == SECRET_SERVICE) return secretservice::Remove(service, account);
    std::vector<CredentialEntry> entries = Load(m_file);
    if (std::erase_if(entries, Matching(service, account)) == 0) return false;
    return Save(m_file, entries);
}

}  // namespace tvk
