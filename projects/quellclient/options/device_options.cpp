#include "quellclient/options/device_options.h"

#include <optional>

#include "core/assert.h"
#include "hal/file/file.h"
#include "hal/file/replace_file.h"
#include "hal/paths/system_paths.h"
#include "logger/logger.h"
#include "quellclient/client/client.h"
#include "quellmark/clientlib/cache/vovo_vodur3_cache.h"
#include "quellmark/vd2lib/shared/client_constants.h"
#include "tvl/string/text_conversion.h"

namespace tvk::quellmark::option {

namespace {

// A failed save is tried again, but not on every 20 ms tick.
constexpr int64_t SAVE_RETRY_MS = 1000;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsQuote(char c) { return c == '\'' || c == '"'; }

// One "Key value" line as the reader sees it; nothing for a line without a
// separator. The value is empty when only blanks follow the separator.
struct PreferenceLine {
    std::string key;
    std::string value;
};

std::optional<PreferenceLine> SplitLine(const std::string& line) {
    size_t separator = 0;
    while (separator < line.size() && !IsBlank(line[separator])) ++separator;
    if (separator == line.size()) return std::nullopt;
    size_t start = separator;
    while (start < line.size() && IsBlank(line[start])) ++start;
    return PreferenceLine {line.substr(0, separator), line.substr(start)};
}

std::string CurrentModeName() {
    const Client* client = Client::Instance();
    if (client == nullptr || client->GetConfigDocument().GetModeGame() == nullptr) return "";
    return client->GetConfigDocument().GetModeGame()->name;
}

bool IsMobileMode() {
    const Client* client = Client::Instance();
    return client != nullptr && client->GetSettings().IsMobileClientType();
}

// The packed file, read field by field without passing its end.
class LegacyReader {
public:
    explicit LegacyReader(const std::vector<uint8_t>& bytes) : m_bytes(bytes) {}
    bool Byte(uint8_t& out) {
        if (m_pos >= m_bytes.size()) return false;
        out = m_bytes[m_pos++];
        return true;
    }
    bool Skip(size_t count) {
        if (m_bytes.size() - m_pos < count) return false;
        m_pos += count;
        return true;
    }
    bool Int(int32_t& out) {
        if (m_bytes.size() - m_pos < 4) return false;
        out = int32_t(uint32_t(m_bytes[m_pos]) << 24 | uint32_t(m_bytes[m_pos + 1]) << 16 |
                      uint32_t(m_bytes[m_pos + 2]) << 8 | uint32_t(m_bytes[m_pos + 3]));
        m_pos += 4;
        return true;
    }
    // A zero-terminated code page 1252 string, as UTF-8.
    bool String(std::string& out) {
        size_t end = m_pos;
        while (end < m_bytes.size() && m_bytes[end] != 0) ++end;
        if (end == m_bytes.size()) return false;
        out.clear();
        stringtools::AppendCP1252AsUTF8(out, reinterpret_cast<const char*>(m_bytes.data() + m_pos), end - m_pos);
        m_pos = end + 1;
        return true;
    }

private:
    const std::vector<uint8_t>& m_bytes;
    size_t m_pos = 0;
};

struct LegacyFields {
    int8_t version = 0;
    std::optional<bool> muteTitleScreen;
    std::optional<ClientWindowMode> windowMode;
    std::optional<std::string> userName;
    std::optional<bool> hideUserName;
    std::optional<std::string> screenshotPath;
    std::optional<int32_t> brightness;
    std::optional<int32_t> lastWorldId;
    std::optional<ScaledUIQuality> uiQuality;
    std::optional<int32_t> termsVersion;
};

// Every field the version announces, or nothing when the bytes end early or
// the count of skipped groups is negative.
std::optional<LegacyFields> ReadLegacyFields(const std::vector<uint8_t>& bytes) {
    LegacyReader reader(bytes);
    LegacyFields fields;
    uint8_t byte = 0;
    if (!reader.Byte(byte)) return std::nullopt;
    fields.version = int8_t(byte);
    const int version = fields.version;
    if (!reader.Skip(1)) return std::nullopt;
    if (version >= 2) {
        if (!reader.Byte(byte)) return std::nullopt;
        fields.muteTitleScreen = int8_t(byte) == 1;
    }
    if (version >= 4) {
        if (!reader.Byte(byte)) return std::nullopt;
        const ClientWindowMode mode = static_cast<ClientWindowMode>(int8_t(byte));
        if (IsValidEnumValue(mode)) fields.windowMode = mode;
    }
    if (version >= 3) {
        if (!reader.Byte(byte)) return std::nullopt;
        const int count = int8_t(byte);
        if (count < 0 || !reader.Skip(size_t(count) * 8)) return std::nullopt;
    }
    if (version >= 5) {
        std::string name;
        if (!reader.String(name)) return std::nullopt;
        fields.userName = std::move(name);
    }
    if (version >= 6) {
        if (!reader.Byte(byte)) return std::nullopt;
        fields.hideUserName = byte != 0;
    }
    if (version >= 7 && !reader.Skip(1)) return std::nullopt;
    if (version >= 8) {
        std::string path;
        if (!reader.String(path)) return std::nullopt;
        fields.screenshotPath = std::move(path);
    }
    if (version >= 9) {
        if (!reader.Byte(byte) || !reader.Skip(3)) return std::nullopt;
        fields.brightness = 100 - int32_t(byte);
    }
    if (version >= 10) {
        int32_t world = 0;
        if (!reader.Int(world)) return std::nullopt;
        fields.lastWorldId = world;
    }
    if (version >= 11) {
        if (!reader.Byte(byte)) return std::nullopt;
        if (byte <= 2) fields.uiQuality = static_cast<ScaledUIQuality>(byte);
    }
    if (version >= 12) {
        if (!reader.Byte(byte)) return std::nullopt;
        fields.termsVersion = byte;
    }
    return fields;
}

// Values the reader would cut or take for quotes are written quoted.
std::string FileValue(const std::string& value) {
    if (!value.empty() && (IsBlank(value[0]) || IsQuote(value[0]))) return "'" + value + "'";
    return value;
}

}  // namespace

bool PreferenceTextOption::IsValidValue(const std::string& value) const {
    if (value.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) return false;
    if (value.empty()) return true;
    // A leading quote is taken for the quoting, and a quote inside a value
    // that must be quoted would end it early.
    if (IsQuote(value[0])) return false;
    if (IsBlank(value[0]) && value.find_first_of("'\"") != std::string::npos) return false;
    return true;
}

std::string DeviceOptions::GetFileName() {
    return (VovoVodur3Cache::GetRootStorage() / VovoVodur3Cache::GetPrefFilePostfix("_client").c_str()).c_str();
}

DeviceOptions::DeviceOptions(bool isStartup)
    : m_isStartup(isStartup),
      m_mobileMode(IsMobileMode()),
      m_screenshotPath(*this, "ScreenshotPath", SystemPaths::GetUserPicturesFolder().c_str()),
      m_drawDistance(*this, "DrawDistance", 25, 90, m_mobileMode ? 25 : 40),
      m_antiAliasingSampleLevel(*this, "AntiAliasingSampleLevel", 0, ClientConstants::GetMaxAntialisingLevel(), 0) {
    m_fileName = GetFileName();
    const std::string modeName = CurrentModeName();
    Error error;
    std::unique_ptr<File> file = VovoVodur3Cache::OpenPrefsForRead(Filename(m_fileName), "_client", modeName, error);
    if (file) {
        InitFromFile(*file);
        file->close();
        return;
    }
    file = VovoVodur3Cache::OpenPrefsForRead(Filename(m_fileName), "", modeName, error);
    if (!file) {
        SaveToFile();
        return;
    }
    const int64_t length = file->length();
    std::vector<uint8_t> bytes(length > 0 ? size_t(length) : 0);
    size_t got = 0;
    bool failed = false;
    while (got < bytes.size()) {
        const size_t read = file->read(bytes.data(), bytes.size() - got, got);
        if (read == 0) {
            failed = true;
            break;
        }
        got += read;
    }
    file->close();
    if (failed) {
        LOG_ERROR("%sError reading client preferences file (legacy format)", LOG_PREFIX);
        SaveToFile();
        return;
    }
    if (!InitFromLegacyFormat(bytes)) SaveToFile();
}

void DeviceOptions::ValidateOptionLoaded(const IOption* option) const {
    TVK_ASSERT_MSG(!m_isStartup || IsStartupOption(option->GetName()),
                   "!m_isStartup || IsStartupOption(pOption->GetName())");
}

float DeviceOptions::GetGamma() const {
    const int32_t brightness = GetBrightness() + (m_mobileMode ? 10 : 0);
    return float(100 - brightness) * 0.005f + 0.5f;
}

bool DeviceOptions::InitFromFile(File& file) {
    LOG_INFO("%sInitialising from file", LOG_PREFIX);
    int lineCounter = 0;
    const int64_t length = file.length();
    while (file.tell() < length) {
        const std::optional<PreferenceLine> line = SplitLine(file.readline());
        if (!line) continue;
        // A line with a separator counts even when no value follows it; the
        // start-up instance leaves out the other keys' lines uncounted.
        if (line->value.empty()) {
            ++lineCounter;
            continue;
        }
        if (m_isStartup && !IsStartupOption(line->key.c_str())) continue;
        std::string value = line->value;
        // A quoted value runs to the next quote of either kind, or to the end.
        if (IsQuote(value[0])) {
            const size_t close = value.find_first_of("'\"", 1);
            value = value.substr(1, close == std::string::npos ? std::string::npos : close - 1);
        }
        const int counter = lineCounter++;
        if (value.empty()) {
            LOG_WARN("%sNo value specified for '%s' (%d)", LOG_PREFIX, line->key.c_str(), counter);
            continue;
        }
        IOption* option = GetOptionByName(line->key);
        if (option == nullptr) continue;
        if (!option->SetValueFromString(value))
            LOG_WARN("%sUnable to set '%s' to '%s' (%d)", LOG_PREFIX, line->key.c_str(), value.c_str(), counter);
    }
    LOG_INFO("%sInit from file successful", LOG_PREFIX);
    return true;
}

bool DeviceOptions::InitFromLegacyFormat(const std::vector<uint8_t>& bytes) {
    LOG_INFO("%sInitialising from legacy format", LOG_PREFIX);
    if (bytes.empty()) {
        LOG_ERROR("Invalid legacy packet passed in.");
        return false;
    }
    if (!m_isStartup && !ApplyLegacyFields(bytes)) {
        LOG_ERROR("%sInvalid legacy packet: it ends before its fields", LOG_PREFIX);
        return false;
    }
    LOG_INFO("%sInit from legacy format successful", LOG_PREFIX);
    return true;
}

bool DeviceOptions::ApplyLegacyFields(const std::vector<uint8_t>& bytes) {
    const std::optional<LegacyFields> fields = ReadLegacyFields(bytes);
    if (!fields) return false;
    if (fields->muteTitleScreen) m_muteTitleScreen.SetValue(*fields->muteTitleScreen, true);
    if (fields->windowMode) m_windowMode.SetValue(*fields->windowMode, true);
    if (fields->userName) m_cachedUserName.SetValue(*fields->userName, true);
    if (fields->hideUserName) m_hideUserName.SetValue(*fields->hideUserName, true);
    if (fields->screenshotPath) m_screenshotPath.SetValue(*fields->screenshotPath, true);
    if (fields->brightness) m_brightness.SetValue(*fields->brightness, true);
    if (fields->lastWorldId) m_lastWorldId.SetValue(*fields->lastWorldId, true);
    if (fields->uiQuality) m_uiQuality.SetValue(*fields->uiQuality, true);
    if (fields->termsVersion) m_termsAndPrivacy.SetValue(*fields->termsVersion, true);
    return true;
}

std::vector<std::string> DeviceOptions::KeptLinesForStartup() const {
    std::vector<std::string> kept;
    Error error;
    std::unique_ptr<File> file =
        VovoVodur3Cache::OpenPrefsForRead(Filename(m_fileName), "_client", CurrentModeName(), error);
    if (!file) return kept;
    const int64_t length = file->length();
    while (file->tell() < length) {
        std::string text = file->readline();
        const std::optional<PreferenceLine> line = SplitLine(text);
        if (line && !line->value.empty() && !IsStartupOption(line->key.c_str())) kept.push_back(std::move(text));
    }
    file->close();
    return kept;
}

bool DeviceOptions::SaveToFile() {
    const std::vector<std::string> kept = m_isStartup ? KeptLinesForStartup() : std::vector<std::string>();
    std::string text;
    ForEachOption([this, &text](IOption& option) {
        if (m_isStartup && !IsStartupOption(option.GetName())) return;
        text += option.GetName();
        text += ' ';
        text += FileValue(option.GetValueAsString());
        text += "\r\n";
    });
    for (const std::string& line : kept) text += line + "\r\n";
    // Replaced whole: a disk without room for the new file keeps the old.
    Error error;
    if (!ReplaceFile(Filename(m_fileName), text, &error)) {
        // Tried again once a second while the options are dirty: a disk that
        // stays full is said once, and again only after a save has worked.
        if (m_saveFailure.FirstFailure())
            LOG_ERROR("%sERROR - unable to save to file %s: %s", LOG_PREFIX, m_fileName.c_str(),
                      error.GetErrorString().c_str());
        return false;
    }
    m_saveFailure.Succeeded();
    LOG_INFO("%sSaved to file", LOG_PREFIX);
    return true;
}

void DeviceOptions::MainLogic() {
    FollowWindowFullScreen();
    OptionStore::MainLogic();
    if (!m_dirty) return;
    const int64_t now = core::SafeTime::CurrentTimeMillis();
    if (m_nextSaveTry != 0 && now < m_nextSaveTry) return;
    if (SaveToFile()) {
        m_dirty = false;
        m_nextSaveTry = 0;
    } else {
        m_nextSaveTry = now + SAVE_RETRY_MS;
    }
}

}  // namespace tvk::quellmark::option
