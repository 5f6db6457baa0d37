// A preferences file as it may be found on disk: whatever it holds, the
// options stay within their rules, and saving what was read and reading it
// back gives the same values. The same bytes are then read as an older
// packed file, which never reads past its end and keeps the rules too.
#include "fuzz_registry.h"
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "quellclient/options/device_options.h"
#include "quellmark/clientlib/cache/vovo_vodur3_cache.h"

namespace {

std::string Home() {
    static std::string home;
    if (home.empty()) {
        // In memory where the machine has it: rewriting a truncated file on
        // a disk file system flushes it at every close.
        char shared[] = "/dev/shm/tvk_fuzz_prefs_XXXXXX";
        char pattern[] = "/tmp/tvk_fuzz_prefs_XXXXXX";
        if (mkdtemp(shared) != nullptr)
            home = shared;
        else if (mkdtemp(pattern) != nullptr)
            home = pattern;
        else
            return home;
        tvk::quellmark::VovoVodur3Cache::m_homeDirectory = tvk::Filename(home + "/");
        tvk::quellmark::VovoVodur3Cache::GetRootStorage().CreateDirectories();
        // The folder goes with the process.
        std::atexit([] {
            std::remove(tvk::quellmark::option::DeviceOptions::GetFileName().c_str());
            rmdir(tvk::quellmark::VovoVodur3Cache::GetRootStorage().c_str());
            rmdir(home.c_str());
        });
    }
    return home;
}

std::string Values(const tvk::quellmark::option::DeviceOptions& options) {
    std::string all;
    options.ForEachOption([&all](tvk::quellmark::option::IOption& option) {
        all += option.GetValueAsString();
        all += '\n';
    });
    return all;
}

}  // namespace

TVK_FUZZ_TARGET(preferences_file) {
    if (Home().empty()) return 0;
    const std::string path = tvk::quellmark::option::DeviceOptions::GetFileName();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    tvk::quellmark::option::DeviceOptions options;
    FUZZ_CHECK(options.GetTitleVolume() >= 0 && options.GetTitleVolume() <= 100);
    options.SaveToFile();
    tvk::quellmark::option::DeviceOptions again;
    // A zero byte may end a line early in the reader, so only whole texts
    // are compared.
    if (std::string(reinterpret_cast<const char*>(data), size).find('\0') == std::string::npos)
        FUZZ_CHECK(Values(again) == Values(options));

    const std::vector<uint8_t> packed(data, data + size);
    const bool read = again.InitFromLegacyFormat(packed);
    FUZZ_CHECK(size > 0 || !read);
    FUZZ_CHECK(again.GetBrightness() >= 0 && again.GetBrightness() <= 100);
    FUZZ_CHECK(tvk::quellmark::IsValidEnumValue(again.GetWindowMode()));
    FUZZ_CHECK(tvk::quellmark::IsValidEnumValue(again.GetUIQuality()));
    FUZZ_CHECK(again.GetCachedUserName().find_first_of(std::string("\r\n\0", 3)) == std::string::npos);
    return 0;
}
