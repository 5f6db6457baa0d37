#include "quellclient/options/device_options.h"

#include "hal/file/file.h"
#include "logger/logger.h"
#include "quellmark/clientlib/cache/vovo_vodur3_cache.h"

namespace tvk::quellmark::option {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string DeviceOptions::GetFileName() {
    return (VovoVodur3Cache::GetRootStorage() / VovoVodur3Cache::GetPrefFilePostfix("_client").c_str()).c_str();
}

DeviceOptions::DeviceOptions(const std::string& modeName) {
    Error error;
    std::unique_ptr<File> file = VovoVodur3Cache::OpenPrefsForRead(Filename(GetFileName()), "_client", modeName, error);
    if (file) {
        InitFromFile(*file);
        file->close();
        return;
    }
    SaveToFile();
}

bool DeviceOptions::InitFromFile(File& file) {
    LOG_INFO("%sInitialising from file", LOG_PREFIX);
    int lineCounter = 0;
    const int64_t length = file.length();
    while (file.tell() < length) {
        const std::string line = file.readline();
        size_t separator = 0;
        while (separator < line.size() && !IsBlank(line[separator])) ++separator;
        if (separator == line.size()) continue;
        const std::string key = line.substr(0, separator);
        size_t start = separator;
        while (start < line.size() && IsBlank(line[start])) ++start;
        if (start == line.size()) continue;
        std::string value = line.substr(start);
        // A quoted value runs to the next quote of either kind, or to the end.
        if (value[0] == '\'' || value[0] == '"') {
            const size_t close = value.find_first_of("'\"", 1);
            value = value.substr(1, close == std::string::npos ? std::string::npos : close - 1);
        }
        const int counter = lineCounter++;
        if (value.empty()) {
            LOG_WARN("%sNo value specified for '%s' (%d)", LOG_PREFIX, key.c_str(), counter);
            continue;
        }
        IOption* option = GetOptionByName(key);
        if (option == nullptr) continue;
        if (!option->SetValueFromString(value))
            LOG_WARN("%sUnable to set '%s' to '%s' (%d)", LOG_PREFIX, key.c_str(), value.c_str(), counter);
    }
    LOG_INFO("%sInit from file successful", LOG_PREFIX);
    return true;
}

void DeviceOptions::SaveToFile() {
    Error error;
    std::unique_ptr<File> file = VovoVodur3Cache::OpenPrefsForWrite(Filename(GetFileName()), error);
    if (!file) {
        LOG_ERROR("%sERROR - unable to save to file", LOG_PREFIX);
        return;
    }
    std::string text;
    ForEachOption([&text](IOption& option) {
        text += option.GetName();
        text += ' ';
        text += option.GetValueAsString();
        text += "\r\n";
    });
    file->write(text);
    file->close();
    LOG_INFO("%sSaved to file", LOG_PREFIX);
}

void DeviceOptions::MainLogic() {
    OptionStore::MainLogic();
    if (!m_dirty) return;
    // A failed save is not retried until the next change.
    m_dirty = false;
    SaveToFile();
}

}  // namespace tvk::quellmark::option
