// The credential store's file as it may be found on disk. Whatever is read,
// writing the entries again and reading that back gives the same entries.
#include "fuzz_registry.h"
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "hal/credentials/credential_file.h"

TVK_FUZZ_TARGET(credential_file) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<tvk::CredentialEntry> entries = tvk::ParseCredentialFile(text);
    const std::vector<tvk::CredentialEntry> again = tvk::ParseCredentialFile(tvk::FormatCredentialFile(entries));
    FUZZ_CHECK(again.size() == entries.size());
    for (size_t i = 0; i < entries.size() && i < again.size(); ++i) {
        FUZZ_CHECK(again[i].service == entries[i].service);
        FUZZ_CHECK(again[i].account == entries[i].account);
        FUZZ_CHECK(again[i].secret == entries[i].secret);
    }
    return 0;
}
