/*
 * Reads the process environment and picks values out of deep links. The language comes from the
 * first non-empty locale variable, cut down to its language part; link values come from the pairs
 * Web parses, and the list form builds on the single-value form.
 */
#include "hal/platform/system_details.h"

#include <cstdlib>

#include "hal/platform/web.h"
#include "tvl/string/string_tools.h"

namespace tvk {

std::string LanguageCodeOfLocale(const std::string& locale) {
    // With no separator, find_first_of gives npos and substr keeps the whole name: "fr" stays
    // "fr", while "C.UTF-8" becomes "C" and then "en".
    const std::string code = locale.substr(0, locale.find_first_of("_.@"));
    if (code.empty() || code == "C" || code == "POSIX") return "en";
    return code;
}

bool SystemDetails::GetLanguageCode(std::string& out) {
    // The order in which the C library picks the message locale.
    std::string locale;
    // A variable set to an empty string does not end the search, as the lookup is true just for
    // non-empty text.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (GetTargetEnvironmentVariable(name, locale)) break;
    }
    out = LanguageCodeOfLocale(locale);
    return true;
}

bool SystemDetails::GetBundleParameter(const std::string& key, std::string& out) {
    (void)key;
    (void)out;
    return true;
}

bool SystemDetails::SetTargetEnvironmentVariable(const std::string& name, const std::string& value) {
    return setenv(name.c_str(), value.c_str(), 1) == 0;
}

bool SystemDetails::GetTargetEnvironmentVariable(const std::string& name, std::string& out) {
    if (const char* value = std::getenv(name.c_str())) out = value;
    return !out.empty();
}

std::string SystemDetails::GetDeepLink() {
    return {};
}

void SystemDetails::GetDeepLinkingValueForKey(const std::string& link, const std::string& key, std::string& out) {
    if (link.empty()) return;
    Web::KeyValueParams params;
    Web::ParseKeyValueParams(link, params);
    for (const auto& kv : params) {
        if (kv.first == key) {
            out = kv.second;
            return;
        }
    }
}

void SystemDetails::GetDeepLinkingValuesForKey(const std::string& link, const std::string& key, std::vector<int>& out) {
    std::string value;
    GetDeepLinkingValueForKey(link, key, value);
    if (value.empty()) return;
    for (const std::string& piece : tvk::split(value, ',')) {
        // Base 10 is fixed, so "010" gives 10; a piece without leading digits gives 0.
        out.push_back(static_cast<int>(std::strtol(piece.c_str(), nullptr, 10)));
    }
}

}  // namespace tvk
