#pragma once
// Facts about the running program's surroundings: the user's language, the
// application bundle's values, environment variables and the deep link it
// was started with.
#include <string>
#include <vector>

namespace tvk {

class SystemDetails {
public:
    // The language part of the user's locale ("de" of "de_DE.UTF-8"); "en"
    // for the C and POSIX locales. Always true.
    static bool GetLanguageCode(std::string& out);
    // A value of the application bundle's information; the program runs
    // from no bundle here, so every key is absent and out is untouched.
    static bool GetBundleParameter(const std::string& key, std::string& out);
    static bool SetTargetEnvironmentVariable(const std::string& name, const std::string& value);
    // Copies the variable into out when it is set; true when out is then
    // non-empty.
    static bool GetTargetEnvironmentVariable(const std::string& name, std::string& out);
    // Always empty: this platform hands no deep link to the program.
    static std::string GetDeepLink();

    // The value of the first pair of link whose key is key; out untouched
    // when link is empty or has no such key.
    static void GetDeepLinkingValueForKey(const std::string& link, const std::string& key, std::string& out);
    // The same value split at "," with each piece appended as a base-10 int.
    static void GetDeepLinkingValuesForKey(const std::string& link, const std::string& key, std::vector<int>& out);
};

// The language code of a locale name ("de_DE.UTF-8@euro" gives "de").
std::string LanguageCodeOfLocale(const std::string& locale);

}  // namespace tvk
