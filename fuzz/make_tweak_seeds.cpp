// The tweak settings file's seeds: what a page group's settings bar writes
// for a page of every kind of value, and the same file cut short and with a
// stray closing brace.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "seed_writer.h"
#include "tweaky/check_box.h"
#include "tweaky/container.h"
#include "tweaky/container_group.h"
#include "tweaky/testsupport/pages_only.h"
#include "tweaky/settings_bar.h"
#include "tweaky/slider.h"

namespace tvk::fuzz {

namespace {


// A file that cannot be opened gives the same empty result as an empty one, and the caller takes
// either as failure.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        // An int, so that EOF stays distinct from a 0xFF byte.
        int c;
        while ((c = std::fgetc(f)) != EOF) bytes.push_back(uint8_t(c));
        std::fclose(f);
    }
    return bytes;
}

}  // namespace

bool WriteTweakSettingsSeeds(const std::string& root) {
    // A writable array, because mkdtemp replaces the Xs in place.
    char folder[] = "/tmp/tweak_settings_seeds_XXXXXX";
    if (mkdtemp(folder) == nullptr) return false;
    const std::string path = std::string(folder) + "/tweaks.txt";
    auto group = tvk::make_shared<tweak::test::PagesOnly>("Group");
    tweak::Settings settings(path, *group);
    shared_ptr<tweak::Container> fog = group->AddPage("Fog");
    fog->AddCheckBox("Enabled", tweak::Handler(), true);
    // Nested inside Fog, so the slider sits one container deeper than the check box.
    auto colours = tvk::make_shared<tweak::Container>("Colours");
    *fog += colours;
    colours->AddSlider("Density", 0.0f, 1.0f, 0.1f, tweak::Handler())->SetSlider(0.5f);
    group->GetPage("Fog")->loadOnLaunch = true;
    settings.SavePage(*group->GetPage("Fog"));
    group->AddPage("Water")->AddCheckBox("Waves", tweak::Handler(), false);
    settings.SavePage(*group->GetPage("Water"));
    const std::vector<uint8_t> saved = ReadFile(path);
    // The bytes are already in memory, and rmdir needs an empty folder, so the file goes first.
    // Both go before the empty check, so that failure leaves nothing behind.
    std::remove(path.c_str());
    rmdir(folder);
    if (saved.empty()) return false;
    std::vector<uint8_t> cut(saved.begin(), saved.end() - 5);
    // The brace comes before anything has been opened, on a CRLF line of its own; a 200-byte save
    // becomes 203 bytes.
    std::vector<uint8_t> stray = {'}', '\r', '\n'};
    stray.insert(stray.end(), saved.begin(), saved.end());
    // The first write that fails skips the rest.
    return WriteSeedFile(root, "tweak_settings_file", "saved", saved) &&
           WriteSeedFile(root, "tweak_settings_file", "cut_short", cut) &&
           WriteSeedFile(root, "tweak_settings_file", "stray_brace", stray);
}

}  // namespace tvk::fuzz
