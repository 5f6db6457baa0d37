#pragma once
// The text of the credential store's file: one entry a line, its service,
// account and secret each as lower-case hexadecimal, separated by one blank.
// The file is the user's own but still read as outside data: a line that is
// not three well-formed fields is skipped.
#include <string>
#include <vector>

namespace tvk {

struct CredentialEntry {
    std::string service;
    std::string account;
    std::string secret;
};

std::vector<CredentialEntry> ParseCredentialFile(const std::string& text);
std::string FormatCredentialFile(const std::vector<CredentialEntry>& entries);

}  // namespace tvk
