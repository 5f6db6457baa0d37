#pragma once
// The seed programs' one way of writing a seed: <root>/<target>/<name>, the
// target's folder made when missing.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace tvk::fuzz {

inline bool WriteSeedFile(const std::string& root, const std::string& target, const std::string& name,
                          const std::vector<uint8_t>& bytes) {
    const std::string dir = root + "/" + target;
    mkdir(dir.c_str(), 0755);
    FILE* f = std::fopen((dir + "/" + name).c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// The world map's seeds (make_worldmap_seeds.cpp), written by the same
// program as the rest.
bool WriteWorldmapSeeds(const std::string& root);
// The graphics profile seeds (make_options_seeds.cpp), from the options
// store's own records.
bool WriteOptionsSeeds(const std::string& root);
// The tweak settings file's (make_tweak_seeds.cpp), from a settings bar.
bool WriteTweakSettingsSeeds(const std::string& root);
// The game console's (make_game_console_seeds.cpp); it settles the
// process's home folder, so it runs before the others.
bool WriteGameConsoleSeeds(const std::string& root);

}  // namespace tvk::fuzz
