/*
 * Stores, finds and removes secrets through the secret service when it is in use, with a private
 * file as the fallback. Changes to the file load all its entries, alter the list and write it back
 * whole. An entry in the file takes precedence over the service's, and Lookup tries to move it
 * across. When a call goes unanswered, MarkSilent records that in m_serviceSilent.
 */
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

// A file that cannot be read counts as one without entries.
std::vector<CredentialEntry> Load(const Filename& file) {
    std::string text;
    if (!ReadWholeFile(file, text)) return {};
    return ParseCredentialFile(text);
}

bool Save(const Filename& file, const std::vector<CredentialEntry>& entries) {
    Error error;
    const Filename folder = file.GetParentPath();
    // An empty parent path means a bare file name, for which there is no folder to create.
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

// The predicate refers to the caller's strings rather than copying them, so it must not outlive
// them.
auto Matching(const std::string& service, const std::string& account) {
    return [&](const CredentialEntry& e) { return e.service == service && e.account == account; };
}

}  // namespace

CredentialStore::Backend CredentialStore::ChooseBackend() {
    if (secretservice::IsOnTheBus()) return SECRET_SERVICE;
    // Without a session bus the file is chosen with no message.
    if (secretservice::IsSessionBusAvailable())
        LOG_INFO("No secret service on the session bus: secrets are kept in the user folder's %s", FILE_NAME);
    return FILE_BACKEND;
}

CredentialStore& CredentialStore::Platform() {
    // Built at the first call, so the backend is chosen once and kept for the whole run.
    static CredentialStore store(ChooseBackend(), SystemPaths::GetUserFolder() / FILE_NAME);
    return store;
}

void CredentialStore::NameOwnFile(const std::string& what, const Filename& file) {
    std::lock_guard<std::mutex> lock(m_ownFilesLock);
    // The first name given to a file stays; naming the same file again changes nothing.
    for (const auto& named : m_ownFiles)
        if (named.second == file) return;
    m_ownFiles.emplace_back(what, file);
}

void CredentialStore::MarkSilent() const {
    // The exchange sets the flag and tells whether it was set already, so even with several
    // threads timing out together only one writes the warning.
    if (m_serviceSilent.exchange(true)) return;
    std::string where = m_file.c_str();
    {
        std::lock_guard<std::mutex> lock(m_ownFilesLock);
        for (const auto& [what, file] : m_ownFiles) where += ", " + what + " in " + file.c_str();
    }
    LOG_WARN("The secret service gave no answer within %d ms: for the rest of the run secrets are kept in %s",
             secretservice::CALL_LIMIT_MS, where.c_str());
}

bool CredentialStore::StoreInFile(const std::string& service, const std::string& account,
                                  const std::string& secret) const {
    std::vector<CredentialEntry> entries = Load(m_file);
    // Dropping the old entry first keeps a single one per service and account, with the newest at
    // the end.
    std::erase_if(entries, Matching(service, account));
    entries.push_back({service, account, secret});
    return Save(m_file, entries);
}

bool CredentialStore::LookupInFile(const std::string& service, const std::string& account,
                                   std::string& secret) const {
    // Cleared up front so that a miss does not leave the caller with an earlier secret.
    secret.clear();
    const std::vector<CredentialEntry> entries = Load(m_file);
    const auto it = std::find_if(entries.begin(), entries.end(), Matching(service, account));
    if (it == entries.end()) return false;
    secret = it->secret;
    return true;
}

bool CredentialStore::RemoveFromFile(const std::string& service, const std::string& account) const {
    std::vector<CredentialEntry> entries = Load(m_file);
    // With no match the file is not rewritten. False therefore means either that nothing was there
    // or that the save failed.
    if (std::erase_if(entries, Matching(service, account)) == 0) return false;
    return Save(m_file, entries);
}

bool CredentialStore::Store(const std::string& service, const std::string& account, const std::string& secret) {
    if (UsesService()) {
        const secretservice::Outcome outcome = secretservice::Store(service, account, secret);
        if (outcome == secretservice::Outcome::DONE) {
            // An older entry the file kept in the service's place goes.
            RemoveFromFile(service, account);
            return true;
        }
        if (outcome == secretservice::Outcome::SILENT) MarkSilent();
    }
    // Reached without a service and also after any outcome but DONE, so a secret the service did
    // not take is still kept.
    return StoreInFile(service, account, secret);
}

bool CredentialStore::Lookup(const std::string& service, const std::string& account, std::string& secret) const {
    if (!UsesService()) return LookupInFile(service, account, secret);
    // The file holds an entry only as long as the service has not taken it:
    // it is the newer one, and moves over now if the service takes it.
    if (LookupInFile(service, account, secret)) {
        const secretservice::Outcome outcome = secretservice::Store(service, account, secret);
        // The file's copy goes only once the service has taken the secret, so a failed move leaves
        // it where it was. The lookup succeeds either way, since the secret is already in hand.
        if (outcome == secretservice::Outcome::DONE) RemoveFromFile(service, account);
        if (outcome == secretservice::Outcome::SILENT) MarkSilent();
        return true;
    }
    const secretservice::Outcome outcome = secretservice::Lookup(service, account, secret);
    if (outcome == secretservice::Outcome::SILENT) MarkSilent();
    return outcome == secretservice::Outcome::DONE;
}

bool CredentialStore::Remove(const std::string& service, const std::string& account) {
    bool removed = false;
    if (UsesService()) {
        const secretservice::Outcome outcome = secretservice::Remove(service, account);
        if (outcome == secretservice::Outcome::SILENT) MarkSilent();
        removed = outcome == secretservice::Outcome::DONE;
    }
    // The file is asked first because || would skip it after a removal from the service. A copy
    // left there would be found by the next Lookup and stored in the service again.
    return RemoveFromFile(service, account) || removed;
}

}  // namespace tvk
