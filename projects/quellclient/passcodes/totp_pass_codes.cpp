#include "quellclient/passcodes/totp_pass_codes.h"

#include <algorithm>

#include "bytepacking/packet.h"
#include "hal/credentials/credential_store.h"
#include "hal/credentials/private_file.h"
#include "logger/logger.h"
#include "quellmark/clientlib/cache/vovo_vodur3_cache.h"

namespace tvk::quellmark {

namespace {

constexpr int32_t LEGACY_MIN_VERSION = 3;
constexpr uint64_t SERIALISED_CAPACITY = 5000;

// The secret service keeps text: the record goes in as hexadecimal.
std::string ToHex(const std::string& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const unsigned char c : bytes) {
        out.push_back(kDigits[c >> 4]);
        out.push_back(kDigits[c & 15]);
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool FromHex(const std::string& text, std::string& bytes) {
    bytes.clear();
    if (text.size() % 2 != 0) return false;
    for (size_t i = 0; i < text.size(); i += 2) {
        const int high = HexDigit(text[i]);
        const int low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0) return false;
        bytes.push_back(static_cast<char>(high << 4 | low));
    }
    return true;
}

PacketView ViewOf(const std::string& bytes) {
    return PacketView(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

}  // namespace

TotpPassCodes::TotpPassCodes()
    : TotpPassCodes(VovoVodur3Cache::GetRootStorage(),
                    CredentialStore::Platform().GetBackend() == CredentialStore::SECRET_SERVICE
                        ? &CredentialStore::Platform()
                        : nullptr) {}

TotpPassCodes::TotpPassCodes(const Filename& folder, CredentialStore* secrets)
    : m_file(folder / VovoVodur3Cache::GetPrefFilePostfix(FILE_SUFFIX)),
      m_legacyFile(folder / VovoVodur3Cache::GetPrefFilePostfix("")),
      m_secrets(secrets) {
    // Where the codes go once the secret service is given up (SaveToFile).
    if (m_secrets != nullptr) m_secrets->NameOwnFile("the pass codes", m_file);
    Load();
}

bool TotpPassCodes::ReadOwn(std::string& bytes, bool& fromSecrets) const {
    fromSecrets = false;
    if (m_secrets != nullptr) {
        std::string hex;
        if (m_secrets->Lookup(SECRET_SERVICE_NAME, SECRET_ACCOUNT_NAME, hex)) {
            // A damaged entry reads as an empty record, which fails as one.
            if (!FromHex(hex, bytes)) bytes.clear();
            fromSecrets = true;
            return true;
        }
    }
    return ReadWholeFile(m_file, bytes);
}

bool TotpPassCodes::UsesSecrets() const {
    return m_secrets != nullptr && !m_secrets->IsServiceSilent();
}

void TotpPassCodes::Load() {
    std::string bytes;
    bool loaded;
    bool fromSecrets = false;
    if (ReadOwn(bytes, fromSecrets)) {
        PacketView packet = ViewOf(bytes);
        loaded = Deserialise(packet);
        // Codes read from the secret service are what it holds: only a
        // change goes to it again. Codes read from the clear file go to it
        // at the first save (and the file goes).
        if (loaded && fromSecrets) {
            m_stored = bytes;
            m_hasStored = true;
        }
    } else if (ReadWholeFile(m_legacyFile, bytes)) {
        // The codes move out of the general file; the rest of it belongs to
        // the preferences, which keep reading it.
        PacketView packet = ViewOf(bytes);
        loaded = InitFromLegacyFormat(packet);
    } else if (UsesSecrets()) {
        // No codes anywhere: the secret service gets no record of a store
        // the player never filled, at this start or the next tick.
        m_stored = Serialise();
        m_hasStored = true;
        return;
    } else {
        SaveToFile();
        return;
    }
    if (!loaded) SaveToFile();
}

int32_t TotpPassCodes::GetTotpPassCode(int32_t key) const {
    const auto it = std::lower_bound(m_entries.begin(), m_entries.end(), std::make_pair(key, INT32_MIN));
    return it != m_entries.end() && it->first == key ? it->second : 0;
}

void TotpPassCodes::PutTotpPassCode(int32_t key, int32_t code) {
    if (key == 0) return;
    auto it = std::lower_bound(m_entries.begin(), m_entries.end(), std::make_pair(key, INT32_MIN));
    if (it != m_entries.end() && it->first == key) {
        it->second = code;
    } else {
        if (static_cast<int32_t>(m_entries.size()) >= MAX_ENTRIES) {
            m_entries.erase(m_entries.begin());
            it = std::lower_bound(m_entries.begin(), m_entries.end(), std::make_pair(key, INT32_MIN));
        }
        m_entries.insert(it, {key, code});
    }
    m_dirty = true;
}

void TotpPassCodes::MainLogic() {
    if (!m_dirty) return;
    m_dirty = false;
    SaveToFile();
}

void TotpPassCodes::SaveToFile() {
    const std::string bytes = Serialise();
    // A secret service that gave no answer is not asked again in the run
    // (the credential store said so): the codes go to their own file, as
    // without one.
    if (UsesSecrets()) {
        // The secret service is asked to store only what it does not hold.
        if (m_hasStored && bytes == m_stored) return;
        const bool stored = m_secrets->Store(SECRET_SERVICE_NAME, SECRET_ACCOUNT_NAME, ToHex(bytes));
        if (stored && UsesSecrets()) {
            m_stored = bytes;
            m_hasStored = true;
            // A clear copy an earlier run left behind goes once the secret
            // service holds the codes.
            if (m_file.Exists()) m_file.Remove();
            return;
        }
        if (!stored) LOG_WARN("The secret service did not take the pass codes; they stay in %s", m_file.c_str());
    }
    Error error;
    if (!WritePrivateFile(m_file, bytes, &error))
        LOG_WARN("Could not write %s: %s", m_file.c_str(), error.GetErrorString().c_str());
}

std::string TotpPassCodes::Serialise() const {
    Packet packet(SERIALISED_CAPACITY);
    packet.p1(VERSION);
    packet.p1(static_cast<int32_t>(m_entries.size()));
    for (const auto& [key, code] : m_entries) {
        packet.p4(key);
        packet.p4(code);
    }
    return std::string(reinterpret_cast<const char*>(packet.GetDataPtr()), packet.GetPos());
}

bool TotpPassCodes::Deserialise(PacketView& packet) {
    const int32_t version = packet.g1s();
    if (!packet.Ok()) {
        LOG_WARN("Invalid packet passed in.  Creating default");
        return false;
    }
    if (version != VERSION) {
        LOG_WARN("Invalid version found, expected %d got %d", VERSION, version);
        return false;
    }
    const int32_t count = packet.g1s();
    std::vector<std::pair<int32_t, int32_t>> entries;
    for (int32_t i = 0; i < count && i < MAX_ENTRIES; ++i) {
        const int32_t key = packet.g4s();
        const int32_t code = packet.g4s();
        if (!packet.Ok()) break;
        if (key == 0) continue;
        const auto it = std::lower_bound(entries.begin(), entries.end(), std::make_pair(key, INT32_MIN));
        // A later pair for a key already read leaves the first in place.
        if (it == entries.end() || it->first != key) entries.insert(it, {key, code});
    }
    if (!packet.Ok()) {
        LOG_WARN("Invalid packet passed in.  Creating default");
        return false;
    }
    m_entries = std::move(entries);
    return true;
}

bool TotpPassCodes::InitFromLegacyFormat(PacketView& packet) {
    const int32_t version = packet.g1s();
    if (!packet.Ok() || version < LEGACY_MIN_VERSION) return false;
    packet.g2();
    const int32_t count = packet.g1s();
    m_entries.clear();
    for (int32_t i = 0; i < count; ++i) {
        const int32_t key = packet.g4s();
        const int32_t code = packet.g4s();
        if (!packet.Ok()) return false;
        // Through the same rules as a new code: no key 0, at most 100.
        PutTotpPassCode(key, code);
    }
    m_dirty = true;
    return packet.Ok();
}

}  // namespace tvk::quellmark
