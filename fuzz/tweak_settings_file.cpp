// A tweak page group's settings file as it may be found on disk. Whatever it
// holds, parsing ends, and the tree it gives, written out and parsed again
// into a fresh tree, writes the very same file: the format keeps what it
// reads.
#include "fuzz_registry.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "fuzz_folder.h"
#include "fuzz_input.h"
#include "tweaky/container_group.h"
#include "tweaky/testsupport/pages_only.h"
#include "tweaky/settings_bar.h"

namespace {

std::string ReadAll(const std::string& path) {
    std::string text;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0) text.append(buffer, n);
        std::fclose(f);
    }
    return text;
}


}  // namespace

TVK_FUZZ_TARGET(tweak_settings_file) {
    const std::string& dir = tvk::fuzz::RunFolder("tweaks");
    const std::string path = dir + "/tweaks.txt";
    if (!tvk::fuzz::WriteAll(path, std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
    tvk::tweak::test::PagesOnly group("Group");
    tvk::tweak::Settings found(path, group);
    found.ParseFile();
    found.WriteSettingsFile();
    const std::string first = ReadAll(path);
    tvk::tweak::Settings again(path, group);
    again.ParseFile();
    again.WriteSettingsFile();
    FUZZ_CHECK(ReadAll(path) == first);
    return 0;
}
